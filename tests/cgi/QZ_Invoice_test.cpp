// QZ_Invoice run as the web server runs it: numbering, invoice bases from a small fixture of
// registrations, their preview, approval and write-off, and the requests it refuses.
#include "change_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using changerequests::databaseFingerprint;
using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kAccess =
    "You may not do this, or the request did not come from this application's own pages. Nothing was changed.";
const std::string kRefused = "The change was not saved: a value is not valid or the change is not allowed.";
const std::string kDatabaseFailed = "A database error occurred and the change was not saved.";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Leader's registrations on the demo project (customer 1, activity price): Development
// (activity 1, 950 an hour) and Meeting (activity 2, 900), both on part 2. C is not
// debitable, E lies after the date of the base, M1 is catalogue article 1.
constexpr const char* kRegistrations =
    "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, Comments, TimeTypeID)"
    " VALUES ('leader', 1, '2024-03-05', 90, 1, 1, 2, 'Design', 1),"
    " ('leader', 1, '2024-03-06', 60, 1, 1, 2, 'O''Brien review', 2),"
    " ('leader', 2, '2024-03-06', 30, 1, 1, 2, 'Internal', 3),"
    " ('leader', 1, '2024-03-07', 45, 1, 2, 2, 'Meeting', 1),"
    " ('leader', 1, '2024-04-02', 60, 1, 1, 2, 'Later', 1);"
    "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, Article, Quantity, Unit, Price, ArtID, RegDate)"
    " VALUES (1, 1, 1, 2, 'leader', '', 3, 'm', 25, 1, '2024-03-08');";

FormFields baseRequest(const char* code = "1")
{
    return {{"Code", code},       {"Template", "InvoiceBase_Result.htm"}, {"Project", "1"},
            {"Customer", "1"},    {"PriceType", "5"},  {"CountryGroup", "0"}, {"ResultUnit", "100"},
            {"ToDate", "2024-03-31"}, {"Phase", "1"},  {"Part", "2"},       {"Phase", "2"}, {"Part", "2"}};
}

FormFields with(FormFields fields, const std::string& name, const std::string& value)
{
    for (auto& [n, v] : fields)
        if (n == name) {
            v = value;
            return fields;
        }
    fields.emplace_back(name, value);
    return fields;
}

// A base of leader's at state 1 with one line and two rows on it, and an admin's.
constexpr const char* kOpenBases =
    "INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID, CreatedBy, InvoiceStatus, ProjectID)"
    " VALUES (5, 1, 'leader', 1, 1), (6, 1, 'admin', 1, 1);"
    "INSERT INTO QZ_InvoiceBase_Line (InvoiceBaseNumber, LinePos, LineType, InvoiceStatus) VALUES (5, 1, 4, 1);"
    "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID,"
    " InvoiceStatus, InvoiceBaseNumber, InvoiceNumber) VALUES ('leader', 1, '2024-02-05', 60, 1, 1, 2, 1, 1, 5, 0),"
    " ('leader', 2, '2024-02-05', 60, 1, 1, 2, 1, 3, 5, 9);";

// The registrations free again, as if their bases had never been made.
constexpr const char* kFreeAgain =
    "UPDATE TIME_TimeTable SET InvoiceStatus = 0, InvoiceBaseNumber = 0;"
    "UPDATE TIME_Extra SET InvoiceStatus = 0, InvoiceBaseNumber = 0;";

class Invoicing : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    std::string post(const std::string& user, const FormFields& fields)
    {
        const CgiResult r = env_.post("QZ_Invoice", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return cgiBody(r.out);
    }

    std::string lines()
    {
        return db_.query("SELECT LinePos, LineType, ProjectID, PhaseID, PartID, UserName, Conto, Txt, Comments, Amount,"
                         " Price, InvoiceStatus, VATcode, ResultUnit FROM QZ_InvoiceBase_Line ORDER BY LinePos");
    }
    std::string rowStates()
    {
        return db_.query("SELECT string_agg(Comments || ':' || InvoiceStatus || '/' || InvoiceBaseNumber, ','"
                         " ORDER BY RegDate, DayPos) FROM TIME_TimeTable")
               + " " + db_.query("SELECT string_agg(InvoiceStatus || '/' || InvoiceBaseNumber, ',') FROM TIME_Extra");
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(Invoicing, ABaseHoldsItsHeadLinesAndMarkedRows)
{
    db_.exec(kRegistrations);
    const std::string page = post("leader", baseRequest());
    EXPECT_TRUE(contains(page, "<span id=\"baseNumber\">U1</span>")) << page;
    EXPECT_EQ(db_.query("SELECT InvoiceBaseNumber, NumberPrefix, CustomerID, CreatedBy, InvoiceStatus, PriceType,"
                        " ListFormat, PaymentTerms, VATPercent, ProjectID, YourReference, OurReference, LanguageID,"
                        " CountryGroup, InvoiceTotal, RegDate = current_date, LastPaymentDate = current_date + 30"
                        " FROM QZ_InvoiceBase_Header"),
              "1|U|1|leader|1|5|3454|30|25|1|Karin Kund|Lars Larsson|UK|0|3600|t|t");
    EXPECT_EQ(lines(), "1|1|1|-1|-1|||Project|Web shop for Exempelkunden|0|0|1|0|\n"
                       "2|2|1|1|-1|||Activity|Development|0|0|1|0|\n"
                       "3|4|1|1|2|leader|3041|Larsson, Lars|5 Mar Design|1.5|950|1|0|100\n"
                       "4|4|1|1|2|leader|3041|Larsson, Lars|6 Mar O'Brien review|1|1425|1|0|100\n"
                       "6|8|1|1|-1|||Activity|Development|0|0|1|0|\n"
                       "7|2|1|2|-1|||Activity|Meeting|0|0|1|0|\n"
                       "8|4|1|2|2|leader|3041|Larsson, Lars|7 Mar Meeting|0.75|900|1|0|100\n"
                       "9|8|1|2|-1|||Activity|Meeting|0|0|1|0|\n"
                       "10|9|1|-1|-1|||Project|Web shop for Exempelkunden|0|0|1|0|\n"
                       "1000|15|1|-1|-1||||Material|0|0|1|0|\n"
                       "1005|5|1|1|2|leader|3051|Larsson, Lars|8 Mar Network cable|3|25|1|1|100\n"
                       "2011|10|-1|-1|-1||||Total|0|0|1|0|");
    // The non-debitable row is on the base without a line; the later row stays free.
    EXPECT_EQ(rowStates(), "Design:1/1,O'Brien review:1/1,Internal:1/1,Meeting:1/1,Later:0/0 1/1");
    EXPECT_EQ(db_.query("SELECT LastBaseNumber FROM QZ_InvoiceInfo"), "1");
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(Invoicing, ThePreviewShowsTheLinesAndWritesNothing)
{
    db_.exec(kRegistrations);
    const std::string before = databaseFingerprint(db_);
    const std::string page =
        post("leader", with(with(baseRequest(), "Preview", "1"), "Template", "InvoiceBase_Preview.htm"));
    EXPECT_EQ(databaseFingerprint(db_), before);
    const std::string heading = "<td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td></tr>";
    EXPECT_TRUE(contains(
        page,
        "<tr><td><b>Project</b></td><td><b>Web shop for Exempelkunden</b></td>" + heading +
            "<tr><td><b>Activity</b></td><td><b>Development</b></td>" + heading +
            "<tr class=\"listLine1\"><td>Larsson, Lars</td><td>5 Mar Design</td><td align=\"right\">1.50</td>"
            "<td align=\"right\">950.00</td><td>&nbsp;</td></tr>"
            "<tr class=\"listLine1\"><td>Larsson, Lars</td><td>6 Mar O'Brien review</td><td align=\"right\">1.00</td>"
            "<td align=\"right\">1425.00</td><td>&nbsp;</td></tr>"
            "<tr><td>Larsson, Lars</td><td>8 Mar Network cable</td><td align=\"right\">3.00</td><td align=\"right\">"
            "25.00</td><td align=\"right\"><b>75.00</b></td></tr>"
            "<tr><td><b>Activity</b></td><td><b>Meeting</b></td>" + heading +
            "<tr class=\"listLine1\"><td>Larsson, Lars</td><td>7 Mar Meeting</td><td align=\"right\">0.75</td>"
            "<td align=\"right\">900.00</td><td>&nbsp;</td></tr>"
            "<tr><td><b></b></td><td><b>Total</b></td><td>&nbsp;</td><td>&nbsp;</td><td align=\"right\"><b>3600.00"
            "</b></td></tr>\n</table>"))
        << page;
}

TEST_F(Invoicing, PricesComeFromThePriceTypeAndTheTimeType)
{
    struct Case {
        const char* what;
        const char* setup;
        const char* priceType;
        const char* query;
        const char* expected;
    };
    const char* timeLine = "SELECT Amount || '|' || Price FROM QZ_InvoiceBase_Line WHERE LinePos = 3";
    const char* fixedLine = "SELECT Amount || '|' || Price || '|' || Comments FROM QZ_InvoiceBase_Line WHERE LineType = 6";
    const Case cases[] = {
        {"project price with the time type's additions",
         "UPDATE QZ_Project SET PricePerHour = 500; UPDATE QZ_TimeTypes SET PricePercent = 10, PricePerHour = 50"
         " WHERE TimeTypeID = 1;",
         "1", timeLine, "1.5|600"},
        {"the user's price as it is", "UPDATE QZ_Users SET PricePerHour = 612.5 WHERE UserName = 'leader';"
         "UPDATE QZ_TimeTypes SET PricePercent = 10, PricePerHour = 50 WHERE TimeTypeID = 1;",
         "4", timeLine, "1.5|612.5"},
        {"fixed price, the last payment",
         "UPDATE QZ_Project SET ContractPrice = 30000, NoOfPayments = 3, RealPrice = 25000;", "0", fixedLine,
         "1|5000|Final payment (Invoiced before: 25000.00)"},
        {"fixed price, more payments to come",
         "UPDATE QZ_Project SET ContractPrice = 30000, NoOfPayments = 3, RealPrice = 10000;", "0", fixedLine,
         "1|10000|Part payment (Invoiced before: 10000.00)"},
        {"fixed price, more booked than contracted",
         "UPDATE QZ_Project SET ContractPrice = 30000, NoOfPayments = 3, RealPrice = 35000;", "0", fixedLine,
         "1|-5000|Final payment (Invoiced before: 35000.00)"},
        {"fixed price without a number of payments",
         "UPDATE QZ_Project SET ContractPrice = 30000, NoOfPayments = 0, RealPrice = 10000;", "0", fixedLine,
         "1|20000|Final payment (Invoiced before: 10000.00)"},
        {"fixed price of nothing without payments",
         "UPDATE QZ_Project SET ContractPrice = 0, NoOfPayments = 0, RealPrice = 0;", "0", fixedLine,
         "1|0|Final payment (Invoiced before: 0.00)"},
    };
    for (const Case& c : cases) {
        TestDatabase db;
        ProgramEnv env(db);
        db.exec(kRegistrations);
        db.exec(c.setup);
        env.post("QZ_Invoice", with(baseRequest(), "PriceType", c.priceType), env.signIn("admin"));
        EXPECT_EQ(db.query(c.query), c.expected) << c.what;
        EXPECT_EQ(env.sqlLog(), "") << c.what;
    }
}

TEST_F(Invoicing, NumbersFollowTheCounterAndItsPrefix)
{
    db_.exec(kRegistrations);
    db_.exec("UPDATE QZ_InvoiceInfo SET LastBaseNumber = 41, BasePrefix = 'F-';");
    EXPECT_TRUE(contains(post("admin", baseRequest()), "<span id=\"baseNumber\">F-42</span>"));
    EXPECT_EQ(db_.query("SELECT NumberPrefix || InvoiceBaseNumber FROM QZ_InvoiceBase_Header"), "F-42");

    // A counter emptied to -1 passes 0, which no base may have, and gives 1.
    db_.exec("DELETE FROM QZ_InvoiceBase_Header; DELETE FROM QZ_InvoiceBase_Line;"
             "UPDATE QZ_InvoiceInfo SET LastBaseNumber = -1;");
    db_.exec(kFreeAgain);
    post("admin", baseRequest());
    EXPECT_EQ(db_.query("SELECT string_agg(InvoiceBaseNumber::text, ',') FROM QZ_InvoiceBase_Header"), "1");

    // A counter behind the bases that exist makes none, and takes nothing.
    db_.exec(kFreeAgain);
    db_.exec("UPDATE QZ_InvoiceInfo SET LastBaseNumber = 0;");
    const std::string before = databaseFingerprint(db_);
    EXPECT_TRUE(contains(post("admin", baseRequest()), kRefused));
    EXPECT_EQ(databaseFingerprint(db_), before);
}

TEST_F(Invoicing, AFailurePartWayLeavesNothing)
{
    db_.exec(kRegistrations);
    db_.exec("UPDATE QZ_Customers SET CountryGroup = 1;");
    const std::string before = rowStates();
    // Phase prices name a table the statement does not join.
    const std::string page = post("admin", with(with(baseRequest(), "PriceType", "2"), "CountryGroup", "2"));
    EXPECT_TRUE(contains(page, kDatabaseFailed)) << page;
    // The number goes back with the base: the next base gets it.
    EXPECT_EQ(db_.query("SELECT LastBaseNumber FROM QZ_InvoiceInfo"), "0");
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_InvoiceBase_Header") + db_.query("SELECT count(*) FROM QZ_InvoiceBase_Line"), "00");
    EXPECT_EQ(rowStates(), before);
    EXPECT_EQ(db_.query("SELECT CountryGroup FROM QZ_Customers WHERE CustomerID = 1"), "1");
    EXPECT_EQ(db_.query("SELECT PriceType FROM QZ_Project WHERE ProjectID = 1"), "5");
}

// A double click, a reload or two people at once: the first post claims the registrations,
// the other makes nothing, says so and leaves no gap in the numbers.
TEST_F(Invoicing, ASecondPostForTheSameRegistrationsMakesNoBase)
{
    const std::string nothingMade = "No base was made: the chosen registrations are on a base already.";
    db_.exec(kRegistrations);
    post("leader", baseRequest());
    const std::string before = databaseFingerprint(db_);
    EXPECT_TRUE(contains(post("leader", baseRequest()), nothingMade));
    EXPECT_EQ(databaseFingerprint(db_), before);

    const std::vector<std::string> cookies = {env_.signIn("leader"), env_.signIn("admin")};
    for (int round = 0; round < 4; ++round) {
        db_.exec(kFreeAgain);
        std::vector<std::string> pages(2);
        std::vector<std::thread> posts;
        for (int i = 0; i < 2; ++i)
            posts.emplace_back([&, i] { pages[i] = cgiBody(env_.post("QZ_Invoice", baseRequest(), cookies[i]).out); });
        for (std::thread& t : posts) t.join();
        EXPECT_NE(contains(pages[0], nothingMade), contains(pages[1], nothingMade)) << pages[0] << pages[1];
    }
    EXPECT_EQ(db_.query("SELECT string_agg(InvoiceBaseNumber::text, ',' ORDER BY InvoiceBaseNumber) FROM"
                        " QZ_InvoiceBase_Header"),
              "1,2,3,4,5");
    EXPECT_EQ(db_.query("SELECT LastBaseNumber FROM QZ_InvoiceInfo"), "5");
    // Every base holds its registrations' lines, none only a total.
    EXPECT_EQ(db_.query("SELECT count(DISTINCT InvoiceBaseNumber) FROM QZ_InvoiceBase_Line WHERE LineType = 4"), "5");
    EXPECT_EQ(env_.sqlLog(), "");
}

// A project leader may not change the customer register: the country group he chooses holds
// for his base alone. An administrator's choice is stored with the customer.
TEST_F(Invoicing, ALeadersCountryGroupHoldsForHisBaseAlone)
{
    db_.exec(kRegistrations);
    post("leader", with(baseRequest(), "CountryGroup", "2"));
    EXPECT_EQ(db_.query("SELECT CountryGroup FROM QZ_Customers WHERE CustomerID = 1"), "0");
    EXPECT_EQ(db_.query("SELECT CountryGroup || '|' || VATPercent FROM QZ_InvoiceBase_Header"), "2|0");
    EXPECT_EQ(db_.query("SELECT DISTINCT Conto FROM QZ_InvoiceBase_Line WHERE LineType = 4"), "3044");

    db_.exec(kFreeAgain);
    post("admin", with(baseRequest(), "CountryGroup", "1"));
    EXPECT_EQ(db_.query("SELECT CountryGroup FROM QZ_Customers WHERE CustomerID = 1"), "1");
}

// A blank invoice starts at the VAT rate that a base of the same customer gets: the company's
// 25 %, none outside the EU; inside the EU the rate stays, no VAT is charged, and the VAT
// lines name no rate beside their 0.
TEST_F(Invoicing, ABlankInvoiceTakesTheVatRateOfABaseOfItsCustomer)
{
    struct Case {
        const char* group;
        const char* rate;
        const char* vatLines;  // "type:text=value" of the VAT lines
    };
    const Case cases[] = {
        {"0", "25", "11:VAT 25 %=0"},
        {"1", "25", "11:VAT=0,14:VAT=0"},
        {"2", "0", "11:VAT 0 %=0"},
    };
    db_.exec(kRegistrations);
    for (const Case& c : cases) {
        db_.exec(std::string(kFreeAgain) + "DELETE FROM QZ_InvoiceBase_Header; DELETE FROM QZ_InvoiceBase_Line;"
                 "DELETE FROM QZ_Invoice_Header; DELETE FROM QZ_Invoice_Line;"
                 "UPDATE QZ_Customers SET CountryGroup = " + c.group + " WHERE CustomerID = 1;");
        post("admin", with(baseRequest(), "CountryGroup", c.group));
        post("admin", {{"Code", "8"}, {"Template", "Invoice_Head.htm"}, {"InvoiceStatus", "3"}, {"Customer", "1"}});
        EXPECT_EQ(db_.query("SELECT VATPercent FROM QZ_InvoiceBase_Header"), c.rate) << c.group;
        EXPECT_EQ(db_.query("SELECT CountryGroup || '|' || VATPercent FROM QZ_Invoice_Header"),
                  std::string(c.group) + "|" + c.rate);
        EXPECT_EQ(db_.query("SELECT string_agg(LineType || ':' || Comments || '=' || Amount * Price, ','"
                            " ORDER BY LinePos) FROM QZ_Invoice_Line WHERE LineType IN (11, 14)"),
                  c.vatLines);
    }
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(Invoicing, AWriteOffLeavesNonDebitableAndOtherRowsFree)
{
    db_.exec(kRegistrations);
    FormFields fields = baseRequest("22");
    fields.resize(fields.size() - 2);  // only Development
    post("leader", fields);
    EXPECT_EQ(rowStates(), "Design:7/0,O'Brien review:7/0,Internal:0/0,Meeting:0/0,Later:0/0 7/0");
    EXPECT_EQ(db_.query("SELECT LastBaseNumber FROM QZ_InvoiceInfo"), "0");
}

TEST_F(Invoicing, ApprovalMovesTheBaseItsLinesAndItsOwnRowsOnce)
{
    db_.exec(kOpenBases);
    const FormFields approve = {{"Code", "6"}, {"InvoiceNumber", "5"}, {"InvoiceStatus", "1"}, {"StatusNew", "2"}};
    EXPECT_EQ(post("leader", approve), "$new$\n$end$\n");
    const char* states = "SELECT (SELECT InvoiceStatus FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = 5) || ','"
                         " || (SELECT InvoiceStatus FROM QZ_InvoiceBase_Line) || ',' || (SELECT string_agg("
                         "InvoiceStatus::text, ',' ORDER BY DayPos) FROM TIME_TimeTable)";
    EXPECT_EQ(db_.query(states), "2,2,2,3");
    // The same post again: the base is no longer open, and nothing moves.
    EXPECT_EQ(post("leader", approve), "$new$\n$error$\n" + kRefused + "\n$end$\n");
    // Reopened through the page, which shows the base at its new state.
    const std::string page = post("leader", {{"Code", "7"}, {"InvoiceNumber", "5"}, {"InvoiceStatus", "2"},
                                             {"StatusNew", "1"}, {"Template", "InvoiceBase_Result.htm"}});
    EXPECT_TRUE(contains(page, "data-status=\"1\"")) << page;
    EXPECT_EQ(db_.query(states), "1,1,1,3");
}

TEST_F(Invoicing, RefusedRequestsChangeNothing)
{
    db_.exec(kRegistrations);
    db_.exec(kOpenBases);
    db_.exec("INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID, CreatedBy, InvoiceStatus, ProjectID,"
             " InvoiceNumber) VALUES (7, 1, 'leader', 2, 1, 12);"
             "INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName, CustomerID)"
             " VALUES (2, 'Admin''s project', 'admin', 1);");
    auto move = [](const char* number, const char* status, const char* to) {
        return FormFields{{"Code", "7"}, {"InvoiceNumber", number}, {"InvoiceStatus", status}, {"StatusNew", to},
                          {"Template", "InvoiceBase_Result.htm"}};
    };
    struct Case {
        const char* what;
        const char* user;
        FormFields fields;
    };
    const std::vector<Case> cases = {
        {"no number", "admin", move("0", "1", "2")},
        {"a missing head", "admin", move("99", "1", "2")},
        {"a move outside the four", "admin", move("5", "1", "3")},
        {"a move from another state", "admin", move("5", "1", "1")},
        {"reopening an invoiced base", "admin", move("7", "2", "1")},
        {"a leader on an invoice", "leader", move("5", "3", "4")},
        {"a leader on another's base", "leader", move("6", "1", "2")},
        {"injected activity", "admin", with(baseRequest(), "Phase", "1 OR 1=1")},
        {"a part missing", "admin", with(baseRequest(), "Part", "")},
        {"a date that does not exist", "admin", with(baseRequest(), "ToDate", "2024-02-30")},
        {"a template with a path", "admin", with(baseRequest(), "Template", "../templates/InvoiceBase_Result.htm")},
        {"an unknown result unit", "admin", with(baseRequest(), "ResultUnit", "999")},
        {"a price type out of range", "admin", with(baseRequest(), "PriceType", "6")},
        {"a country group out of range", "admin", with(baseRequest(), "CountryGroup", "3")},
        {"a missing customer", "admin", with(baseRequest(), "Customer", "9")},
        {"a missing project", "admin", with(baseRequest(), "Project", "99")},
        {"a member", "member", baseRequest()},
        {"a leader on another's project", "leader", with(baseRequest(), "Project", "2")},
        {"a member's write-off", "member", baseRequest("22")},
    };
    for (const Case& c : cases) {
        const std::string before = databaseFingerprint(db_);
        const std::string page = post(c.user, c.fields);
        EXPECT_EQ(databaseFingerprint(db_), before) << c.what;
        EXPECT_TRUE(contains(page, kRefused) || contains(page, kAccess) || contains(page, "kunde inte"))
            << c.what << "\n" << page;
    }
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(Invoicing, TheDocumentTypeTextAnswersInTheReplyFrame)
{
    EXPECT_EQ(post("admin", {{"Code", "10"}, {"InvoiceStatus", "4"}, {"Project", "7"}}), "$new$\nInvoice base\n$end$\n");
    EXPECT_EQ(post("leader", {{"Code", "10"}, {"InvoiceStatus", "1"}}), "$new$\nInvoice base\n$end$\n");
    // A leader works on bases only; a member on nothing: the access text tells them.
    for (const char* user : {"leader", "member"})
        EXPECT_EQ(post(user, {{"Code", "10"}, {"InvoiceStatus", "3"}}), "$new$\n$error$\n" + kAccess + "\n$end$\n");
    // A Code of no row opens the first page, as the bare address does.
    EXPECT_TRUE(contains(post("admin", {{"Code", "21"}}), "</html>"));
}

TEST_F(Invoicing, ListsShowFreeDebitableWorkByProjectAndByActivityAndPart)
{
    db_.exec(kRegistrations);
    db_.exec("INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName, CustomerID)"
             " VALUES (2, 'Admin''s <b>project</b>', 'admin', 1);"
             "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID)"
             " VALUES ('admin', 1, '2024-03-05', 30, 2, 1, 2, 1), ('leader', 3, '2024-03-06', 15, 1, 1, 3, 1);");
    const FormFields projects = {{"Template", "InvoiceBase_Projects.htm"}, {"ToDate", "2024-03-31"}};
    const std::string leaders = post("leader", projects);
    EXPECT_TRUE(contains(leaders, "<tr class=\"listLine1\"><td valign=\"top\">Exempelkunden AB</td>\n<td valign=\"top\">"
                                  "<a href='javascript:void(0)' onClick=\"return getParts(1,'Exempelkunden AB',1,"
                                  "'Web shop for Exempelkunden')\">1 - Web shop for Exempelkunden</a></td>\n"
                                  "<td align='right' nowrap>3:30</td><td align='right' nowrap>75.00</td></tr>\n"))
        << leaders;
    EXPECT_FALSE(contains(leaders, "Admin"));
    const std::string admins = post("admin", projects);
    EXPECT_TRUE(contains(admins, "getParts(1,'Exempelkunden AB',2,'Admin\\&#39;s \\x3Cb&gt;project\\x3C/b&gt;')\">"
                                 "2 - Admin's &lt;b&gt;project&lt;/b&gt;</a>"))
        << admins;

    const std::string phases =
        post("leader", {{"Template", "InvoiceBase_Phases.htm"}, {"ToDate", "2024-03-31"}, {"Project", "1"}});
    EXPECT_TRUE(contains(phases,
                         "<tr class='listLine1'><td valign='top'><input type='checkbox' name='1' value='2' checked></td>\n"
                         "<td valign='top'>Development - Programming</td><td valign='top' align='right' nowrap>2:30</td>"
                         "<td valign='top' align='right' nowrap>75.00</td></tr>\n"
                         "<tr class='listLine2'><td valign='top'><input type='checkbox' name='1' value='3' checked></td>\n"
                         "<td valign='top'>Development - Testing</td><td valign='top' align='right' nowrap>0:15</td>"
                         "<td valign='top' align='right' nowrap>0.00</td></tr>\n"
                         "<tr class='listLine1'><td valign='top'><input type='checkbox' name='2' value='2' checked>"))
        << phases;
    EXPECT_FALSE(contains(post("leader", {{"Template", "InvoiceBase_Phases.htm"}, {"Project", "2"}}), "checkbox"));
}

// The option boxes of a new base choose the project's stored price type and result unit and
// the posted customer's country group; a customer not in the register chooses group 0.
TEST_F(Invoicing, ThePhasePageChoosesTheStoredPriceTypeUnitAndCountryGroup)
{
    db_.exec("INSERT INTO QZ_ResultUnit (ResultUnit, SE, UK) VALUES ('200', 'Vast', 'West');"
             "UPDATE QZ_Project SET PriceType = 1, ResultUnit = '200' WHERE ProjectID = 1;"
             "UPDATE QZ_Customers SET CountryGroup = 2 WHERE CustomerID = 1;");
    struct Case {
        const char* customer;
        const char* group;
    };
    for (const Case& c : {Case{"1", "2"}, Case{"99", "0"}}) {
        const std::string page =
            post("leader", {{"Template", "InvoiceBase_Phases.htm"}, {"Project", "1"}, {"Customer", c.customer}});
        EXPECT_TRUE(contains(page, "<option value=\"1\" selected>Project rate</option>")) << page;
        EXPECT_TRUE(contains(page, "<option value=\"200\" selected>West</option>")) << page;
        EXPECT_TRUE(contains(page, std::string("<option value=\"") + c.group + "\"  selected>")) << page;
    }
}

// The project list counts free debitable time and free material up to the date: a project
// whose free time all lies after it, or is all internal, is listed only for its material.
TEST_F(Invoicing, TheProjectListCountsFreeTimeUpToTheDateOnly)
{
    db_.exec(kRegistrations);
    db_.exec("INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName, CustomerID)"
             " VALUES (2, 'Later work', 'admin', 1), (3, 'Mixed work', 'admin', 1), (4, 'Material only', 'admin', 1),"
             " (5, 'Internal work', 'admin', 1);"
             "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, Article, Quantity, Unit, Price, RegDate)"
             " VALUES (2, 4, 1, 2, 'admin', 'Cable', 5, 'm', 2.5, '2024-03-10'),"
             " (3, 5, 1, 2, 'admin', 'Cable', 1, 'm', 9, '2024-04-10'), (4, 2, 1, 2, 'admin', 'Cable', 1, 'm', 9, '2024-04-10');"
             "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID,"
             " InvoiceStatus) VALUES ('admin', 1, '2024-04-03', 30, 2, 1, 2, 1, 0),"
             " ('admin', 1, '2024-03-20', 30, 3, 1, 2, 1, 0), ('admin', 2, '2024-03-20', 25, 3, 1, 2, 1, 1),"
             " ('admin', 1, '2024-04-04', 20, 3, 1, 2, 3, 0), ('admin', 2, '2024-04-04', 40, 3, 1, 2, 2, 1),"
             " ('admin', 3, '2024-04-04', 10, 3, 1, 2, 2, 0), ('admin', 4, '2024-03-04', 45, 5, 1, 2, 3, 0);");
    const std::string page = post("admin", {{"Template", "InvoiceBase_Projects.htm"}, {"ToDate", "2024-03-31"}});
    EXPECT_TRUE(contains(page, "1 - Web shop for Exempelkunden</a></td>\n<td align='right' nowrap>3:15</td>")) << page;
    EXPECT_TRUE(contains(page, "3 - Mixed work</a></td>\n<td align='right' nowrap>0:30</td>"
                               "<td align='right' nowrap>0.00</td>")) << page;
    EXPECT_TRUE(contains(page, "4 - Material only</a></td>\n<td align='right' nowrap>0:00</td>"
                               "<td align='right' nowrap>12.50</td>")) << page;
    EXPECT_FALSE(contains(page, "Later work"));
    EXPECT_FALSE(contains(page, "Internal work"));
}

} // namespace
