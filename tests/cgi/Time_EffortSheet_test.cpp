// Time_EffortSheet run as the web server runs it: the project time report and the material
// report, each written at once as a page and as a spreadsheet file in the session's download
// folder, and the requests that write nothing.
#include "change_requests.h"
#include "tsvread.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kAccessText = "You may not do this, or the request did not come from this application's own pages.";
const std::string kGivePeriod = "Give the period's dates as YYYY-MM-DD.";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Project 1 (the demo's, planned 1:00 on Development) and a second project; on project 1
// Development holds the member's 1:30 and the leader's 0:30 in March and the member's 2:00
// in April, Meeting the member's 1:00 with a tab in its comment; project 2 the leader's
// 0:15. Material of project 1: Development over two parts, then Meeting.
constexpr const char* kFixture =
    "DELETE FROM QZ_PlannedTime;"
    "INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime)"
    " VALUES ('2025-03-03', 'member', 1, 1, 1, 60);"
    "INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName, ProjectStart, ProjectEnd, State,"
    " ProjectType, CustomerID, Description, DescLanguage, ResultUnit, CostType, PriceType, NoOfPayments,"
    " ProjectGroup) SELECT 2, 'Second', ProjectLeader_UserName, ProjectStart, ProjectEnd, 3, ProjectType,"
    " CustomerID, '', DescLanguage, ResultUnit, CostType, PriceType, 1, 1 FROM QZ_Project WHERE ProjectID = 1;"
    "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, Comments,"
    " LastEdited, TimeTypeID, RowID) VALUES"
    " ('member', 1, '2025-03-10', 90, 1, 1, 1, 'Coding', '2025-03-10 08:00', 1, 1),"
    " ('leader', 1, '2025-03-11', 30, 1, 1, 1, 'Review', '2025-03-11 08:00', 1, 2),"
    " ('member', 1, '2025-04-02', 120, 1, 1, 1, 'Later', '2025-04-02 08:00', 1, 3),"
    " ('member', 1, '2025-03-12', 60, 1, 2, 1, E'Kick\\toff', '2025-03-12 08:00', 1, 4),"
    " ('leader', 1, '2025-03-13', 15, 2, 1, 1, 'Other', '2025-03-13 08:00', 1, 5);"
    "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity, Unit, Price,"
    " ArtID, RegDate, InvoiceStatus, Cost) VALUES"
    " (1, 1, 1, 1, 'member', 1, 'Cable', 2, 'm', 25, 0, '2025-03-10', 0, 0),"
    " (2, 1, 1, 2, 'leader', 0, 'Tape', 3, 'roll', 5, 0, '2025-03-11', 0, 0),"
    " (3, 1, 2, 1, 'member', 0, 'Coffee', 1, 'pkg', 4.5, 0, '2025-03-12', 0, 0);";

class EffortSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        db_.exec(kFixture);
    }

    // The page, and the file its link names (empty when there is no link or no file).
    std::pair<std::string, std::string> post(const std::string& user, const FormFields& fields,
                                             const std::string& fileName)
    {
        const CgiResult r = env_.post("Time_EffortSheet", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        const std::string page = cgiBody(r.out);
        std::smatch m;
        if (!std::regex_search(page, m, std::regex("href=\"\\.\\./excelfiles/([0-9a-f]{32}/" + fileName + ")\"")))
            return {page, ""};
        const std::string path = env_.excelDir() + m[1].str();
        const std::string file = testsupport::fileExists(path) ? testsupport::readFile(path) : "";
        // Every line reads in a spreadsheet as the cells the program wrote.
        EXPECT_EQ(testsupport::spreadsheetFraming(file), "");
        return {page, file};
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

const FormFields kReport = {{"Search", "Search"}, {"ProjectID", "1"}, {"ProjectID", "2"}, {"ProjectID", "0"},
                            {"ProjectStatus", "-1"}, {"UsedTime", "1"},   {"PlannedTime", "1"},
                            {"RemainingTime", "1"}, {"ActivityTime", "1"}, {"Material", "1"},
                            {"UserName", "member"},  {"DateFrom", "2025-03-01"}, {"DateTo", "2025-03-31"}};

TEST_F(EffortSheet, ReportOfTwoProjectsWritesItsSpreadsheet)
{
    const auto [page, file] = post("leader", kReport, "leader_report\\.xls");
    EXPECT_TRUE(contains(page, "Remaining time: <font class=\"red\">-4:00</font>")) << page;
    EXPECT_TRUE(contains(page, "Maria Martinsson 2025-03-01 - 2025-03-31: 2:30")) << page;
    // The head line, a line per activity with the chosen user's sum, one per registration;
    // the April row is outside the period, the tab of a comment a blank.
    const std::string chosen = "\r\n\r\n\t\tChosen: Maria Martinsson 2025-03-01 - 2025-03-31\t\t";
    EXPECT_EQ(file, "\r\nProject\tWeb shop for Exempelkunden\tPlanned time:\t\t1.00\tRegistered time:\t\t5.00"
                    "\tRemaining time:\t\t-4.00\r\nProject leader:\tLars Larsson\r\nCustomer:\tExempelkunden AB"
                    "\r\nMaterial\t69.50"
                    "\r\nDevelopment\r\n\t\tRegistered\t\t4.00" + chosen + "1.50"
                    "\r\n2025-03-10\tMaria Martinsson\tCoding\t1.50"
                    "\r\nMeeting\r\n\t\tRegistered\t\t1.00" + chosen + "1.00"
                    "\r\n2025-03-12\tMaria Martinsson\tKick off\t1.00" + chosen + "2.50"
                    "\r\nProject\tSecond\tPlanned time:\t\t0.00\tRegistered time:\t\t0.25\tRemaining time:\t\t-0.25"
                    "\r\nProject leader:\tLars Larsson\r\nCustomer:\tExempelkunden AB\r\nMaterial\t0.00"
                    "\r\nDevelopment\r\n\t\tRegistered\t\t0.25" + chosen + "0.00" + chosen + "0.00");
}

// The report reads all posted projects at once: sums, activities and chosen registrations
// stay with their own project although both projects have the same activities. Project 2
// gets planned time on Meeting (an activity listed with nothing registered) and on the
// project itself, and material; the leader's March rows are on Development of both.
TEST_F(EffortSheet, ProjectsReadTogetherKeepTheirOwnSumsAndRows)
{
    db_.exec("INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime) VALUES"
             " ('2025-03-03', 'leader', 2, 2, 0, 30), ('2025-03-04', 'leader', 2, 0, 0, 45);"
             "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity, Unit,"
             " Price, ArtID, RegDate, InvoiceStatus, Cost) VALUES (4, 2, 1, 1, 'leader', 0, 'Glue', 1, 'pkg', 10.25,"
             " 0, '2025-03-13', 0, 0);");
    const std::string chosen = "\r\n\r\n\t\tChosen: Lars Larsson 2025-03-01 - 2025-03-31\t\t";
    for (const bool listed : {true, false}) {
        FormFields fields = kReport;
        for (auto& [name, value] : fields) {
            if (name == "UserName") value = "leader";
            if (name == "ActivityTime" && !listed) value = "0";
        }
        const auto [page, file] = post("leader", fields, "leader_report\\.xls");
        const auto row = [&](const char* line) { return listed ? std::string(line) : std::string(); };
        EXPECT_EQ(file, "\r\nProject\tWeb shop for Exempelkunden\tPlanned time:\t\t1.00\tRegistered time:\t\t5.00"
                        "\tRemaining time:\t\t-4.00\r\nProject leader:\tLars Larsson\r\nCustomer:\tExempelkunden AB"
                        "\r\nMaterial\t69.50"
                        "\r\nDevelopment\r\n\t\tRegistered\t\t4.00" + chosen + "0.50" +
                            row("\r\n2025-03-11\tLars Larsson\tReview\t0.50") +
                            "\r\nMeeting\r\n\t\tRegistered\t\t1.00" + chosen + "0.00" + chosen + "0.50"
                        "\r\nProject\tSecond\tPlanned time:\t\t1.25\tRegistered time:\t\t0.25\tRemaining time:\t\t1.00"
                        "\r\nProject leader:\tLars Larsson\r\nCustomer:\tExempelkunden AB\r\nMaterial\t10.25"
                        "\r\nDevelopment\r\n\t\tRegistered\t\t0.25" + chosen + "0.25" +
                            row("\r\n2025-03-13\tLars Larsson\tOther\t0.25") +
                            "\r\nMeeting\r\n\t\tRegistered\t\t0.00" + chosen + "0.00" + chosen + "0.25")
            << (listed ? "registrations listed" : "sums only");
    }
}

// The report's sums are read for every posted project at once, the ones the state choice
// leaves out included: a closed project's registrations (project 2, the leader's 0:15 on
// Development in March) add to no listed project, and an open project with no time, plan or
// material at all gets its section of zeros without activities.
TEST_F(EffortSheet, AProjectLeftOutOrWithoutTimeLendsNoSums)
{
    db_.exec("INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName, ProjectStart, ProjectEnd,"
             " State, ProjectType, CustomerID, Description, DescLanguage, ResultUnit, CostType, PriceType,"
             " NoOfPayments, ProjectGroup) SELECT 3, 'Empty', ProjectLeader_UserName, ProjectStart, ProjectEnd,"
             " State, ProjectType, CustomerID, '', DescLanguage, ResultUnit, CostType, PriceType, 1, 1"
             " FROM QZ_Project WHERE ProjectID = 1;");
    FormFields fields = kReport;
    fields.erase(fields.begin() + 1, fields.begin() + 4);
    fields.insert(fields.begin() + 1, {{"ProjectID", "2"}, {"ProjectID", "3"}, {"ProjectID", "1"}});
    for (auto& [name, value] : fields) {
        if (name == "UserName") value = "leader";
        if (name == "ProjectStatus") value = "2";  // open projects only: 1 and 3
    }
    const auto [page, file] = post("leader", fields, "leader_report\\.xls");
    const std::string chosen = "\r\n\r\n\t\tChosen: Lars Larsson 2025-03-01 - 2025-03-31\t\t";
    EXPECT_EQ(file, "\r\nProject\tEmpty\tPlanned time:\t\t0.00\tRegistered time:\t\t0.00\tRemaining time:\t\t0.00"
                    "\r\nProject leader:\tLars Larsson\r\nCustomer:\tExempelkunden AB\r\nMaterial\t0.00" + chosen + "0.00"
                    "\r\nProject\tWeb shop for Exempelkunden\tPlanned time:\t\t1.00\tRegistered time:\t\t5.00"
                    "\tRemaining time:\t\t-4.00\r\nProject leader:\tLars Larsson\r\nCustomer:\tExempelkunden AB"
                    "\r\nMaterial\t69.50"
                    "\r\nDevelopment\r\n\t\tRegistered\t\t4.00" + chosen + "0.50"
                    "\r\n2025-03-11\tLars Larsson\tReview\t0.50"
                    "\r\nMeeting\r\n\t\tRegistered\t\t1.00" + chosen + "0.00" + chosen + "0.50");
    EXPECT_FALSE(contains(file, "Second")) << file;
}

// Each posted id has its section where it was posted, a project posted twice two; a project
// whose leader row is gone is not listed, and the page says so where it was posted.
TEST_F(EffortSheet, SectionsFollowThePostedIdsAndABrokenProjectSaysSo)
{
    db_.exec("UPDATE QZ_Project SET ProjectLeader_UserName = 'gone' WHERE ProjectID = 2;");
    const FormFields fields = {{"Search", "1"}, {"ProjectID", "1"}, {"ProjectID", "2"}, {"ProjectID", "99"},
                               {"ProjectID", "1"}, {"UsedTime", "1"}};
    const auto [page, file] = post("leader", fields, "leader_report\\.xls");
    const std::string section = "<h2 class=\"project\">";
    const std::size_t first = page.find(section);
    const std::size_t error = page.find("ERROR getting projectinfo-time");
    const std::size_t second = page.find(section, first + 1);
    ASSERT_NE(first, std::string::npos) << page;
    ASSERT_NE(error, std::string::npos) << page;
    ASSERT_NE(second, std::string::npos) << page;
    EXPECT_LT(first, error);
    EXPECT_LT(error, second);
    EXPECT_EQ(page.find(section, second + 1), std::string::npos) << page;
    EXPECT_FALSE(contains(file, "Second")) << file;
}

// Texts that people typed and that a spreadsheet would run as formulas are written as text;
// the numbers and dates the program writes, and text inside a cell, stay as they are.
TEST_F(EffortSheet, TypedTextsInTheSpreadsheetNeverRunAsFormulas)
{
    db_.exec("UPDATE TIME_TimeTable SET Comments = '=HYPERLINK(\"http://x\"&B34;\"Se ritning\")' WHERE RowID = 1;"
             "UPDATE TIME_TimeTable SET Comments = '-2+5' WHERE RowID = 4;"
             "UPDATE QZ_Project SET Project_Title = '+Second' WHERE ProjectID = 2;"
             "UPDATE QZ_Customers SET Company = '@Exempel' WHERE CustomerID = (SELECT CustomerID FROM QZ_Project"
             " WHERE ProjectID = 1);");
    const auto [page, file] = post("leader", kReport, "leader_report\\.xls");
    for (const std::string& cell :
         {std::string("\r\n2025-03-10\tMaria Martinsson\t'=HYPERLINK(\"http://x\"&B34;\"Se ritning\")\t1.50\r\n"),
          std::string("\r\n2025-03-12\tMaria Martinsson\t'-2+5\t1.00"),
          std::string("\r\nProject\t'+Second\tPlanned time:\t\t0.00\tRegistered time:\t\t0.25\tRemaining time:\t\t-0.25"),
          std::string("\r\nCustomer:\t'@Exempel\r\n"), std::string("\tRemaining time:\t\t-4.00\r\n")})
        EXPECT_TRUE(contains(file, cell)) << cell << "\n" << file;
}

// A comment that begins with a double quote is one cell of its row: a reader that took the
// quote as the start of a quoted field would run it over the next rows.
TEST_F(EffortSheet, ACommentStartingWithAQuoteStaysInItsCell)
{
    db_.exec("UPDATE TIME_TimeTable SET Comments = '\"Kvarnen etapp 1' WHERE RowID = 1;"
             "UPDATE TIME_TimeTable SET Comments = '  \"Kvarnen\" etapp 2' WHERE RowID = 4;");
    const auto [page, file] = post("leader", kReport, "leader_report\\.xls");
    EXPECT_TRUE(contains(file, "\r\n2025-03-10\tMaria Martinsson\t\"\"\"Kvarnen etapp 1\"\t1.50\r\n")) << file;
    const auto records = testsupport::readQuotedTsv(file);
    int found = 0;
    for (const auto& record : records) {
        if (record.size() == 4 && record[2] == "\"Kvarnen etapp 1") ++found;
        if (record.size() == 4 && record[2] == "  \"Kvarnen\" etapp 2") ++found;
    }
    EXPECT_EQ(found, 2) << file;
}

// Material is counted by the money rule, as its invoice line bills it: 3.25 x 18.50 is
// 60.13 on the material report, in its file and in the project's material sum.
TEST_F(EffortSheet, MaterialAmountsAreTheInvoicesAmounts)
{
    db_.exec("INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity, Unit,"
             " Price, ArtID, RegDate, InvoiceStatus, Cost) VALUES (4, 2, 1, 1, 'leader', 0, 'Paint', 3.25, 'l', 18.5,"
             " 0, '2025-03-13', 0, 0), (5, 2, 1, 1, 'leader', 0, 'Brush', 1, 'pcs', 0.125, 0, '2025-03-13', 0, 0);");
    const auto [page, file] = post("admin", {{"GetMaterial", "1"}, {"ProjectID", "2"}}, "admin_reportmaterial\\.xls");
    EXPECT_TRUE(contains(file, "\tPaint\tl\t3.25\t 18.50\t60.13\r\n")) << file;
    EXPECT_TRUE(contains(file, "\tBrush\tpcs\t1.00\t 0.13\t0.13\r\n")) << file;
    EXPECT_TRUE(contains(page, "60.13")) << page;
    EXPECT_FALSE(contains(page, "60.12")) << page;
    FormFields report = {{"Search", "1"}, {"ProjectID", "2"}, {"Material", "1"}};
    const auto [reportPage, reportFile] = post("admin", report, "admin_report\\.xls");
    EXPECT_TRUE(contains(reportFile, "\r\nMaterial\t60.26")) << reportFile;
}

TEST_F(EffortSheet, ReportStatesFollowTheStateChoice)
{
    // Project 1 is open (2), project 2 closed (3); 1 and any unknown choice list every state.
    const struct {
        const char* status;
        bool first, second;
    } cases[] = {{"-1", true, true}, {"1", true, true}, {"7", true, true}, {"2", true, false}, {"3", false, true},
                 {"0", false, false}};
    for (const auto& c : cases) {
        FormFields fields = {{"Search", "1"}, {"ProjectID", "1"}, {"ProjectID", "2"}, {"ProjectStatus", c.status}};
        const auto [page, file] = post("admin", fields, "admin_report\\.xls");
        EXPECT_EQ(contains(file, "Project\tWeb shop"), c.first) << c.status;
        EXPECT_EQ(contains(file, "Project\tSecond"), c.second) << c.status;
    }
}

TEST_F(EffortSheet, MaterialReportHeadsEveryPart)
{
    const auto [page, file] = post("admin", {{"GetMaterial", "1"}, {"ProjectID", "1"}}, "admin_reportmaterial\\.xls");
    const std::string header = "User\tDate\tSupplier\tArticle\tUnit\tQuantity\tPrice\tTotal\t\r\n";
    EXPECT_EQ(file, "\r\nWeb shop for Exempelkunden"
                    "\r\nDevelopment\r\nDevelopment\r\n" + header +
                    "member\t2025-03-10\tKontorsleverant\xF6ren AB\tCable\tm\t2.00\t 25.00\t50.00\r\n"
                    "\r\nDevelopment\r\nDevelopment\r\n" + header +
                    "leader\t2025-03-11\t\tTape\troll\t3.00\t 5.00\t15.00\r\n"
                    "\r\nMeeting\r\nMeeting\r\n" + header +
                    "member\t2025-03-12\t\tCoffee\tpkg\t1.00\t 4.50\t4.50\r\n")
        << page;
}

// The report lists the rows of the period only; a project that the project loader does not
// list (its state names no state row) has no title, but its material is listed all the same.
TEST_F(EffortSheet, MaterialReportKeepsToThePeriodAndListsAnUnlistedProjectsRows)
{
    db_.exec("UPDATE QZ_Project SET State = 99 WHERE ProjectID = 2;"
             "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity, Unit,"
             " Price, ArtID, RegDate, InvoiceStatus, Cost) VALUES (6, 2, 2, 1, 'leader', 0, 'Glue', 1, 'pcs', 2, 0,"
             " '2025-03-13', 0, 0);");
    const std::string header = "User\tDate\tSupplier\tArticle\tUnit\tQuantity\tPrice\tTotal\t\r\n";
    const struct {
        const char* name;
        FormFields fields;
        std::string file;
    } cases[] = {
        {"one day",
         {{"GetMaterial", "1"}, {"ProjectID", "1"}, {"DateFrom", "2025-03-11"}, {"DateTo", "2025-03-11"}},
         "\r\nWeb shop for Exempelkunden\r\nDevelopment\r\nDevelopment\r\n" + header +
             "leader\t2025-03-11\t\tTape\troll\t3.00\t 5.00\t15.00\r\n"},
        {"from a day",
         {{"GetMaterial", "1"}, {"ProjectID", "1"}, {"DateFrom", "2025-03-12"}},
         "\r\nWeb shop for Exempelkunden\r\nMeeting\r\nMeeting\r\n" + header +
             "member\t2025-03-12\t\tCoffee\tpkg\t1.00\t 4.50\t4.50\r\n"},
        {"unlisted project",
         {{"GetMaterial", "1"}, {"ProjectID", "2"}},
         "\r\nMeeting\r\nMeeting\r\n" + header + "leader\t2025-03-13\t\tGlue\tpcs\t1.00\t 2.00\t2.00\r\n"},
    };
    for (const auto& c : cases) {
        const auto [page, file] = post("admin", c.fields, "admin_reportmaterial\\.xls");
        EXPECT_EQ(file, c.file) << c.name;
        EXPECT_FALSE(contains(page, "Second")) << c.name;
    }
}

// A material row is listed only where its user (in both user tables), project, supplier,
// article and activity rows are there; a project whose leader row is gone has no title.
TEST_F(EffortSheet, MaterialReportListsOnlyRowsWhoseNamesAreThere)
{
    db_.exec("UPDATE QZ_Project SET ProjectLeader_UserName = 'gone' WHERE ProjectID = 2;"
             "INSERT INTO VOR_Users (UserName) VALUES ('half');"
             "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity, Unit,"
             " Price, ArtID, RegDate, InvoiceStatus, Cost) VALUES"
             " (6, 2, 2, 1, 'leader', 0, 'Glue', 1, 'pcs', 2, 0, '2025-03-13', 0, 0),"
             " (7, 2, 2, 1, 'ghost', 0, 'No user', 1, 'pcs', 2, 0, '2025-03-13', 0, 0),"
             " (8, 2, 2, 1, 'half', 0, 'Half a user', 1, 'pcs', 2, 0, '2025-03-13', 0, 0),"
             " (9, 2, 2, 1, 'leader', 999, 'No supplier', 1, 'pcs', 2, 0, '2025-03-13', 0, 0),"
             " (10, 2, 2, 1, 'leader', 0, 'No article', 1, 'pcs', 2, 999, '2025-03-13', 0, 0),"
             " (11, 2, 999, 1, 'leader', 0, 'No activity', 1, 'pcs', 2, 0, '2025-03-13', 0, 0),"
             " (12, 3, 2, 1, 'leader', 0, 'No project', 1, 'pcs', 2, 0, '2025-03-13', 0, 0);");
    const std::string header = "User\tDate\tSupplier\tArticle\tUnit\tQuantity\tPrice\tTotal\t\r\n";
    const auto [page, file] = post("admin", {{"GetMaterial", "1"}, {"ProjectID", "2"}}, "admin_reportmaterial\\.xls");
    EXPECT_EQ(file, "\r\nMeeting\r\nMeeting\r\n" + header + "leader\t2025-03-13\t\tGlue\tpcs\t1.00\t 2.00\t2.00\r\n")
        << page;
    const auto [none, noFile] = post("admin", {{"GetMaterial", "1"}, {"ProjectID", "3"}}, "admin_reportmaterial\\.xls");
    EXPECT_FALSE(contains(noFile, "No project")) << none;
}

// Requests that write no file: the search page with the refusal, or the page without rows.
TEST_F(EffortSheet, RefusedRequestsWriteNoFile)
{
    const struct {
        const char* name;
        const char* user;
        FormFields fields;
        std::string shows;
    } cases[] = {
        {"member report", "member", {{"Search", "1"}, {"ProjectID", "1"}}, kAccessText},
        {"member material", "member", {{"GetMaterial", "1"}, {"ProjectID", "1"}}, kAccessText},
        {"no such day", "leader", {{"Search", "1"}, {"ProjectID", "1"}, {"DateFrom", "2025-02-30"}}, kGivePeriod},
        {"no date", "leader", {{"GetMaterial", "1"}, {"ProjectID", "1"}, {"DateTo", "soon"}}, kGivePeriod},
    };
    for (const auto& c : cases) {
        const CgiResult r = env_.post("Time_EffortSheet", c.fields, env_.signIn(c.user));
        const std::string page = cgiBody(r.out);
        EXPECT_TRUE(contains(page, "id=\"ErrorMsg\">" + c.shows)) << c.name << "\n" << page;
        EXPECT_FALSE(changerequests::wroteDownload(env_.excelDir(), c.user, "%s_report.xls")) << c.name;
        EXPECT_FALSE(changerequests::wroteDownload(env_.excelDir(), c.user, "%s_reportmaterial.xls")) << c.name;
    }
}

TEST_F(EffortSheet, ProjectZeroHasNoSectionAndNoMaterial)
{
    const auto [report, reportFile] = post("leader", {{"Search", "1"}, {"ProjectID", "0"}}, "leader_report\\.xls");
    EXPECT_FALSE(contains(report, "class=\"project\"")) << report;
    EXPECT_EQ(reportFile, "");  // the file exists, empty: only the sections write to it
    EXPECT_TRUE(changerequests::wroteDownload(env_.excelDir(), "leader", "%s_report.xls"));
    const auto [material, file] = post("leader", {{"GetMaterial", "1"}, {"ProjectID", "-3"}}, "leader_reportmaterial\\.xls");
    EXPECT_TRUE(contains(material, "<tr><td>No material is registered.</td></tr>")) << material;
}

TEST_F(EffortSheet, TwoSessionsWriteToTheirOwnFolders)
{
    std::string folders[2];
    for (std::string& folder : folders) {
        const std::string page = cgiBody(env_.post("Time_EffortSheet", kReport, env_.signIn("admin")).out);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(page, m, std::regex("excelfiles/([0-9a-f]{32})/admin_report\\.xls"))) << page;
        folder = m[1].str();
        EXPECT_TRUE(testsupport::fileExists(env_.excelDir() + folder + "/admin_report.xls"));
    }
    EXPECT_NE(folders[0], folders[1]);
}

} // namespace
