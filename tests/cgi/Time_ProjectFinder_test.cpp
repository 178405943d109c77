// Time_ProjectFinder run as the web server runs it: the search list, the project page by
// role, saves that create or change a project and replace its planned time, deletions that
// keep projects with registrations, and every refusal leaving the database as it was.
#include "change_requests.h"
#include "pageenv.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

using changerequests::databaseFingerprint;
using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

// The general refusal text; every refusal case without a message of its own expects it, wrapped in
// a paragraph of class "error".
const std::string kFailed = "The change was not saved: a value is not valid or the change is not allowed.";
// Expected when a date does not exist, is empty, or has any character after the day.
const std::string kBadDate = "Write dates as YYYY-MM-DD.";
// Shown when a delete is asked for a project that still has time or material rows; the project
// page stays on screen.
const std::string kHasRegistrations = "The project has registered time or material and cannot be deleted.";
// What tells the pages apart.
const std::string kEditPage = "id=\"ProjectForm\"";
const std::string kViewPage = "id=\"ProjectView\"";
const std::string kSearchPage = "id=\"SearchForm\"";
// The heading of the blank new-project page. It is shown after a successful delete and when a
// delete names id 0 or below.
const std::string kNewProjectHeading = "<h1>Project no. New project</h1>";
// Present on every page that anyone other than member gets.
const std::string kCreateButton = "<input type=\"submit\" value=\"New project\"><br>";
// Present only on the edit page of an existing project, never for project 0.
const std::string kContactButton = "onClick=\"editContactPerson()\"";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Beside the demo project 1 (led by leader, with contact 1): lena, a second project leader,
// leads project 5; member is stored as the leader of project 6; project 7 names a leader
// who has no user row. None of them has registrations.
class ProjectFinder : public ::testing::Test {
protected:
    // Each test starts from the demo data plus the rows below. Lena gets both a VOR_Users and a
    // QZ_Users row (role 2), while project 7's leader 'ghost' gets neither.
    void SetUp() override
    {
        // GTEST_SKIP leaves SetUp and skips the test body, so every test passes as skipped when
        // there is no database server.
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language, Active_Status)"
                 " VALUES ('lena', 'Lena', 'Lind', 'UK', 1);"
                 "INSERT INTO QZ_Users (UserName, User_Role, Active_Status, ResultUnit, TimeFormat)"
                 " VALUES ('lena', 2, 1, '100', 1);"
                 "INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName, ProjectStart, ProjectEnd,"
                 " State, CustomerID, ResultUnit, CostType, PriceType) VALUES"
                 " (5, 'Bridge', 'lena', '2025-03-01', '2025-09-30', 1, 1, '100', 4, 5),"
                 " (6, 'Canal', 'member', '2025-03-01', '2025-09-30', 1, 1, '100', 4, 5),"
                 " (7, 'Dam', 'ghost', '2025-03-01', '2025-09-30', 1, 1, '100', 4, 5);");
    }

    // The edit page's form, as it posts a project.
    static FormFields saveForm(const std::string& projectId)
    {
        // A complete valid form for project 1's leader. "7:30" is later expected as 450 minutes,
        // and ProjectStart 2025-02-01 as the date of the planned-time row. An id of "0" or below
        // asks for a new project.
        return {{"Action", "saveProject"},       {"ProjectID", projectId},          {"Project_Title", "Road"},
                {"ProjectLeader_UserName", "leader"}, {"ProjectStart", "2025-02-01"}, {"ProjectEnd", "2025-11-30"},
                {"State", "2"},                  {"CustomerID", "1"},               {"ResultUnit", "100"},
                {"CostType", "4"},               {"PriceType", "5"},                {"ProjectGroup", "1"},
                {"NoOfPayments", "1"},           {"PlannedTime", "7:30"},           {"Description", "Paving"},
                {"CostPerHour", "0.00"},         {"PricePerHour", "0.00"},          {"ContractPrice", "0.00"},
                {"FrameSet", "SA"}};
    }

    // Works on a copy and replaces the value of every field called name. A name that is not in the
    // form is not added, so the result equals the input.
    static FormFields with(FormFields fields, const std::string& name, const std::string& value)
    {
        for (auto& [field, old] : fields)
            if (field == name) old = value;
        return fields;
    }

    // Only the action, the id and the frame set: a delete needs no other field.
    static FormFields deleteForm(const std::string& projectId)
    {
        return {{"Action", "deleteProject"}, {"ProjectID", projectId}, {"FrameSet", "SA"}};
    }

    // Signs the user in, posts the form and returns the page body without the CGI headers.
    // EXPECT_EQ does not stop the test, so a non-zero exit still hands back the page for the other
    // checks.
    std::string post(const std::string& user, const FormFields& fields)
    {
        CgiResult r = env_.post("Time_ProjectFinder", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    // The same for a GET with a ready-made query string.
    std::string get(const std::string& user, const std::string& query)
    {
        CgiResult r = env_.get("Time_ProjectFinder", query, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    // Members are built in declaration order, so db_ exists before env_ is bound to it; swapping
    // these two lines would hand env_ an unbuilt database.
    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(ProjectFinder, ANewProjectTakesTheLargestIdPlusOne)
{
    // With the table empty, the first new id must be 1.
    db_.exec("DELETE FROM QZ_Project;");
    // ProjectType 0 and DescLanguage SE are not in the form, so the query checks the values a new
    // project gets on its own.
    std::string page = post("leader", saveForm("0"));
    EXPECT_EQ(db_.query("SELECT ProjectID, Project_Title, ProjectLeader_UserName, ProjectType, DescLanguage,"
                        " ProjectGroup, Description FROM QZ_Project"),
              "1|Road|leader|0|SE|1|Paving");

    // A gap from 1 to 41: the next id is 42, the maximum plus one, not the first free number 2.
    db_.exec("INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName, CustomerID, ResultUnit)"
             " VALUES (41, 'Old', 'leader', 1, '100');");
    page = post("leader", saveForm("0"));
    EXPECT_EQ(db_.query("SELECT MAX(ProjectID) FROM QZ_Project"), "42");
    // The page shows the new project, ready to be changed further.
    EXPECT_TRUE(contains(page, kEditPage)) << page;
    EXPECT_TRUE(contains(page, "<h1>Project no. 42</h1>")) << page;
    EXPECT_TRUE(contains(page, "name=\"ProjectID\" value=\"42\""));
    EXPECT_FALSE(contains(page, kFailed));

    // Any id below 0 asks for a new project too.
    post("admin", saveForm("-3"));
    // Admin's "-3" gives 43, the maximum 42 plus one.
    EXPECT_EQ(db_.query("SELECT ProjectID FROM QZ_Project ORDER BY ProjectID"), "1\n41\n42\n43");
}

TEST_F(ProjectFinder, ASaveLeavesOneProjectLevelPlannedRowForTheSaver)
{
    // Four planned rows: three of project 1 (two other users, and phase/part levels) and one of
    // project 5, which must survive.
    db_.exec("INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime) VALUES"
             " ('2025-01-10', 'member', 1, 1, 1, 120), ('2025-01-11', 'leader', 1, 0, 0, 60),"
             " ('2025-01-12', 'admin', 1, 2, 3, 30), ('2025-01-12', 'member', 5, 0, 0, 15);");
    // After the save, project 1 has exactly one row: the saver's, at phase 0 and part 0, dated at
    // ProjectStart, holding 7:30 as 7*60+30 = 450 minutes.
    const std::string page = post("leader", saveForm("1"));
    EXPECT_FALSE(contains(page, kFailed)) << page;
    EXPECT_EQ(db_.query("SELECT RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime FROM QZ_PlannedTime"
                        " ORDER BY ProjectID"),
              "2025-02-01|leader|1|0|0|450\n2025-01-12|member|5|0|0|15");
    EXPECT_EQ(db_.query("SELECT Project_Title, ProjectStart, ProjectEnd, State FROM QZ_Project WHERE ProjectID = 1"),
              "Road|2025-02-01|2025-11-30|2");
    // The edit page shows the planned time in the leader's format.
    EXPECT_TRUE(contains(page, "name=\"PlannedTime\" value=\"7:30\"")) << page;

    // Decimal hours, and nothing planned, are a row as well.
    post("admin", with(saveForm("1"), "PlannedTime", "1.5"));
    // 1.5 hours gives 90 minutes, and the row now belongs to admin, the latest saver.
    EXPECT_EQ(db_.query("SELECT UserName, PlannedTime FROM QZ_PlannedTime WHERE ProjectID = 1"), "admin|90");
    post("admin", with(saveForm("1"), "PlannedTime", ""));
    // An empty planned time still leaves a row, holding 0.
    EXPECT_EQ(db_.query("SELECT UserName, PlannedTime FROM QZ_PlannedTime WHERE ProjectID = 1"), "admin|0");
}

TEST_F(ProjectFinder, ARefusedOrInvalidRequestChangesNothing)
{
    // page and message refer to the namespace constants; message defaults to the general refusal
    // text.
    struct Case {
        const char* what;
        const char* user;
        FormFields fields;
        const std::string& page;  // the page shown afterwards
        const std::string& message = kFailed;
    };
    // Rights come from the role, not from the stored leader. Member is refused even on project 6,
    // where member is the stored leader, and leader is refused on lena's project 5; both land on
    // the view page. Invalid values keep the edit page. Unknown projects, and project 7 whose
    // leader has no user row, give the search page. Ids of 0 and below give the new-project page.
    const Case cases[] = {
        {"a member saves", "member", saveForm("1"), kViewPage},
        {"a member creates", "member", saveForm("0"), kViewPage},
        {"a member deletes", "member", deleteForm("5"), kViewPage},
        {"a leader saves another's", "leader", with(saveForm("5"), "ProjectLeader_UserName", "lena"), kViewPage},
        {"a leader deletes another's", "leader", deleteForm("5"), kViewPage},
        {"a member stored as leader saves", "member", with(saveForm("6"), "ProjectLeader_UserName", "member"),
         kViewPage},
        {"a member stored as leader deletes", "member", deleteForm("6"), kViewPage},
        {"a leader names another leader", "leader", with(saveForm("1"), "ProjectLeader_UserName", "lena"), kEditPage},
        {"an administrator names a member", "admin", with(saveForm("1"), "ProjectLeader_UserName", "member"),
         kEditPage},
        {"a day that does not exist", "leader", with(saveForm("1"), "ProjectStart", "2024-02-30"), kEditPage, kBadDate},
        {"an empty end", "leader", with(saveForm("0"), "ProjectEnd", ""), kEditPage, kBadDate},
        // Read whole: a date with anything after it is no date.
        {"a date with more after it", "leader", with(saveForm("1"), "ProjectStart", "2026-12-01x"), kEditPage,
         kBadDate},
        {"a new project's end with more", "leader", with(saveForm("0"), "ProjectEnd", "2026-12-31 "), kEditPage,
         kBadDate},
        {"an unknown customer", "leader", with(saveForm("1"), "CustomerID", "9"), kEditPage},
        {"an unknown state", "leader", with(saveForm("1"), "State", "9"), kEditPage},
        {"an unknown cost type", "leader", with(saveForm("1"), "CostType", "9"), kEditPage},
        {"an unknown price type", "leader", with(saveForm("1"), "PriceType", "9"), kEditPage},
        {"an unknown result unit", "leader", with(saveForm("1"), "ResultUnit", "999"), kEditPage},
        {"a price that is no amount", "admin", with(saveForm("1"), "PricePerHour", "12abc"), kEditPage},
        {"an unknown project saved", "admin", saveForm("404"), kSearchPage},
        {"an unknown project deleted", "admin", deleteForm("404"), kSearchPage},
        {"a project the loader drops deleted", "admin", deleteForm("7"), kSearchPage},
        {"no project deleted", "admin", deleteForm("0"), kNewProjectHeading},
        {"a negative project deleted", "admin", deleteForm("-1"), kNewProjectHeading},
    };
    for (const Case& c : cases) {
        // Taken per case, so each request is compared with the state just before it.
        const std::string before = databaseFingerprint(db_);
        const std::string page = post(c.user, c.fields);
        EXPECT_EQ(databaseFingerprint(db_), before) << c.what;
        // The message must appear as the whole content of the error paragraph, not only somewhere
        // on the page.
        EXPECT_TRUE(contains(page, "<p class=\"error\">" + c.message + "</p>")) << c.what << "\n" << page;
        EXPECT_TRUE(contains(page, c.page)) << c.what << "\n" << page;
    }
}

TEST_F(ProjectFinder, AProjectWithRegistrationsIsKept)
{
    struct Case {
        const char* what;
        const char* rows;
    };
    const Case cases[] = {
        {"one time row", "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID,"
                         " TimeTypeID, RowID) VALUES ('member', 1, '2025-03-10', 60, 5, 1, 1, 1, 1);"},
        {"one material row", "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article,"
                             " Quantity, Unit, Price, ArtID, RegDate, InvoiceStatus, Cost)"
                             " VALUES (1, 5, 1, 1, 'member', 0, 'Tape', 3, 'roll', 5, 0, '2025-03-03', 0, 2);"},
    };
    for (const Case& c : cases) {
        // Empties both registration tables, so in each case project 5 has exactly the one kind of
        // row under test.
        db_.exec("DELETE FROM TIME_TimeTable; DELETE FROM TIME_Extra;");
        db_.exec(c.rows);
        const std::string before = databaseFingerprint(db_);
        // Even an administrator cannot delete project 5 here. The page must keep showing project 5
        // and the reason.
        const std::string page = post("admin", deleteForm("5"));
        EXPECT_EQ(databaseFingerprint(db_), before) << c.what;
        EXPECT_TRUE(contains(page, kHasRegistrations)) << c.what;
        EXPECT_TRUE(contains(page, "<h1>Project no. 5</h1>")) << c.what;
    }
}

// Project 5 is the newest, so the next new project takes its id: it must find none of
// what the deleted one had, while project 1 keeps all of its own.
TEST_F(ProjectFinder, ADeletionTakesEverythingOfTheProjectAndItsIdComesBackEmpty)
{
    // Removes projects 6 and 7 and all registrations, so project 5 is the highest id and has
    // nothing blocking its delete. Then it gives project 5 one row in each table it owns, and
    // project 1 rows in some of them.
    db_.exec("DELETE FROM TIME_TimeTable; DELETE FROM TIME_Extra; DELETE FROM QZ_Project WHERE ProjectID IN (6, 7);"
             "INSERT INTO QZ_Project_Members (ProjectID, UserName) VALUES (5, 'member');"
             "INSERT INTO QZ_Project_Phase (ProjectID, PhaseID) VALUES (5, 1);"
             "INSERT INTO QZ_Project_Phase_Part (ProjectID, PhaseID, PartID, PartDescription, PricePerHour)"
             " VALUES (5, 1, 9, 'secret part', 990);"
             "INSERT INTO QZ_Project_Phase_Members (ProjectID, PhaseID, UserName) VALUES (5, 1, 'member');"
             "INSERT INTO QZ_Project_Phase_Part_Members (ProjectID, PhaseID, PartID, UserName) VALUES (5, 1, 9, 'member');"
             "INSERT INTO QZ_LastProjects (UserName, ProjectID) VALUES ('member', 5), ('member', 1);"
             "INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PlannedTime) VALUES"
             " ('2025-01-10', 'member', 1, 120), ('2025-01-10', 'member', 5, 60);"
             "INSERT INTO QZ_ProjectContacts (ProjectID, CustomerID, ContactID) VALUES (5, 1, 1);");
    // The tables whose rows belong to one project through ProjectID.
    const char* kOwned[] = {"QZ_Project_Members",       "QZ_Project_Phase",
                            "QZ_Project_Phase_Part",    "QZ_Project_Phase_Members",
                            "QZ_Project_Phase_Part_Members", "QZ_LastProjects",
                            "QZ_PlannedTime",           "QZ_ProjectContacts"};
    // The row count comes back as text, e.g. "0".
    auto rowsOf = [&](const char* table, int project) {
        return db_.query(std::string("SELECT COUNT(*) FROM ") + table + " WHERE ProjectID = " + std::to_string(project));
    };
    // Project 1's counts before the delete, to prove the delete touched only project 5.
    std::vector<std::string> ofProjectOne;
    for (const char* table : kOwned) ofProjectOne.push_back(rowsOf(table, 1));

    const std::string page = post("admin", deleteForm("5"));
    EXPECT_FALSE(contains(page, kFailed)) << page;
    EXPECT_TRUE(contains(page, kNewProjectHeading)) << page;
    // Only project 1 is left.
    EXPECT_EQ(db_.query("SELECT ProjectID FROM QZ_Project ORDER BY 1"), "1");
    // Each owned table must have no rows left for project 5, and project 1's count must be what it
    // was.
    for (std::size_t i = 0; i < std::size(kOwned); ++i) {
        EXPECT_EQ(rowsOf(kOwned[i], 5), "0") << kOwned[i];
        EXPECT_EQ(rowsOf(kOwned[i], 1), ofProjectOne[i]) << kOwned[i];
    }

    // Project 4 makes 5 the next free id again, the deleted project's.
    db_.exec("INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName, CustomerID)"
             " VALUES (4, 'Other', 'admin', 1);");
    // The remaining ids are 1 and 4, so the new project takes 4 + 1 = 5.
    post("leader", with(saveForm("0"), "Project_Title", "BrandNew"));
    EXPECT_EQ(db_.query("SELECT Project_Title FROM QZ_Project WHERE ProjectID = 5"), "BrandNew");
    // QZ_PlannedTime is left out because the save itself writes the saver's planned row for the
    // new project 5.
    for (const char* table : kOwned)
        if (std::string(table) != "QZ_PlannedTime") {
            EXPECT_EQ(rowsOf(table, 5), "0") << table;
        }
    // The member sees the new project with nothing of the old one's parts.
    EXPECT_FALSE(contains(get("member", "ProjectID=5&FrameSet=SA"), "secret part"));
}

TEST_F(ProjectFinder, ThePageFollowsTheRole)
{
    struct Case {
        const char* user;
        const char* project;
        const std::string& page;
    };
    // Admin edits any project. Leader edits the own project 1 and a new one, but only views lena's
    // 5. Member only views, even project 6, where member is the stored leader.
    const Case cases[] = {
        {"admin", "1", kEditPage},  {"admin", "5", kEditPage},  {"leader", "1", kEditPage},
        {"leader", "0", kEditPage}, {"leader", "5", kViewPage}, {"member", "1", kViewPage},
        {"member", "0", kViewPage}, {"member", "6", kViewPage},
    };
    for (const Case& c : cases) {
        const std::string page = get(c.user, std::string("ProjectID=") + c.project + "&FrameSet=SA");
        EXPECT_TRUE(contains(page, c.page)) << c.user << " " << c.project << "\n" << page;
        // The create button follows the role alone, whatever the project.
        EXPECT_EQ(contains(page, kCreateButton), std::string(c.user) != "member") << c.user << " " << c.project;
        // The contact button appears exactly on edit pages of an existing project.
        EXPECT_EQ(contains(page, kContactButton), c.page == kEditPage && std::string(c.project) != "0")
            << c.user << " " << c.project;
        EXPECT_FALSE(contains(page, kFailed)) << c.user << " " << c.project;
    }
}

TEST_F(ProjectFinder, TheViewShowsTheProjectAsText)
{
    // 90 minutes of time should show as 1:30 and 600 planned minutes as 10:00. The contact's name
    // and email get a '<' and a '"' to test escaping.
    db_.exec("INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID,"
             " RowID) VALUES ('member', 1, '2025-03-10', 90, 1, 1, 2, 1, 1);"
             "DELETE FROM QZ_PlannedTime;"
             "INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PlannedTime) VALUES ('2025-01-10', 'leader', 1, 600);"
             "UPDATE QZ_Customer_Contacts SET FName = 'Ka<rin', Email = 'k\"@x.example' WHERE ContactID = 1;");
    const std::string page = get("member", "ProjectID=1&FrameSet=SA");
    // '<' is shown as &lt; in text, and the quote as &#34; inside the mailto attribute.
    for (const std::string& shown :
         {std::string("<h1>Project no. 1</h1>"), std::string("<td>Larsson, Lars</td>"),
          std::string("<td>Exempelkunden AB</td>"), std::string("<td>In progress</td>"),
          std::string("<td>Head office</td>"), std::string("<td>User rate</td>"), std::string("<td>10:00</td>"),
          std::string("<td>1:30</td>"), std::string("<td>0.00</td>"),
          std::string("onclick=\"return viewCustomerContact('1')\">Ka&lt;rin Kund</a>"),
          std::string("href=\"mailto:k&#34;@x.example\"")})
        EXPECT_TRUE(contains(page, shown)) << shown << "\n" << page;
}

TEST_F(ProjectFinder, TheListHoldsTheTitlesWithTheWord)
{
    // An apostrophe and a percent sign in titles check how the searched word is matched.
    db_.exec("UPDATE QZ_Project SET Project_Title = 'O''Brien house' WHERE ProjectID = 6;"
             "UPDATE QZ_Project SET Project_Title = '50% off' WHERE ProjectID = 5;");
    struct Case {
        const char* word;
        const char* ids;  // the listed projects, in order
    };
    // Project 7's leader has no user row: it is never listed. Titles are compared ignoring case.
    const Case cases[] = {
        {"", "5,6,1"}, {"o'brien", "6"}, {"%", "5,6,1"}, {"0%", "5"}, {"_brien", "6"}, {"dam", ""},
    };
    for (const Case& c : cases) {
        const std::string page =
            get("member", testsupport::formEncode({{"Action", "search"}, {"FrameSet", "SA"}, {"SearchVar", c.word}}));
        std::string ids;
        // Collects the id after each "ProjectID=" up to the next '&'; 10 is the length of
        // "ProjectID=". Each link has "&amp;FrameSet" after the id, so the '&' is found.
        for (std::size_t at = page.find("ProjectID="); at != std::string::npos; at = page.find("ProjectID=", at + 1)) {
            const std::size_t end = page.find('&', at);
            if (!ids.empty()) ids += ",";
            ids += page.substr(at + 10, end - at - 10);
        }
        EXPECT_EQ(ids, c.ids) << c.word << "\n" << page;
    }
    // One hit gets the first line class. The href's '&' is written as &amp;, the leader is shown
    // as last name, first name, and both dates follow.
    const std::string page = get("member", "Action=search&FrameSet=SA&SearchVar=brien");
    EXPECT_TRUE(contains(page, "<tr class=\"Line1\"><td><a class=\"project\" href=\"Time_ProjectFinder.exe?ProjectID=6"
                               "&amp;FrameSet=SA\">O'Brien house</a></td><td>Martinsson, Maria</td>"
                               "<td>2025-03-01</td><td>2025-09-30</td></tr>"))
        << page;
}

TEST_F(ProjectFinder, ATitleIsEscapedWhereItIsPrinted)
{
    db_.exec("UPDATE QZ_Project SET Project_Title = 'A <b> \"big\" & small' WHERE ProjectID = 1;");
    const std::string list = get("leader", "Action=search&FrameSet=SA");
    // In the list text, '<', '>' and '&' are escaped but the double quotes are not.
    EXPECT_TRUE(contains(list, ">A &lt;b&gt; \"big\" &amp; small</a>")) << list;
    const std::string edit = get("leader", "ProjectID=1&FrameSet=SA");
    // Inside the value attribute, the double quotes are escaped too, as &#34;.
    EXPECT_TRUE(contains(edit, "value=\"A &lt;b&gt; &#34;big&#34; &amp; small\"")) << edit;
    // A save writes back exactly what was typed.
    post("leader", with(saveForm("1"), "Project_Title", "A <b> \"big\" & small"));
    // The escaping is only for printing: the stored title is the raw text.
    EXPECT_EQ(db_.query("SELECT Project_Title FROM QZ_Project WHERE ProjectID = 1"), "A <b> \"big\" & small");
}

TEST_F(ProjectFinder, TheSearchPageIgnoresTheProject)
{
    // With these two actions, ProjectID is not looked up, so an unknown id causes no error.
    for (const char* query : {"Action=loadTop&ProjectID=404&FrameSet=SA", "Action=search&ProjectID=404&FrameSet=SA"}) {
        const std::string page = get("member", query);
        EXPECT_TRUE(contains(page, kSearchPage)) << query;
        EXPECT_FALSE(contains(page, kFailed)) << query;
    }
    // A project that is not there has no page of its own.
    const std::string page = get("admin", "ProjectID=404&FrameSet=SA");
    // With no action, an unknown id falls back to the search page, together with the refusal text.
    EXPECT_TRUE(contains(page, kSearchPage)) << page;
    EXPECT_TRUE(contains(page, kFailed));
}

TEST_F(ProjectFinder, ADescriptionIsWrittenWhole)
{
    const std::string description(4999, 'x');
    // 4999 'x' plus an apostrophe, 5000 characters in all, is stored as exactly 4999 characters.
    // The text is cut at that length, and the save still goes through with the quote in it.
    post("leader", with(saveForm("1"), "Description", description + "'"));
    EXPECT_EQ(db_.query("SELECT length(Description) FROM QZ_Project WHERE ProjectID = 1"), "4999");
    post("leader", with(saveForm("1"), "Description", "It's \"done\""));
    // Single and double quotes are stored exactly as typed.
    EXPECT_EQ(db_.query("SELECT Description FROM QZ_Project WHERE ProjectID = 1"), "It's \"done\"");
}

} // namespace
