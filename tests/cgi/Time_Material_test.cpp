// Time_Material run as the web server runs it: registering, changing and deleting material
// on a place of the demo project, who may change which row, and the project's material
// report.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

// The whole body the program prints when any of ProjectID, PhaseID or PartID is 0; the test that
// uses it compares the body for equality, so no list or form may come with it.
const std::string kNoPlaceText =
    "Error in Target TimeMaterial: ProjectID,PhaseID or PartID is 0 please report this error.";
// Shown when the posted values do not pass the program's checks; it must stay apart from the
// database-failure text that the last test checks.
const std::string kSaveRefused = "<p class=\"error\">The material was not saved: check the date, the article, the "
                                 "supplier and the numbers.</p>";
// Shown when an update or delete names a row that is on an invoice, belongs to another user
// without leader rights, or is gone.
const std::string kChangeRefused = "<p class=\"error\">The row was not changed: it is invoiced, belongs to another "
                                   "user or no longer exists.</p>";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each test gets its own database and a program environment bound to it; db_ is declared before
// env_ so that env_ is built on a database that already exists.
class Material : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a database server, every test in this fixture is skipped rather than failed.
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    // The lower page after a change, as the form posts it: the place of project 1,
    // activity 1 (Development), part 1, and the fields given.
    std::string post(const std::string& user, FormFields fields)
    {
        // The place comes first and the test's fields are appended after it, so a field with the
        // same name cannot replace a place value through post; tests that need another place build
        // the list themselves.
        FormFields all = {{"Downer", "1"}, {"ProjectID", "1"}, {"PhaseID", "1"}, {"PartID", "1"}};
        all.insert(all.end(), fields.begin(), fields.end());
        CgiResult r = env_.post("Time_Material", all, cookie(user));
        // The program exits with 0 on refusals and errors too; failures show only in the page
        // text.
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    // The query string is passed unchanged, so callers write it already URL-encoded, as the
    // frame-set tests do with %26.
    std::string get(const std::string& user, const std::string& query)
    {
        CgiResult r = env_.get("Time_Material", query, cookie(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    // Each request signs the user in again through env_ and sends the cookie it returns.
    std::string cookie(const std::string& user) { return env_.signIn(user); }

    std::string rows(const std::string& columns)
    {
        // The program prints columns joined by '|' and rows by newlines, as the expected strings
        // show; ordering by MKey makes results with several rows comparable.
        return db_.query("SELECT " + columns + " FROM TIME_Extra ORDER BY MKey");
    }

    // A row of the place of project 1, activity 1, part 1.
    void insertRow(int mkey, const std::string& user, int invoiceStatus = 0)
    {
        // Quantity 3, price 5 and cost 2 are fixed, so such a row always lists with the amount
        // 15.00 (3 x 5), which later tests look for.
        db_.exec("INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity,"
                 " Unit, Price, ArtID, RegDate, InvoiceStatus, Cost) VALUES (" +
                 std::to_string(mkey) + ", 1, 1, 1, '" + user + "', 0, 'Tape', 3, 'roll', 5, 0, '2025-03-03', " +
                 std::to_string(invoiceStatus) + ", 2);");
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

// MKey -1 asks for a new row and Article 0 with OtherArticle gives a free-text article; MKey must
// stay the second entry because tests overwrite it by index 1 to target an existing row.
const FormFields kFreeText = {{"Action", "SaveRow"}, {"MKey", "-1"},          {"Article", "0"},
                              {"OtherArticle", "Cable ties"}, {"Deliverer", "0"}, {"Quantity", "2.3456"},
                              {"Unit", "pkt"},           {"Price", "12.5"},       {"Cost", "4"},
                              {"RegDate", "2025-03-04"}};

} // namespace

TEST_F(Material, NewRowsTakeTheNextKeyAndTheValuesPosted)
{
    std::string page = post("member", kFreeText);
    // From an empty table the new row takes key 1, and the quantity is stored with all four posted
    // decimals, while the list shows it as 2.35.
    EXPECT_EQ(rows("MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity, Unit, Price, ArtID,"
                   " RegDate, InvoiceStatus, Cost"),
              "1|1|1|1|member|0|Cable ties|2.3456|pkt|12.5|0|2025-03-04|0|4");
    // The lower page of the same request lists the new row.
    EXPECT_TRUE(contains(page, "<td>Cable ties</td><td class=\"num\">2.35</td><td>pkt</td>")) << page;
    // The row count in the list footer counts only this place's rows of the signed-in user.
    EXPECT_TRUE(contains(page, "(1 rows)")) << page;

    // A catalogue article keeps no free text, whatever the form holds; no quantity means 1.
    page = post("leader", {{"Action", "SaveRow"}, {"MKey", "-1"}, {"Article", "1"}, {"OtherArticle", "ignored"},
                           {"Deliverer", "1"}, {"Price", "25"}, {"Unit", "m"}, {"RegDate", "2025-03-05"}});
    // The second row takes key 2; its article text is empty because ArtID 1 names it, DelivID is
    // the posted deliverer 1, and the missing Quantity field stored 1.
    EXPECT_EQ(rows("MKey, UserName, Article, ArtID, DelivID, Quantity"),
              "1|member|Cable ties|0|0|2.3456\n2|leader||1|1|1");
    // sqlLog stays empty: none of the requests logged an SQL error.
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(Material, NewRowWithoutUserBelongsToTheSignedInUserAndOthersOnlyForLeaders)
{
    // The four posts insert keys 1 to 4 in this order, so the expected list reads the owners in
    // the order the requests were made.
    post("admin", kFreeText);
    FormFields forOther = kFreeText;
    forOther.push_back({"UserName", "member"});
    post("leader", forOther);
    FormFields forLeader = kFreeText;
    forLeader.push_back({"UserName", "leader"});
    post("member", forLeader);
    FormFields forNobody = kFreeText;
    forNobody.push_back({"UserName", "nobody"});
    post("admin", forNobody);
    // The leader registers for the member; the member and an unknown user name get the
    // signed-in user's own row.
    EXPECT_EQ(rows("UserName"), "admin\nmember\nmember\nadmin");
}

TEST_F(Material, UpdateWritesTwoDecimalsAndKeepsPlaceUserAndKey)
{
    insertRow(7, "member");
    // ProjectID appears twice here, once from post's place and once from the fields, both with the
    // same value, so which one is read does not matter.
    std::string page = post("member", {{"Action", "SaveRow"}, {"MKey", "7"}, {"Article", "0"},
                                       {"OtherArticle", "Tape, wide"}, {"Deliverer", "1"}, {"Quantity", "2.3456"},
                                       {"Unit", "roll"}, {"Price", "5.556"}, {"Cost", "1.004"},
                                       {"RegDate", "2025-03-07"}, {"ProjectID", "1"}});
    // An update rounds to two decimals: 2.3456 becomes 2.35, 5.556 becomes 5.56 and 1.004 becomes
    // 1, while key 7, the place and the owner stay as they were.
    EXPECT_EQ(rows("MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity, Price, RegDate, Cost"),
              "7|1|1|1|member|1|Tape, wide|2.35|5.56|2025-03-07|1");
    EXPECT_FALSE(contains(page, "class=\"error\"")) << page;
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(Material, DeleteRemovesOnlyThatRow)
{
    insertRow(1, "member");
    insertRow(2, "member");
    // Deleting key 1 must not touch key 2 of the same user and place.
    std::string page = post("member", {{"Action", "DeleteRow"}, {"MKey", "1"}});
    EXPECT_EQ(rows("MKey"), "2");
    // The page of the same request lists only the remaining row.
    EXPECT_TRUE(contains(page, "id=\"row2\"")) << page;
    EXPECT_FALSE(contains(page, "id=\"row1\"")) << page;
}

TEST_F(Material, MemberCannotChangeOrDeleteAnotherUsersRow)
{
    insertRow(1, "leader");
    FormFields update = kFreeText;
    // Index 1 is MKey in kFreeText, so the save becomes an update of the leader's row 1 instead of
    // a new row.
    update[1] = {"MKey", "1"};
    std::string page = post("member", update);
    EXPECT_TRUE(contains(page, kChangeRefused)) << page;
    page = post("member", {{"Action", "DeleteRow"}, {"MKey", "1"}});
    EXPECT_TRUE(contains(page, kChangeRefused)) << page;
    // Neither the refused update nor the refused delete changed any column of the row.
    EXPECT_EQ(rows("MKey, UserName, Article, Quantity"), "1|leader|Tape|3");
    // Nor does the member see it: his list holds his own rows.
    EXPECT_FALSE(contains(page, "id=\"row1\"")) << page;

    // A project leader may change it.
    page = post("leader", {{"Action", "DeleteRow"}, {"MKey", "1"}});
    // The same delete that refused the member works for the leader, and the page shows no error.
    EXPECT_FALSE(contains(page, "class=\"error\"")) << page;
    EXPECT_EQ(rows("MKey"), "");
}

TEST_F(Material, RowOnAnInvoiceIsNotChangedAndOffersNoLinks)
{
    // Statuses 1 and 7 must both count as invoiced; the table is emptied each pass so row 1 can be
    // inserted again.
    for (int status : {1, 7}) {
        db_.exec("DELETE FROM TIME_Extra;");
        insertRow(1, "admin", status);
        FormFields update = kFreeText;
        update[1] = {"MKey", "1"};
        std::string page = post("admin", update);
        EXPECT_TRUE(contains(page, kChangeRefused)) << page;
        page = post("admin", {{"Action", "DeleteRow"}, {"MKey", "1"}});
        EXPECT_TRUE(contains(page, kChangeRefused)) << page;
        EXPECT_EQ(rows("MKey, Article, Quantity, InvoiceStatus"), "1|Tape|3|" + std::to_string(status));
        // The amount 15.00 is 3 x 5 from insertRow; Copy is the only link left on an invoiced row.
        EXPECT_TRUE(contains(page, "<td class=\"num\">15.00</td><td><a href=\"javascript:void(0)\" "
                                   "onclick=\"return copyArticle(1)\">Copy</a></td></tr>"))
            << page;
        // The Change link, whose call is updateArticle with the row key, must not appear for an
        // invoiced row.
        EXPECT_FALSE(contains(page, "updateArticle(1,0)")) << page;
    }
}

TEST_F(Material, WithoutAWholePlaceNothingIsStoredAndOnlyTheErrorTextShown)
{
    insertRow(1, "admin");
    // Each place field is set to 0 in turn, once for a save and once for a delete, which makes six
    // requests.
    for (const char* field : {"ProjectID", "PhaseID", "PartID"}) {
        for (const FormFields& action : {kFreeText, FormFields{{"Action", "DeleteRow"}, {"MKey", "1"}}}) {
            FormFields all = {{"Downer", "1"}, {"ProjectID", "1"}, {"PhaseID", "1"}, {"PartID", "1"}};
            for (auto& f : all)
                if (f.first == field) f.second = "0";
            all.insert(all.end(), action.begin(), action.end());
            // The request is built by hand because post always sends a full place.
            CgiResult r = env_.post("Time_Material", all, cookie("admin"));
            EXPECT_EQ(cgiBody(r.out), kNoPlaceText) << field;
        }
    }
    // After all six requests, row 1 is still there and unchanged.
    EXPECT_EQ(rows("MKey, Article"), "1|Tape");
}

TEST_F(Material, MalformedOrUnknownValuesStoreNothing)
{
    struct Case {
        const char* field;
        const char* value;
    };
    // A date must name a real day, have a four-digit year and nothing after it; articles,
    // deliverers and the phase must exist.
    const Case cases[] = {
        {"RegDate", "2025-02-30"}, {"RegDate", ""},         {"RegDate", "25-03-04"},
        {"RegDate", "2025-03-04x"},  // a date is read whole
        {"Article", "99"},         {"Article", "-1"},       {"Deliverer", "42"},
        {"PhaseID", "77"},
    };
    for (const Case& c : cases) {
        FormFields fields = kFreeText;
        bool replaced = false;
        // Most fields are found in kFreeText, but PhaseID is only in the place list, so both lists
        // are searched.
        for (auto& f : fields)
            if (f.first == c.field) f.second = c.value, replaced = true;
        FormFields all = {{"Downer", "1"}, {"ProjectID", "1"}, {"PhaseID", "1"}, {"PartID", "1"}};
        for (auto& f : all)
            if (f.first == c.field) f.second = c.value, replaced = true;
        // A misspelt field name in a case would otherwise send valid values and make the case test
        // nothing.
        ASSERT_TRUE(replaced) << c.field;
        all.insert(all.end(), fields.begin(), fields.end());
        std::string page = cgiBody(env_.post("Time_Material", all, cookie("admin")).out);
        EXPECT_TRUE(contains(page, kSaveRefused)) << c.field << "=" << c.value << "\n" << page;
    }
    // The table starts empty, so a count of 0 shows that none of the eight cases stored anything.
    EXPECT_EQ(db_.query("SELECT count(*) FROM TIME_Extra"), "0");
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(Material, TextsAreQuotedForSqlAndEscapedForThePage)
{
    FormFields fields = kFreeText;
    for (auto& f : fields) {
        // An apostrophe, angle brackets and double quotes test both the SQL quoting and the HTML
        // escaping in one value.
        if (f.first == "OtherArticle") f.second = "O'Brien <b>\"x\"";
        if (f.first == "Unit") f.second = "m'";
    }
    std::string page = post("member", fields);
    // The database holds the text exactly as typed, so the quoting added nothing to the stored
    // value.
    EXPECT_EQ(rows("Article, Unit"), "O'Brien <b>\"x\"|m'");
    // In the page, an apostrophe becomes &#39;, < becomes &lt; and a double quote becomes &#34;.
    EXPECT_TRUE(contains(page, "<td>O&#39;Brien &lt;b&gt;&#34;x&#34;</td>")) << page;
    // Data attributes are escaped as well, so the edit form reads back the original unit.
    EXPECT_TRUE(contains(page, "data-unit=\"m&#39;\"")) << page;
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(Material, ListRowCarriesItsValuesForTheEditForm)
{
    insertRow(4, "member");
    // The list request names the member explicitly, as the frame set's lower page does.
    std::string page = get("member", "Downer=1&ProjectID=1&PhaseID=1&PartID=1&UserName=member");
    // The data attributes give the edit form the row's values with two decimals, and the Change
    // and Delete calls pass key 4 and 0.
    EXPECT_TRUE(contains(page,
                         "<tr class=\"Line1\" id=\"row4\" data-date=\"2025-03-03\" data-deliverer=\"0\" "
                         "data-article=\"0\" data-text=\"Tape\" data-quantity=\"3.00\" data-unit=\"roll\" "
                         "data-price=\"5.00\" data-cost=\"2.00\">\n"
                         "<td>2025-03-03</td><td>member</td><td></td><td>Tape</td><td class=\"num\">3.00</td>"
                         "<td>roll</td><td class=\"num\">5.00</td><td class=\"num\">15.00</td><td width=170>"
                         "<img name=\"editImg4\" src=\"../images/gra_prick.gif\" width=9 height=9><a "
                         "href=\"javascript:void(0)\" onclick=\"return updateArticle(4,0)\">Change</a>&nbsp;/&nbsp;"
                         "<a href=\"javascript:void(0)\" onclick=\"return copyArticle(4)\">Copy</a>&nbsp;/&nbsp;<a href=\"javascript:void(0)\" onclick=\"return removeArticle(4,0)\">Delete</a>"
                         "<img name=\"deleteImg4\" src=\"../images/gra_prick.gif\" width=9 height=9></td></tr>\n"))
        << page;

    db_.exec("DELETE FROM TIME_Extra;");
    page = get("member", "Downer=1&ProjectID=1&PhaseID=1&PartID=1");
    // An empty list prints its own line, and the sum row still follows it.
    EXPECT_TRUE(contains(page, "<tr><td>No material is registered.</td></tr>\n<tr class=\"sum\">")) << page;
}

TEST_F(Material, FormPageNamesThePlaceAndListsTheCatalogue)
{
    // PhaseID 3 and PartID 3 are the place named Travel and Testing in the demo data; RegDate from
    // the query prefills the date field.
    std::string page = get("member", "Upper=1&ProjectID=1&PhaseID=3&PartID=3&FrameSet=SA&RegDate=2025-03-04");
    EXPECT_TRUE(contains(page, "<td><b>Web shop for Exempelkunden</b>&nbsp;</td>")) << page;
    EXPECT_TRUE(contains(page, "<tr><td valign=\"top\">Activity:</td><td><b>Travel</b>&nbsp;</td></tr>\n")) << page;
    EXPECT_TRUE(contains(page, "<tr><td valign=\"top\">Part:</td><td><b>Testing</b>&nbsp;</td></tr>\n")) << page;
    // The catalogue is written as script objects numbered from 0 in the order shown.
    EXPECT_TRUE(contains(page, "prod[0] = new Product(0,2,\"Mileage allowance\",\"mil\",18.50)\n"
                               "prod[1] = new Product(1,1,\"Network cable\",\"m\",25.00)\n"))
        << page;
    EXPECT_TRUE(contains(page, "<option value=\"1\">Kontorsleverant\xF6ren AB</option>")) << page;
    EXPECT_TRUE(contains(page, "value=\"2025-03-04\"")) << page;
    EXPECT_TRUE(contains(page, "QZ_Guide.exe?Program=Time_SA_Register#Material")) << page;
    // The hidden UserName holds the signed-in member when the query names no user.
    EXPECT_TRUE(contains(page, "name=\"UserName\" value=\"member\"")) << page;

    // A place whose project or activity is gone says so; that is no SQL error.
    page = get("member", "Upper=1&ProjectID=99&PhaseID=98&PartID=3");
    EXPECT_TRUE(contains(page, "Error in PrintProjectName in Time_Material: please report error.")) << page;
    EXPECT_TRUE(contains(page, "Error in PrintPhaseName in Time_Material: please report error.")) << page;
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(Material, FrameSetOpensBothPagesForThePlaceAndUser)
{
    // The leader names the member, so both frame addresses carry UserName=member; only the upper
    // one carries RegDate, which is empty here.
    std::string page = get("leader", "ProjectID=1&PhaseID=2&PartID=5&UserName=member&FrameSet=SA");
    // The & separators are written as &amp; because the addresses sit inside HTML attributes.
    EXPECT_TRUE(contains(page, "src=\"Time_Material.exe?Upper=1&amp;ProjectID=1&amp;PhaseID=2&amp;PartID=5&amp;"
                               "UserName=member&amp;FrameSet=SA&amp;RegDate="))
        << page;
    EXPECT_TRUE(contains(page, "src=\"Time_Material.exe?Downer=1&amp;ProjectID=1&amp;PhaseID=2&amp;PartID=5&amp;"
                               "UserName=member&amp;FrameSet=SA\""))
        << page;
    // A member who names another user gets his own material.
    page = get("member", "ProjectID=1&PhaseID=2&PartID=5&UserName=leader");
    // The member's request for the leader's material is answered with the member's own user name
    // in the addresses.
    EXPECT_TRUE(contains(page, "UserName=member&amp;")) << page;
}

TEST_F(Material, TheFrameSetCopiesDateAndUserIntoItsAddressesEncoded)
{
    // The user name has a space and an ampersand, so it has to be encoded when it is copied into
    // the addresses.
    db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language) VALUES ('a b&c', 'A', 'B', 'UK');"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status) VALUES ('a b&c', 3, 1);");
    const std::string page =
        get("leader", "ProjectID=1&PhaseID=2&PartID=5&UserName=a+b%26c&FrameSet=SA&RegDate=x%26Action%3DDeleteRow");
    EXPECT_TRUE(contains(page, "src=\"Time_Material.exe?Upper=1&amp;ProjectID=1&amp;PhaseID=2&amp;PartID=5&amp;"
                               "UserName=a%20b%26c&amp;FrameSet=SA&amp;RegDate=x%26Action%3DDeleteRow\""))
        << page;
    EXPECT_TRUE(contains(page, "src=\"Time_Material.exe?Downer=1&amp;ProjectID=1&amp;PhaseID=2&amp;PartID=5&amp;"
                               "UserName=a%20b%26c&amp;FrameSet=SA\""))
        << page;
}

TEST_F(Material, AmountsAreTakenAsPeopleTypeThemAndAnythingElseStoresNothing)
{
    struct Case {
        const char* quantity;
        const char* price;
        const char* cost;
        const char* stored;  // "Quantity|Price|Cost", or nothing stored and the refusal
    };
    // Commas work as decimal marks and spaces group thousands (1 250,75 gives 1250.75); an empty
    // cost stores 0, a negative cost is accepted, and overflowing, infinite, lettered, doubly
    // decimal or wrongly grouped values are refused.
    const Case cases[] = {
        {"2,5", "1 250,75", "-3", "2.5|1250.75|-3"},
        {"1\xA0" "000", "0.5", "", "1000|0.5|0"},
        {"", "12", "4", "1|12|4"},  // an empty quantity is one piece
        {"1e300", "1", "1", nullptr},
        {"1", "inf", "1", nullptr},
        {"1", "1", "abc", nullptr},
        {"1,2,3", "1", "1", nullptr},
        {"1", "1000000000000.5", "1", nullptr},
        {"12 34", "1", "1", nullptr},
        // Within what an invoice line carries exactly: each factor, and the line's amount.
        {"1 000 000 000", "1000", "0", "1000000000|1000|0"},
        {"1 000 000 001", "1", "1", nullptr},
        {"1000000", "1000000.01", "0", nullptr},
        {"1000000", "1", "1000000.01", nullptr},
    };
    // The table is emptied each pass, so every accepted case stores its row as key 1 and a refused
    // case leaves the table empty.
    for (const Case& c : cases) {
        db_.exec("DELETE FROM TIME_Extra;");
        FormFields fields = kFreeText;
        for (auto& f : fields) {
            if (f.first == "Quantity") f.second = c.quantity;
            if (f.first == "Price") f.second = c.price;
            if (f.first == "Cost") f.second = c.cost;
        }
        const std::string page = post("member", fields);
        // A null stored means the case has to be refused, with no row and the refusal text.
        if (c.stored) {
            EXPECT_EQ(rows("Quantity, Price, Cost"), c.stored) << c.quantity << " " << c.price << " " << c.cost;
            EXPECT_FALSE(contains(page, kSaveRefused)) << page;
        } else {
            EXPECT_EQ(rows("MKey"), "") << c.quantity << " " << c.price << " " << c.cost;
            EXPECT_TRUE(contains(page, kSaveRefused)) << c.quantity << " " << c.price << " " << c.cost;
        }
    }
    // A change with a refused amount leaves the row as it was.
    db_.exec("DELETE FROM TIME_Extra;");
    insertRow(1, "member");
    FormFields change = kFreeText;
    for (auto& f : change) {
        if (f.first == "MKey") f.second = "1";
        // An update with a price of 9e99 goes through the same checks as a new row.
        if (f.first == "Price") f.second = "9e99";
    }
    EXPECT_TRUE(contains(post("member", change), kSaveRefused));
    // The row keeps insertRow's quantity 3, price 5 and cost 2.
    EXPECT_EQ(rows("MKey, Article, Quantity, Price, Cost"), "1|Tape|3|5|2");
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(Material, ReportGroupsTheProjectsMaterialByActivityAndPart)
{
    // Row 5 belongs to project 2 and must not be counted; row 2 is on an invoice but still
    // appears, and rows 1 and 4 take their article names from the catalogue by ArtID.
    db_.exec("INSERT INTO QZ_Project (ProjectID, Project_Title) VALUES (2, 'Other project');"
             "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity, Unit,"
             " Price, ArtID, RegDate, InvoiceStatus, Cost) VALUES"
             " (1, 1, 1, 1, 'member', 1, '', 10, 'm', 25, 1, '2025-03-03', 0, 12),"
             " (2, 1, 1, 1, 'leader', 0, 'Cable ties', 2, 'pkt', 12.5, 0, '2025-03-04', 3, 0),"
             " (3, 1, 1, 2, 'member', 0, 'Screws', 1, 'box', 40, 0, '2025-03-05', 0, 0),"
             " (4, 1, 3, 3, 'admin', 0, '', 12, 'mil', 18.5, 2, '2025-03-06', 0, 18.5),"
             " (5, 2, 1, 1, 'admin', 0, 'Elsewhere', 1, 'st', 99, 0, '2025-03-06', 0, 0);");
    const std::string heading = "<tr><th>Date</th><th>User</th><th>Supplier</th><th>Article</th><th>Quantity</th>"
                                "<th>Unit</th><th>Price per unit</th><th>Amount</th></tr>\n";
    // A new activity closes the table and opens a new one, a new part of the same activity adds
    // only a group heading, and the row classes start again at Line1 in each group; the sum is 250
    // + 25 + 40 + 222 = 537.00 over 4 rows.
    const std::string expected =
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"windows-1252\">\n<script src=\"../scripts/pageshow.js\"></script>\n<title>Material report</title>\n"
        "<link rel=\"stylesheet\" href=\"../style.css\">\n</head>\n<body class=\"entry\">\n"
        "<h1>Material report</h1>\n<p>Project: <b>Web shop for Exempelkunden</b></p>\n"
        "<table cellspacing=\"0\" cellpadding=2 border=0 width=\"100%\">\n"
        "<tr><th colspan=\"8\" class=\"group\">Activity: Development, Part: Requirements</th></tr>\n" + heading +
        "<tr class=\"Line1\"><td>2025-03-03</td><td>member</td><td>Kontorsleverant\xF6ren AB</td>"
        "<td>Network cable</td><td class=\"num\">10.00</td><td>m</td><td class=\"num\">25.00</td>"
        "<td class=\"num\">250.00</td></tr>\n"
        "<tr class=\"Line2\"><td>2025-03-04</td><td>leader</td><td></td><td>Cable ties</td>"
        "<td class=\"num\">2.00</td><td>pkt</td><td class=\"num\">12.50</td><td class=\"num\">25.00</td></tr>\n"
        "<tr><th colspan=\"8\" class=\"group\">Activity: Development, Part: Programming</th></tr>\n" + heading +
        "<tr class=\"Line1\"><td>2025-03-05</td><td>member</td><td></td><td>Screws</td>"
        "<td class=\"num\">1.00</td><td>box</td><td class=\"num\">40.00</td><td class=\"num\">40.00</td></tr>\n"
        "</table><br><table cellspacing=\"0\" cellpadding=2 border=0 width=\"100%\">\n"
        "<tr><th colspan=\"8\" class=\"group\">Activity: Travel, Part: Testing</th></tr>\n" + heading +
        "<tr class=\"Line1\"><td>2025-03-06</td><td>admin</td><td></td><td>Mileage allowance</td>"
        "<td class=\"num\">12.00</td><td>mil</td><td class=\"num\">18.50</td><td class=\"num\">222.00</td></tr>\n"
        "\n\n</table>\n"
        "<p class=\"total\">Sum: <b>537.00</b> (4 rows)</p>\n"
        "<p><button type=\"button\" onclick=\"window.print()\">Print</button></p>\n</body>\n</html>\n";
    // The query names place 1/1/1, but the report covers all of project 1's activities and parts.
    EXPECT_EQ(get("leader", "Report=1&ProjectID=1&PhaseID=1&PartID=1"), expected);

    // A member's report holds his own rows of the project.
    std::string mine = get("member", "Report=1&ProjectID=1&PhaseID=1&PartID=1");
    // The member sees only rows 1 and 3: 250.00 + 40.00 = 290.00.
    EXPECT_TRUE(contains(mine, "<b>290.00</b> (2 rows)")) << mine;
    EXPECT_FALSE(contains(mine, "Cable ties")) << mine;
    EXPECT_EQ(env_.sqlLog(), "");
}

// The list's amounts are the invoice's: 3.25 x 18.50 is 60.13 by the money rule, and the sum
// adds the rows' amounts.
TEST_F(Material, AmountsAreCountedAsTheInvoiceCountsThem)
{
    // Paint gives 3.25 x 18.5 = 60.125 and Brush gives 1 x 0.125 = 0.125.
    db_.exec("INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity, Unit,"
             " Price, ArtID, RegDate, InvoiceStatus, Cost) VALUES"
             " (1, 1, 1, 1, 'member', 0, 'Paint', 3.25, 'l', 18.5, 0, '2025-03-03', 0, 0),"
             " (2, 1, 1, 1, 'member', 0, 'Brush', 1, 'pcs', 0.125, 0, '2025-03-04', 0, 0);");
    const std::string page = get("leader", "Report=1&ProjectID=1&PhaseID=1&PartID=1");
    // 60.125 is shown as 60.13.
    EXPECT_TRUE(contains(page, "<td class=\"num\">3.25</td><td>l</td><td class=\"num\">18.50</td>"
                               "<td class=\"num\">60.13</td>"))
        << page;
    // The price 0.125 is shown as 0.13, and so is its amount.
    EXPECT_TRUE(contains(page, "<td class=\"num\">1.00</td><td>pcs</td><td class=\"num\">0.13</td>"
                               "<td class=\"num\">0.13</td>"))
        << page;
    // The sum is 60.13 + 0.13 = 60.26, not 60.25 from the unrounded amounts, so each row is
    // rounded before it is added.
    EXPECT_TRUE(contains(page, "Sum: <b>60.26</b> (2 rows)")) << page;
}

TEST_F(Material, ADatabaseFailureSaysSoAndARefusalKeepsItsOwnText)
{
    const std::string failed = "<p class=\"error\">A database error occurred and the change was not saved.";
    // The trigger raises on every insert, update and delete on TIME_Extra, so every write to it
    // fails.
    db_.exec("CREATE FUNCTION t_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql;"
             "CREATE TRIGGER t_refuse_extra BEFORE INSERT OR UPDATE OR DELETE ON TIME_Extra"
             " FOR EACH ROW EXECUTE FUNCTION t_refuse();");
    std::string page = post("member", kFreeText);
    // A failed write gets the database message and not the refusal text.
    EXPECT_TRUE(contains(page, failed)) << page;
    EXPECT_FALSE(contains(page, kSaveRefused)) << page;

    FormFields badDate = kFreeText;
    for (auto& [name, value] : badDate)
        if (name == "RegDate") value = "2025-02-30";
    // A date that is not a real day is refused with the refusal text, and the trigger's failure
    // text does not appear.
    page = post("member", badDate);
    EXPECT_TRUE(contains(page, kSaveRefused)) << page;
    EXPECT_FALSE(contains(page, failed)) << page;
}
