// QZ_DbHealth run as the web server runs it: the check pass repairs what is certain, lists
// the rest in fix forms and stops where later stages would act on broken rows; the repair
// actions change one listed row each and never rows on invoices; the SQL error log is shown
// escaped and deleted; all of it for administrators alone.
#include "change_requests.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

using changerequests::databaseFingerprint;
using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kDone = "Done.";
const std::string kAccess =
    "You may not do this, or the request did not come from this application's own pages. Nothing was changed.";
const std::string kRefused = "The change was not saved";  // shared text 40012, its start
const std::string kDatabaseFailed = "A database error occurred and the change was not saved.";
const std::string kClean = "The check is done: the database is consistent.";
const std::string kIssuesLeft = "The check found faults that need a choice.";
const std::string kKeptOnInvoice = "Rows on invoice bases or invoices were not changed.";
const std::string kInvoicedNotice = "Rows on invoice bases or invoices: only invoicing changes them";
const std::string kInvoicedLeft = "Faults are left on rows of invoice bases or invoices";
const std::string kNotListed = "Nothing was changed for a row that is gone or no longer has the fault";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A material row of the demo's project 1, activity 1, part 2 (MKey given).
std::string materialRow(int mkey, const std::string& values = "")
{
    return "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity, Unit, Price,"
           " ArtID, RegDate, InvoiceStatus) VALUES (" +
           std::to_string(mkey) + ", 1, 1, 2, 'member', 1, 'Cable', 2, 'm', 12.5, 1, '2025-03-03', 0)" + values + ";";
}

// A second project of the demo's customer, type and leader.
const std::string kProjectTwo =
    "INSERT INTO QZ_Project (ProjectID, Project_Title, CustomerID, ProjectLeader_UserName, ResultUnit, ProjectType)"
    " VALUES (2, 'Two', 1, 'leader', '100', 1);";

// A time row of the member on 2025-03-10 at the place given; its RowID is 1000 + the place
// (above what the table's own numbering gives out in a test).
std::string timeRow(int dayPos, int minutes = 90, int invoiceStatus = 0, const std::string& user = "member")
{
    return "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, Comments,"
           " InvoiceStatus, RowID) VALUES ('" + user + "', " + std::to_string(dayPos) + ", '2025-03-10', " +
           std::to_string(minutes) + ", 1, 1, 2, 'row " + std::to_string(dayPos) + "', " +
           std::to_string(invoiceStatus) + ", " + std::to_string(1000 + dayPos) + ");";
}

class DbHealth : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    std::string check(const std::string& user = "admin")
    {
        const CgiResult r = env_.post("QZ_DbHealth", {{"Action", "checkDatabase"}}, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }
    std::string post(const FormFields& fields, const std::string& user = "admin")
    {
        const CgiResult r = env_.post("QZ_DbHealth", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

// ---- The pass ----------------------------------------------------------------------------

TEST_F(DbHealth, TheDemoIsCleanAndASecondRunChangesNothing)
{
    const std::string first = check();
    EXPECT_TRUE(contains(first, "setText('" + kClean + "')")) << first;
    EXPECT_FALSE(contains(first, "<form name=")) << first;
    EXPECT_TRUE(contains(first, "</BODY>\n</HTML>\n"));
    const std::string before = databaseFingerprint(db_);
    const std::string second = check();
    EXPECT_EQ(databaseFingerprint(db_), before);
    // Every table's change is 0; the rows end without a closing tag.
    EXPECT_EQ(count(second, "<td align=\"right\">0</td><tr") + count(second, "<td align=\"right\">0</td></table>"), 23)
        << second;
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(DbHealth, ADatabaseOfOnlyTheAdministratorEndsClean)
{
    db_.exec("DELETE FROM QZ_ProjectContacts; DELETE FROM QZ_PlannedTime; DELETE FROM QZ_Project_Phase_Part_Members;"
             " DELETE FROM QZ_Project_Phase_Members; DELETE FROM QZ_Project_Phase_Part; DELETE FROM QZ_Project_Phase;"
             " DELETE FROM QZ_Project_Members; DELETE FROM QZ_Project; DELETE FROM QZ_Customer_Contacts;"
             " DELETE FROM QZ_Customers; DELETE FROM QZ_Deliverer_Contacts; DELETE FROM QZ_UserCalendar;"
             " DELETE FROM QZ_UserHolidays; DELETE FROM QZ_DefaultTimes; DELETE FROM QZ_MonthSheet;"
             " DELETE FROM QZ_Users WHERE UserName <> 'admin'; DELETE FROM VOR_Users WHERE UserName <> 'admin';");
    const std::string page = check();
    EXPECT_TRUE(contains(page, "setText('" + kClean + "')")) << page;
    EXPECT_FALSE(contains(page, "checkDatabase()")) << page;
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(DbHealth, EachFaultGetsItsRepairFormOrStop)
{
    struct Case {
        const char* what;
        std::string fixture;
        const char* query;     // what the repair leaves; empty: nothing to read
        const char* expected;
        std::vector<std::string> shown;     // in the page
        std::vector<std::string> notShown;  // not in the page
    };
    const Case cases[] = {
        {"unknown state", "UPDATE QZ_Project SET State = 9", "SELECT State FROM QZ_Project", "2", {kClean}, {}},
        {"no payments", "UPDATE QZ_Project SET NoOfPayments = 0", "SELECT NoOfPayments FROM QZ_Project", "1", {kClean}, {}},
        {"known price type stays", "UPDATE QZ_Project SET PriceType = 5", "SELECT PriceType FROM QZ_Project", "5", {}, {}},
        {"unknown price type", "UPDATE QZ_Project SET PriceType = 77", "SELECT PriceType FROM QZ_Project", "0", {}, {}},
        {"a project with every value fault at once gets every repair",
         kProjectTwo + "UPDATE QZ_Project SET State = 9, PriceType = 77, CostType = 55, NoOfPayments = 0,"
                       " ProjectGroup = 5, DescLanguage = 'XX' WHERE ProjectID = 2;"
                       " UPDATE QZ_Project SET PriceType = 5 WHERE ProjectID = 1",
         "SELECT string_agg(State || '/' || PriceType || '/' || CostType || '/' || NoOfPayments || '/' || ProjectGroup"
         " || '/' || DescLanguage, ',' ORDER BY ProjectID) FROM QZ_Project",
         "2/5/4/1/1/UK,2/0/0/1/1/UK", {kClean}, {}},
        {"an invoice head with every value fault at once gets every repair, a sound one keeps its values",
         "INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, LanguageID, PriceType, CountryGroup, CreatedBy,"
         " ProjectID) VALUES (1, 1, 'XX', 77, 99, 'gone', 99), (2, 1, 'UK', 5, 0, 'leader', 1);"
         " ALTER TABLE QZ_Invoice_Header ALTER COLUMN ListFormat DROP NOT NULL;"
         " UPDATE QZ_Invoice_Header SET ListFormat = NULL WHERE InvoiceNumber = 1;"
         " UPDATE QZ_Invoice_Header SET ListFormat = 7 WHERE InvoiceNumber = 2",
         "SELECT string_agg(LanguageID || '/' || PriceType || '/' || CountryGroup || '/' || CreatedBy || '/' || ProjectID"
         " || '/' || ListFormat, ',' ORDER BY InvoiceNumber) FROM QZ_Invoice_Header",
         "UK/0/0/admin/0/63,UK/5/0/leader/1/7", {kClean}, {}},
        {"role 0 stops after the users",
         "UPDATE QZ_Users SET User_Role = 0 WHERE UserName = 'member'",
         "SELECT User_Role FROM QZ_Users WHERE UserName = 'member'", "0",
         {"<form name=\"updateUserRoles\"", "name=\"UserName\" value=\"member\"", kIssuesLeft, "onClick=\"checkDatabase()\""},
         {"setText('Checking projects...')"}},
        {"a member leads a project",
         "UPDATE QZ_Project SET ProjectLeader_UserName = 'member'", "", "",
         {"<form name=\"updateProjectLeaders\"", "<option value=\"admin\" selected>"}, {}},
        {"material of a deleted project",
         "INSERT INTO QZ_Project (ProjectID, Project_Title) VALUES (7, 'Seven');"
         " INSERT INTO QZ_Project_Phase_Part (ProjectID, PhaseID, PartID) VALUES (7, 1, 2), (7, 3, 3);" +
             materialRow(1) + materialRow(2) + " UPDATE TIME_Extra SET ProjectID = 99; UPDATE TIME_Extra SET PhaseID = 3,"
             " PartID = 3 WHERE MKey = 2; UPDATE TIME_Extra SET PartID = 9 WHERE MKey = 1;",
         "SELECT string_agg(ProjectID::text, ',' ORDER BY MKey) FROM TIME_Extra", "99,99",
         {"<form name=\"updateExtraProjectID\"", "2025-03-03 member Network cable", "&nbsp;25.00",
          "<option value=\"7\" selected>"},
         {"setText('Checking time rows...')", kClean}},
        {"a calendar day of 0", "UPDATE QZ_UserCalendar SET WorkingTime = 0 WHERE RegDate = (SELECT MIN(RegDate) FROM"
                                " QZ_UserCalendar) AND UserName = 'member'",
         "SELECT count(*) FROM QZ_UserCalendar WHERE WorkingTime = 0", "0", {kClean}, {}},
        {"calendar days of a gone user go, as days of 0 or no time do; a user's other days stay",
         "ALTER TABLE QZ_UserCalendar ALTER COLUMN WorkingTime DROP NOT NULL;"
         " INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES ('2025-03-10', 'gone', 480),"
         " ('2025-03-11', 'gone', 0), ('2025-03-10', 'member', 0), ('2025-03-11', 'member', 480),"
         " ('2025-03-12', 'member', NULL), ('2025-03-12', 'leader', 1)",
         "SELECT string_agg(UserName || ' ' || RegDate, ',' ORDER BY UserName, RegDate) FROM QZ_UserCalendar"
         " WHERE RegDate IN ('2025-03-10', '2025-03-11', '2025-03-12')",
         "leader 2025-03-12,member 2025-03-11", {kClean}, {}},
        {"plans of a gone user or a gone project go",
         "INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime) VALUES"
         " ('2025-03-10', 'gone', 1, 1, 2, 60), ('2025-03-11', 'member', 99, 1, 2, 60),"
         " ('2025-03-12', 'member', 1, 1, 2, 60)",
         "SELECT string_agg(UserName || ' ' || ProjectID || ' ' || RegDate, ',') FROM QZ_PlannedTime"
         " WHERE RegDate BETWEEN '2025-03-10' AND '2025-03-12'",
         "member 1 2025-03-12", {kClean}, {}},
        {"material NULLs where the columns let them in",
         "ALTER TABLE TIME_Extra ALTER COLUMN Article DROP NOT NULL, ALTER COLUMN Quantity DROP NOT NULL,"
         " ALTER COLUMN Unit DROP NOT NULL;" + materialRow(1) + materialRow(2) +
             "UPDATE TIME_Extra SET Article = NULL, Unit = NULL WHERE MKey = 1;"
             " UPDATE TIME_Extra SET Quantity = NULL WHERE MKey = 2;",
         "SELECT string_agg(Article || '/' || Quantity || '/' || Unit, ',' ORDER BY MKey) FROM TIME_Extra",
         "/2/,Cable/0/m", {kClean}, {}},
        {"holidays: the company's stay, a deleted group's go",
         "INSERT INTO QZ_UserHolidays (UserHolidayID, UserGroupID, UserName) VALUES (2, -1, 'X'), (3, 8, 'X'),"
         " (4, 0, 'gone')",
         "SELECT string_agg(UserHolidayID::text, ',' ORDER BY UserHolidayID) FROM QZ_UserHolidays", "1,2", {kClean}, {}},
        {"material takes its article's supplier",
         "INSERT INTO QZ_Deliverers (DelivID, DelivName) VALUES (4, 'Four'); UPDATE QZ_ArticlesAndServices SET"
         " DelivID = 4 WHERE ArtID = 1;" + materialRow(1) + materialRow(2) +
             "UPDATE TIME_Extra SET DelivID = 55; UPDATE TIME_Extra SET InvoiceStatus = 3 WHERE MKey = 2;",
         "SELECT string_agg(DelivID::text, ',' ORDER BY MKey) FROM TIME_Extra", "4,55", {kClean}, {}},
        {"time rows on invoices are listed without a form, do not stop the pass and are faults left",
         timeRow(1, 90, 3) + "UPDATE TIME_TimeTable SET PhaseID = 99;",
         "SELECT PhaseID FROM TIME_TimeTable", "99",
         {kInvoicedNotice, "2025-03-10 member row 1", ">1.50<", "setText('Checking customer contacts...')", kInvoicedLeft},
         {"<form name=\"updateTimeTableActivities\"", kClean}},
        {"material on invoices is a fault left too",
         materialRow(1) + "UPDATE TIME_Extra SET PhaseID = 99, InvoiceStatus = 5;",
         "SELECT PhaseID FROM TIME_Extra", "99", {kInvoicedNotice, kInvoicedLeft}, {kClean}},
        {"a time row of a lost activity stops the pass", timeRow(1) + "UPDATE TIME_TimeTable SET PhaseID = 99;",
         "SELECT PhaseID FROM TIME_TimeTable", "99",
         {"<form name=\"updateTimeTableActivities\"", "&nbsp;1.50", "name=\"UserName\" value=\"member\"",
          "name=\"RowID\" value=\"1001\""},
         {"setText('Checking customer contacts...')"}},
        // The keys of the time rows are checked one distinct key at a time: a lost key below,
        // between or beside known ones is found, and so is a missing one.
        {"time rows of a missing or lost activity among known ones are listed",
         "ALTER TABLE TIME_TimeTable ALTER COLUMN PhaseID DROP NOT NULL;" + timeRow(1) + timeRow(2) + timeRow(3) +
             timeRow(4) + "UPDATE TIME_TimeTable SET PhaseID = NULL WHERE DayPos = 2;"
             " UPDATE TIME_TimeTable SET PhaseID = 0 WHERE DayPos = 3; UPDATE TIME_TimeTable SET PhaseID = 3 WHERE"
             " DayPos = 4;",
         "SELECT string_agg(COALESCE(PhaseID::text, 'null'), ',' ORDER BY DayPos) FROM TIME_TimeTable", "1,null,0,3",
         {"<form name=\"updateTimeTableActivities\"", "name=\"RowID\" value=\"1002\"",
          "name=\"RowID\" value=\"1003\""},
         {"name=\"RowID\" value=\"1001\"", "name=\"RowID\" value=\"1004\"",
          "setText('Checking customer contacts...')"}},
        {"a time row of a deleted user between known ones is listed",
         timeRow(1, 30, 0, "admin") + timeRow(2, 60, 0, "gone") + timeRow(3),
         "SELECT string_agg(UserName, ',' ORDER BY DayPos) FROM TIME_TimeTable", "admin,gone,member",
         {"<form name=\"updateTimeTableUserName\"", "name=\"OldUserName\" value=\"gone\""},
         {"name=\"OldUserName\" value=\"admin\"", "name=\"OldUserName\" value=\"member\"",
          "setText('Checking customer contacts...')"}},
        {"a default week regrouped, the group's own stays",
         "INSERT INTO QZ_UserGroups (UserGroupID, SE, UK) VALUES (5, 'Fem', 'Five'); UPDATE QZ_Users SET UserGroupID = 5"
         " WHERE UserName = 'member'",
         "SELECT string_agg(UserGroupID || UserName, ',' ORDER BY UserName, UserGroupID) FROM QZ_DefaultTimes",
         "-1X,0X,0admin,0leader,5member", {kClean}, {}},
        {"a report of a deleted user goes to admin", "UPDATE QZ_MonthSheet SET ReportOwner = 'gone' WHERE ReportID = 2",
         "SELECT ReportOwner FROM QZ_MonthSheet WHERE ReportID = 2", "admin", {}, {}},
        // NULLs of several columns of one table are mended together: each NULL becomes 0, and
        // the values beside it stay.
        {"NULLs of a stage's user columns, values beside them kept",
         "ALTER TABLE QZ_Users ALTER COLUMN CostPerHour DROP NOT NULL, ALTER COLUMN TimeFormat DROP NOT NULL,"
         " ALTER COLUMN User_Rights DROP NOT NULL; UPDATE QZ_Users SET CostPerHour = NULL, TimeFormat = NULL"
         " WHERE UserName = 'member'; UPDATE QZ_Users SET User_Rights = NULL WHERE UserName = 'leader'",
         "SELECT string_agg(UserName || ':' || CostPerHour || '/' || TimeFormat || '/' || User_Rights, ','"
         " ORDER BY UserName) FROM QZ_Users",
         "admin:400/1/0,leader:380/1/0,member:0/0/0", {kClean}, {}},
        {"NULLs of time rows, values beside them kept",
         "ALTER TABLE TIME_TimeTable ALTER COLUMN ExportStatus DROP NOT NULL, ALTER COLUMN InvoiceNumber DROP NOT NULL;" +
             timeRow(1) + timeRow(2) + timeRow(3) + timeRow(4) +
             "UPDATE TIME_TimeTable SET ExportStatus = NULL, InvoiceNumber = 5 WHERE DayPos = 1;"
             " UPDATE TIME_TimeTable SET ExportStatus = 2, InvoiceNumber = NULL WHERE DayPos = 2;"
             " UPDATE TIME_TimeTable SET ExportStatus = NULL, InvoiceNumber = NULL WHERE DayPos = 3;"
             " UPDATE TIME_TimeTable SET ExportStatus = 3, InvoiceNumber = 4 WHERE DayPos = 4;",
         "SELECT string_agg(ExportStatus || '/' || InvoiceNumber, ',' ORDER BY DayPos) FROM TIME_TimeTable",
         "0/5,2/0,0/0,3/4", {kClean}, {}},
        {"NULLs of invoice heads, values beside them kept",
         "ALTER TABLE QZ_Invoice_Header ALTER COLUMN VAT DROP NOT NULL, ALTER COLUMN OverdueInterest DROP NOT NULL,"
         " ALTER COLUMN PaymentTotal DROP NOT NULL; ALTER TABLE QZ_InvoiceBase_Header ALTER COLUMN VAT DROP NOT NULL;"
         " INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, VAT, OverdueInterest, PaymentTotal)"
         " VALUES (1, 1, NULL, 4, 5), (2, 1, 3, NULL, NULL);"
         " INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID, VAT, InvoiceTotal) VALUES (1, 1, NULL, 7)",
         "SELECT string_agg(VAT || '/' || OverdueInterest || '/' || PaymentTotal, ',' ORDER BY InvoiceNumber) FROM"
         " QZ_Invoice_Header UNION ALL SELECT VAT || '/' || InvoiceTotal FROM QZ_InvoiceBase_Header",
         "0/4/5,3/0/0\n0/7", {kClean}, {}},
        // A missing key (NULL) is as lost as an unknown one; rows on invoices keep theirs.
        {"time types: unknown or missing become 0 on open rows",
         "ALTER TABLE TIME_TimeTable ALTER COLUMN TimeTypeID DROP NOT NULL, ALTER COLUMN InvoiceStatus DROP NOT NULL;" +
             timeRow(1) + timeRow(2, 90, 3) + timeRow(3) + timeRow(4) + timeRow(5) + timeRow(6, 90, 7) +
             "UPDATE TIME_TimeTable SET TimeTypeID = 9 WHERE DayPos IN (1, 2, 6);"
             " UPDATE TIME_TimeTable SET TimeTypeID = NULL WHERE DayPos = 3;"
             " UPDATE TIME_TimeTable SET TimeTypeID = 2 WHERE DayPos = 4;"
             " UPDATE TIME_TimeTable SET TimeTypeID = 9, InvoiceStatus = NULL WHERE DayPos = 5;",
         "SELECT string_agg(COALESCE(TimeTypeID::text, 'null') || '/' || InvoiceStatus, ',' ORDER BY DayPos) FROM"
         " TIME_TimeTable",
         "0/0,9/3,0/0,2/0,0/0,0/7", {kClean}, {}},
        {"material articles: unknown or missing become 0 on open rows",
         "ALTER TABLE TIME_Extra ALTER COLUMN ArtID DROP NOT NULL;" + materialRow(1) + materialRow(2) + materialRow(3) +
             materialRow(4) +
             "UPDATE TIME_Extra SET ArtID = 99 WHERE MKey IN (1, 3); UPDATE TIME_Extra SET ArtID = NULL WHERE MKey = 2;"
             " UPDATE TIME_Extra SET InvoiceStatus = 4 WHERE MKey = 3; UPDATE TIME_Extra SET ArtID = 2 WHERE MKey = 4;",
         "SELECT string_agg(ArtID::text, ',' ORDER BY MKey) FROM TIME_Extra", "0,0,99,2", {kClean}, {}},
        {"material without a supplier takes its article's",
         "ALTER TABLE TIME_Extra ALTER COLUMN DelivID DROP NOT NULL; INSERT INTO QZ_Deliverers (DelivID, DelivName)"
         " VALUES (4, 'Four'); UPDATE QZ_ArticlesAndServices SET DelivID = 4 WHERE ArtID = 1;" +
             materialRow(1) + materialRow(2) + "UPDATE TIME_Extra SET DelivID = NULL;"
             " UPDATE TIME_Extra SET InvoiceStatus = 6 WHERE MKey = 2;",
         "SELECT string_agg(COALESCE(DelivID::text, 'null'), ',' ORDER BY MKey) FROM TIME_Extra", "4,null", {kClean},
         {}},
        {"material without a user is listed",
         materialRow(1) + materialRow(2) + "UPDATE TIME_Extra SET UserName = NULL WHERE MKey = 2;",
         "SELECT string_agg(COALESCE(UserName, 'null'), ',' ORDER BY MKey) FROM TIME_Extra", "member,null",
         {"<form name=\"updateTimeExtraUserName\"", "name=\"MKey\" value=\"2\""},
         {"name=\"MKey\" value=\"1\"", "setText('Checking time rows...')"}},
        {"invoice head without list format and with a lost language",
         "INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, LanguageID) VALUES (1, 1, 'XX');"
         " ALTER TABLE QZ_Invoice_Header ALTER COLUMN ListFormat DROP NOT NULL;"
         " UPDATE QZ_Invoice_Header SET ListFormat = NULL",
         "SELECT ListFormat || LanguageID FROM QZ_Invoice_Header", "63UK", {kClean}, {}},
    };
    for (const Case& c : cases) {
        TestDatabase db;
        ProgramEnv env(db);
        db.exec(c.fixture);
        const std::string page = cgiBody(env.post("QZ_DbHealth", {{"Action", "checkDatabase"}}, env.signIn("admin")).out);
        if (*c.query) {
            EXPECT_EQ(db.query(c.query), c.expected) << c.what;
        }
        for (const std::string& s : c.shown) EXPECT_TRUE(contains(page, s)) << c.what << ": " << s << "\n" << page;
        for (const std::string& s : c.notShown) EXPECT_FALSE(contains(page, s)) << c.what << ": " << s;
        EXPECT_EQ(env.sqlLog(), "") << c.what;
    }
}

// A state out of range becomes 0, but the pass never deactivates the last administrators
// that way: they still sign in with it.
TEST_F(DbHealth, TheStateRepairLeavesAnAdministrator)
{
    db_.exec("UPDATE QZ_Users SET Active_Status = 2 WHERE UserName IN ('admin', 'member')");
    check();
    EXPECT_EQ(db_.query("SELECT string_agg(UserName || Active_Status, ',' ORDER BY UserName) FROM QZ_Users"),
              "admin2,leader1,member0");
    // With another active administrator the repair stands whole.
    db_.exec("UPDATE QZ_Users SET User_Role = 1 WHERE UserName = 'leader'");
    check();
    EXPECT_EQ(db_.query("SELECT string_agg(UserName || Active_Status, ',' ORDER BY UserName) FROM QZ_Users"),
              "admin0,leader1,member0");
}

// The link of a moved contact goes, even while a project has no customer (a pair test by
// numbers would keep every link then).
TEST_F(DbHealth, AMovedContactsLinkGoesWhileAProjectLacksItsCustomer)
{
    // Project 3's customer 3 is gone; its contact is moved to customer 2.
    db_.exec("INSERT INTO QZ_Customers (CustomerID, Company) VALUES (2, 'Two');"
             " INSERT INTO QZ_Customer_Contacts (CustomerID, ContactID, LName) VALUES (3, 2, 'Second');"
             " INSERT INTO QZ_Project (ProjectID, Project_Title, CustomerID, ProjectLeader_UserName, ResultUnit)"
             " VALUES (2, 'No customer', 0, 'leader', '100'), (3, 'Lost customer', 3, 'leader', '100');"
             " INSERT INTO QZ_ProjectContacts (ProjectID, CustomerID, ContactID) VALUES (3, 3, 2);");
    post({{"Action", "updateCustomerContacts"}, {"ContactID", "2"}, {"OldCustomerID", "3"}, {"NewCustomerID", "2"}});
    EXPECT_EQ(db_.query("SELECT CustomerID || '/' || ContactID FROM QZ_Customer_Contacts WHERE LName = 'Second'"), "2/1");
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_ProjectContacts"), "2");  // the move leaves the link
    const std::string page = check();
    EXPECT_TRUE(contains(page, "<form name=\"updateProjectCustomers\"")) << page;
    EXPECT_EQ(db_.query("SELECT string_agg(ProjectID || '/' || CustomerID || '/' || ContactID, ',') FROM QZ_ProjectContacts"),
              "1/1/1");
}

// The summary lists every table in its order with its rows after the pass and what the pass
// changed; rows that it deletes show as a negative change. A pass whose repairs only rewrite
// rows shows every table's rows unchanged.
TEST_F(DbHealth, TheSummaryCountsEveryTableAfterThePass)
{
    struct Case {
        const char* what;
        std::string fixture;
        int holidaysRemoved;
        int lastProjectsRemoved;
        int calendarRemoved;
        const char* query;  // what the repairs left
        const char* expected;
    };
    const Case cases[] = {
        {"rows deleted",
         "INSERT INTO QZ_UserHolidays (UserHolidayID, UserGroupID, UserName) VALUES (2, 0, 'gone'), (3, 8, 'X');"
         " INSERT INTO QZ_LastProjects (UserName, ProjectID) VALUES ('member', 1), ('member', 99);" +
             timeRow(1) + timeRow(2),
         2, 1, 0, "SELECT string_agg(UserHolidayID::text, ',') FROM QZ_UserHolidays", "1"},
        // The calendar's days go in two deletes, of days without time and of gone users' days:
        // either alone changes the counts.
        {"calendar days without time deleted",
         "INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES ('2025-03-10', 'member', 0),"
         " ('2025-03-11', 'member', 480);" + timeRow(1) + timeRow(2),
         0, 0, 1, "SELECT string_agg(RegDate::text, ',') FROM QZ_UserCalendar WHERE RegDate BETWEEN '2025-03-10'"
         " AND '2025-03-11'",
         "2025-03-11"},
        {"calendar days of a gone user deleted",
         "INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES ('2025-03-10', 'gone', 480),"
         " ('2025-03-11', 'gone', 480), ('2025-03-11', 'member', 480);" + timeRow(1) + timeRow(2),
         0, 0, 2, "SELECT string_agg(RegDate::text, ',') FROM QZ_UserCalendar WHERE RegDate BETWEEN '2025-03-10'"
         " AND '2025-03-11'",
         "2025-03-11"},
        {"rows rewritten only",
         "UPDATE QZ_Project SET State = 9, NoOfPayments = 0;" + timeRow(1) + timeRow(2) +
             "UPDATE TIME_TimeTable SET TimeTypeID = 9;",
         0, 0, 0, "SELECT string_agg(DISTINCT State || '/' || NoOfPayments, ',') FROM QZ_Project UNION ALL"
               " SELECT string_agg(DISTINCT TimeTypeID::text, ',') FROM TIME_TimeTable",
         "2/1\n0"},
    };
    const char* tables[] = {
        "TIME_TimeTable", "TIME_Extra", "TIME_Activity", "QZ_PlannedTime", "QZ_ArticlesAndServices", "QZ_Customers",
        "QZ_Customer_Contacts", "QZ_Deliverers", "QZ_Deliverer_Contacts", "QZ_Holidays", "QZ_ResultUnit", "QZ_TimeTypes",
        "QZ_Users", "QZ_UserGroups", "QZ_UserCalendar", "QZ_UserHolidays", "QZ_DefaultTimes", "QZ_Invoice_Header",
        "QZ_Invoice_Line", "QZ_InvoiceBase_Header", "QZ_InvoiceBase_Line", "QZ_LastProjects", "QZ_ProjectContacts",
    };
    const std::regex row("<td>([A-Za-z_]+)</td><td>[^<]*</td><td align=\"right\">(-?[0-9]+)</td><td "
                         "align=\"right\">(-?[0-9]+)</td>");
    for (const Case& c : cases) {
        TestDatabase db;
        ProgramEnv env(db);
        db.exec(c.fixture);
        const std::string page = cgiBody(env.post("QZ_DbHealth", {{"Action", "checkDatabase"}}, env.signIn("admin")).out);
        std::vector<std::string> found;
        for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator(); ++it) {
            const std::string table = (*it)[1].str();
            found.push_back(table);
            EXPECT_EQ((*it)[2].str(), db.query("SELECT count(*) FROM " + table)) << c.what << ": " << table;
            const int change = table == "QZ_UserHolidays" ? -c.holidaysRemoved
                               : table == "QZ_LastProjects" ? -c.lastProjectsRemoved
                               : table == "QZ_UserCalendar" ? -c.calendarRemoved
                                                            : 0;
            EXPECT_EQ((*it)[3].str(), std::to_string(change)) << c.what << ": " << table;
        }
        EXPECT_EQ(found, std::vector<std::string>(std::begin(tables), std::end(tables))) << c.what;
        EXPECT_EQ(db.query("SELECT count(*) FROM TIME_TimeTable"), "2") << c.what;
        EXPECT_EQ(db.query(c.query), c.expected) << c.what;
        EXPECT_EQ(env.sqlLog(), "") << c.what;
    }
}

// ---- Repair actions ------------------------------------------------------------------------

TEST_F(DbHealth, RepairActions)
{
    struct Case {
        const char* what;
        std::string fixture;
        FormFields fields;
        const char* query;
        const char* expected;
        const std::string& message;
        int logRecords;
    };
    const Case cases[] = {
        {"roles: the second row fails and stops",
         "UPDATE QZ_Users SET User_Role = 0 WHERE UserName IN ('leader', 'member')",
         {{"Action", "updateUserRoles"}, {"UserName", "leader"}, {"UserName", "member"}, {"UserRole", "2"},
          {"UserRole", "x"}},
         "SELECT string_agg(User_Role::text, ',' ORDER BY UserName) FROM QZ_Users", "1,2,0", kRefused, 1},
        {"a role carrying SQL changes nothing", "",
         {{"Action", "updateUserRoles"}, {"UserName", "member"}, {"UserRole", "1 OR 1=1"}},
         "SELECT string_agg(User_Role::text, ',' ORDER BY UserName) FROM QZ_Users", "1,2,3", kRefused, 1},
        {"a user name carrying SQL matches nobody", "",
         {{"Action", "updateUserRoles"}, {"UserName", "x' OR 'a'='a"}, {"UserRole", "1"}},
         "SELECT string_agg(User_Role::text, ',' ORDER BY UserName) FROM QZ_Users", "1,2,3", kNotListed, 0},
        {"a shorter second list writes nothing", "",
         {{"Action", "updateUserGroups"}, {"UserName", "leader"}, {"UserName", "member"}, {"UserGroup", "0"}},
         "SELECT count(*) FROM QZ_Users WHERE UserGroupID <> 0", "0", kRefused, 0},
        {"activities: the failing row is counted, the others written",
         materialRow(1) + materialRow(2) + materialRow(3) + "UPDATE TIME_Extra SET PhaseID = 99;",
         {{"Action", "updateTimeExtraActivities"}, {"MKey", "1"}, {"MKey", "2"}, {"MKey", "3"}, {"ActivityID", "2"},
          {"ActivityID", "x"}, {"ActivityID", "2"}},
         "SELECT string_agg(PhaseID::text, ',' ORDER BY MKey) FROM TIME_Extra", "2,99,2", kRefused, 1},
        // The first row's name is no user: that row fails, and the last one decides the end.
        {"material users: only the last row decides", materialRow(1) + materialRow(2) + "UPDATE TIME_Extra SET UserName = 'gone';",
         {{"Action", "updateTimeExtraUserName"}, {"MKey", "1"}, {"MKey", "2"},
          {"UserName", "a name far too long for the column"}, {"UserName", "leader"}},
         "SELECT string_agg(UserName, ',' ORDER BY MKey) FROM TIME_Extra", "gone,leader", kDone, 1},
        {"a time row on an invoice stays", timeRow(1, 60, 4) + timeRow(2) + "UPDATE TIME_TimeTable SET ProjectID = 99;",
         {{"Action", "updateTimeTableProjectID"}, {"ProjectID", "1"}, {"ProjectID", "1"}, {"UserName", "member"},
          {"UserName", "member"}, {"RowID", "1001"}, {"RowID", "1002"}},
         "SELECT string_agg(ProjectID::text, ',' ORDER BY DayPos) FROM TIME_TimeTable", "99,1", kKeptOnInvoice, 0},
        {"a malformed RowID fails its row", timeRow(1) + "UPDATE TIME_TimeTable SET PhaseID = 99;",
         {{"Action", "updateTimeTableActivities"}, {"ActivityID", "2"}, {"UserName", "member"}, {"RowID", "1001 OR 1=1"}},
         "SELECT PhaseID FROM TIME_TimeTable", "99", kRefused, 1},
        {"a user move takes the next place of the new user", timeRow(1, 90, 0, "gone") + timeRow(1, 60, 0, "leader"),
         {{"Action", "updateTimeTableUserName"}, {"OldUserName", "gone"}, {"NewUserName", "leader"}, {"RowID", "1001"}},
         "SELECT string_agg(UserName || DayPos, ',' ORDER BY UserName, DayPos) FROM TIME_TimeTable", "leader1,leader2",
         kDone, 0},
        {"a user who exists is not moved", timeRow(1),
         {{"Action", "updateTimeTableUserName"}, {"OldUserName", "member"}, {"NewUserName", "leader"}, {"RowID", "1001"}},
         "SELECT UserName FROM TIME_TimeTable", "member", kNotListed, 0},
        // Invoice heads: only a head whose customer is gone, and only to a customer that exists.
        {"an invoice with its customer keeps it", "INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, InvoiceStatus)"
                                                  " VALUES (1, 1, 6)",
         {{"Action", "updateInvoiceCustomers"}, {"InvoiceNumber", "1"}, {"CustomerID", "1"}},
         "SELECT CustomerID FROM QZ_Invoice_Header", "1", kNotListed, 0},
        {"no invoice gets a customer that does not exist",
         "INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, InvoiceStatus) VALUES (1, 1, 6), (2, 7, 1)",
         {{"Action", "updateInvoiceCustomers"}, {"InvoiceNumber", "1"}, {"CustomerID", "9"}},
         "SELECT string_agg(CustomerID::text, ',' ORDER BY InvoiceNumber) FROM QZ_Invoice_Header", "1,7", kRefused, 1},
        {"an invoice whose customer is gone gets the chosen one",
         "INSERT INTO QZ_Customers (CustomerID, Company) VALUES (2, 'Two');"
         " INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID) VALUES (1, 1), (2, 7)",
         {{"Action", "updateInvoiceCustomers"}, {"InvoiceNumber", "2"}, {"CustomerID", "2"}},
         "SELECT string_agg(CustomerID::text, ',' ORDER BY InvoiceNumber) FROM QZ_Invoice_Header", "1,2", kDone, 0},
        {"an invoice base likewise",
         "INSERT INTO QZ_Customers (CustomerID, Company) VALUES (2, 'Two');"
         " INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID) VALUES (1, 1), (2, 7), (3, 8)",
         {{"Action", "updateInvoiceBaseCustomers"}, {"InvoiceBaseNumber", "1"}, {"InvoiceBaseNumber", "2"},
          {"CustomerID", "2"}, {"CustomerID", "2"}},
         "SELECT string_agg(CustomerID::text, ',' ORDER BY InvoiceBaseNumber) FROM QZ_InvoiceBase_Header", "1,2,8",
         kNotListed, 0},
        {"contacts: moved to the next number, deleted, or left on the empty choice",
         "INSERT INTO QZ_Customers (CustomerID, Company) VALUES (9, 'Nine');"
         " INSERT INTO QZ_Customer_Contacts (CustomerID, ContactID, LName) VALUES (7, 4, 'Moved'), (7, 5, 'Deleted'),"
         " (7, 6, 'Left'), (9, 1, 'a'), (9, 2, 'b'), (9, 3, 'c')",
         {{"Action", "updateCustomerContacts"}, {"ContactID", "4"}, {"ContactID", "5"}, {"ContactID", "6"},
          {"OldCustomerID", "7"}, {"OldCustomerID", "7"}, {"OldCustomerID", "7"}, {"NewCustomerID", "9"},
          {"NewCustomerID", "-1"}, {"NewCustomerID", ""}},
         "SELECT string_agg(LName || CustomerID || '/' || ContactID, ',' ORDER BY LName) FROM QZ_Customer_Contacts"
         " WHERE CustomerID <> 1",
         "Left7/6,Moved9/4,a9/1,b9/2,c9/3", kDone, 0},
        {"a supplier contact moved to a supplier without contacts gets number 1",
         "INSERT INTO QZ_Deliverer_Contacts (DelivID, ContactID, LName) VALUES (8, 3, 'Lost');"
         " INSERT INTO QZ_Deliverers (DelivID, DelivName) VALUES (2, 'Two')",
         {{"Action", "updateDelivererContacts"}, {"ContactID", "3"}, {"OldDelivID", "8"}, {"NewDelivID", "2"}},
         "SELECT DelivID || '/' || ContactID FROM QZ_Deliverer_Contacts WHERE LName = 'Lost'", "2/1", kDone, 0},
    };
    for (const Case& c : cases) {
        TestDatabase db;
        ProgramEnv env(db);
        if (!c.fixture.empty()) db.exec(c.fixture);
        const std::string page = cgiBody(env.post("QZ_DbHealth", c.fields, env.signIn("admin")).out);
        EXPECT_EQ(db.query(c.query), c.expected) << c.what;
        EXPECT_TRUE(contains(page, c.message)) << c.what << "\n" << page;
        EXPECT_EQ(count(env.sqlLog(), "line:"), c.logRecords) << c.what << "\n" << env.sqlLog();
    }
}

// Every repair action against a healthy row (as a forged or stale form would name it: the
// row keeps what it has, the page says the row is not listed), against its faulty row with
// a value that exists nowhere (refused, nothing changes), and with a value that exists (the
// row is mended). The healthy rows include the company's only administrator and a contact
// of an existing customer, which a form could once demote and delete.
TEST_F(DbHealth, EveryRepairChangesOnlyAFaultyRowAndOnlyToAValueThatExists)
{
    struct Case {
        const char* action;
        std::string fixture;
        FormFields healthy, missingValue, repaired;
        const char* query;
        const char* expected;
    };
    const std::string customerTwo = "INSERT INTO QZ_Customers (CustomerID, Company) VALUES (2, 'Two');";
    const std::string unitTwo = "INSERT INTO QZ_ResultUnit (ResultUnit, SE, UK) VALUES ('200', 'Tv\xE5', 'Two');";
    const std::string lostMaterial = materialRow(1) + materialRow(2) + kProjectTwo;
    const std::string lostTime = timeRow(1) + timeRow(2) + kProjectTwo;
    const Case cases[] = {
        {"updateUserRoles", "UPDATE QZ_Users SET User_Role = 0 WHERE UserName = 'member';",
         {{"UserName", "admin"}, {"UserRole", "2"}}, {{"UserName", "member"}, {"UserRole", "7"}},
         {{"UserName", "member"}, {"UserRole", "2"}}, "SELECT User_Role FROM QZ_Users WHERE UserName = 'member'", "2"},
        {"updateUserGroups",
         "INSERT INTO QZ_UserGroups (UserGroupID, SE, UK) VALUES (5, 'Fem', 'Five');"
         " UPDATE QZ_Users SET UserGroupID = 42 WHERE UserName = 'member';",
         {{"UserName", "leader"}, {"UserGroup", "5"}}, {{"UserName", "member"}, {"UserGroup", "77"}},
         {{"UserName", "member"}, {"UserGroup", "5"}}, "SELECT UserGroupID FROM QZ_Users WHERE UserName = 'member'", "5"},
        {"updateUserResultUnits", unitTwo + "UPDATE QZ_Users SET ResultUnit = '999' WHERE UserName = 'member';",
         {{"UserName", "leader"}, {"ResultUnit", "200"}}, {{"UserName", "member"}, {"ResultUnit", "777"}},
         {{"UserName", "member"}, {"ResultUnit", "200"}}, "SELECT ResultUnit FROM QZ_Users WHERE UserName = 'member'",
         "200"},
        {"updateCustomerContacts",
         customerTwo + "INSERT INTO QZ_Customer_Contacts (CustomerID, ContactID, LName) VALUES (7, 1, 'Lost');",
         {{"ContactID", "1"}, {"OldCustomerID", "1"}, {"NewCustomerID", "-1"}},
         {{"ContactID", "1"}, {"OldCustomerID", "7"}, {"NewCustomerID", "9"}},
         {{"ContactID", "1"}, {"OldCustomerID", "7"}, {"NewCustomerID", "2"}},
         "SELECT CustomerID || '/' || ContactID FROM QZ_Customer_Contacts WHERE LName = 'Lost'", "2/1"},
        {"updateArticleDeliverers",
         "INSERT INTO QZ_Deliverers (DelivID, DelivName) VALUES (2, 'Two');"
         " UPDATE QZ_ArticlesAndServices SET DelivID = 99 WHERE ArtID = 1;",
         {{"ArtID", "2"}, {"DelivID", "1"}}, {{"ArtID", "1"}, {"DelivID", "55"}}, {{"ArtID", "1"}, {"DelivID", "2"}},
         "SELECT DelivID FROM QZ_ArticlesAndServices WHERE ArtID = 1", "2"},
        {"updateCustomerCountryGroups", "INSERT INTO QZ_Customers (CustomerID, Company, CountryGroup) VALUES (2, 'Two', 9);",
         {{"CustomerID", "1"}, {"CountryGroup", "1"}}, {{"CustomerID", "2"}, {"CountryGroup", "8"}},
         {{"CustomerID", "2"}, {"CountryGroup", "1"}}, "SELECT CountryGroup FROM QZ_Customers WHERE CustomerID = 2", "1"},
        {"updateDelivererContacts",
         "INSERT INTO QZ_Deliverers (DelivID, DelivName) VALUES (2, 'Two');"
         " INSERT INTO QZ_Deliverer_Contacts (DelivID, ContactID, LName) VALUES (8, 1, 'Lost');",
         {{"ContactID", "1"}, {"OldDelivID", "1"}, {"NewDelivID", "-1"}},
         {{"ContactID", "1"}, {"OldDelivID", "8"}, {"NewDelivID", "9"}},
         {{"ContactID", "1"}, {"OldDelivID", "8"}, {"NewDelivID", "2"}},
         "SELECT DelivID || '/' || ContactID FROM QZ_Deliverer_Contacts WHERE LName = 'Lost'", "2/1"},
        {"updateInvoiceCustomers",
         customerTwo + "INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID) VALUES (1, 1), (2, 7);",
         {{"InvoiceNumber", "1"}, {"CustomerID", "2"}}, {{"InvoiceNumber", "2"}, {"CustomerID", "9"}},
         {{"InvoiceNumber", "2"}, {"CustomerID", "2"}}, "SELECT CustomerID FROM QZ_Invoice_Header WHERE InvoiceNumber = 2",
         "2"},
        {"updateInvoiceBaseCustomers",
         customerTwo + "INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID) VALUES (1, 1), (2, 7);",
         {{"InvoiceBaseNumber", "1"}, {"CustomerID", "2"}}, {{"InvoiceBaseNumber", "2"}, {"CustomerID", "9"}},
         {{"InvoiceBaseNumber", "2"}, {"CustomerID", "2"}},
         "SELECT CustomerID FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = 2", "2"},
        {"updateProjectCustomers", customerTwo + kProjectTwo + "UPDATE QZ_Project SET CustomerID = 9 WHERE ProjectID = 2;",
         {{"ProjectID", "1"}, {"CustomerID", "2"}}, {{"ProjectID", "2"}, {"CustomerID", "8"}},
         {{"ProjectID", "2"}, {"CustomerID", "2"}}, "SELECT CustomerID FROM QZ_Project WHERE ProjectID = 2", "2"},
        {"updateProjectLeaders", kProjectTwo + "UPDATE QZ_Project SET ProjectLeader_UserName = 'member' WHERE ProjectID = 2;",
         {{"ProjectID", "1"}, {"LeaderName", "admin"}}, {{"ProjectID", "2"}, {"LeaderName", "member"}},
         {{"ProjectID", "2"}, {"LeaderName", "admin"}},
         "SELECT ProjectLeader_UserName FROM QZ_Project WHERE ProjectID = 2", "admin"},
        {"updateProjectProjectTypes",
         kProjectTwo + "INSERT INTO QZ_Project_Type (TypeID, SE, UK) VALUES (2, 'Tv\xE5', 'Two');"
                       " UPDATE QZ_Project SET ProjectType = 9 WHERE ProjectID = 2;",
         {{"ProjectID", "1"}, {"ProjectType", "2"}}, {{"ProjectID", "2"}, {"ProjectType", "8"}},
         {{"ProjectID", "2"}, {"ProjectType", "2"}}, "SELECT ProjectType FROM QZ_Project WHERE ProjectID = 2", "2"},
        {"updateProjectResultUnits", unitTwo + kProjectTwo + "UPDATE QZ_Project SET ResultUnit = '999' WHERE ProjectID = 2;",
         {{"ProjectID", "1"}, {"ResultUnit", "200"}}, {{"ProjectID", "2"}, {"ResultUnit", "777"}},
         {{"ProjectID", "2"}, {"ResultUnit", "200"}}, "SELECT ResultUnit FROM QZ_Project WHERE ProjectID = 2", "200"},
        {"updateExtraProjectID", lostMaterial + "UPDATE TIME_Extra SET ProjectID = 99 WHERE MKey = 2;",
         {{"MKey", "1"}, {"ProjectID", "2"}}, {{"MKey", "2"}, {"ProjectID", "77"}}, {{"MKey", "2"}, {"ProjectID", "2"}},
         "SELECT ProjectID FROM TIME_Extra WHERE MKey = 2", "2"},
        {"updateTimeExtraProjectPhasePart", lostMaterial + "UPDATE TIME_Extra SET ProjectID = 99 WHERE MKey = 2;",
         {{"MKey", "1"}, {"ProjectID", "2"}, {"PhaseID", "2"}, {"PartID", "0"}},
         {{"MKey", "2"}, {"ProjectID", "1"}, {"PhaseID", "1"}, {"PartID", "9"}},
         {{"MKey", "2"}, {"ProjectID", "1"}, {"PhaseID", "2"}, {"PartID", "3"}},
         "SELECT ProjectID || '/' || PhaseID || '/' || PartID FROM TIME_Extra WHERE MKey = 2", "1/2/3"},
        {"updateTimeExtraActivities", lostMaterial + "UPDATE TIME_Extra SET PhaseID = 99 WHERE MKey = 2;",
         {{"MKey", "1"}, {"ActivityID", "2"}}, {{"MKey", "2"}, {"ActivityID", "98"}}, {{"MKey", "2"}, {"ActivityID", "2"}},
         "SELECT PhaseID FROM TIME_Extra WHERE MKey = 2", "2"},
        {"updateTimeExtraUserName", lostMaterial + "UPDATE TIME_Extra SET UserName = 'gone' WHERE MKey = 2;",
         {{"MKey", "1"}, {"UserName", "leader"}}, {{"MKey", "2"}, {"UserName", "nobody"}},
         {{"MKey", "2"}, {"UserName", "leader"}}, "SELECT UserName FROM TIME_Extra WHERE MKey = 2", "leader"},
        {"updateTimeTableProjectID", lostTime + "UPDATE TIME_TimeTable SET ProjectID = 99 WHERE DayPos = 2;",
         {{"ProjectID", "2"}, {"UserName", "member"}, {"RowID", "1001"}},
         {{"ProjectID", "77"}, {"UserName", "member"}, {"RowID", "1002"}},
         {{"ProjectID", "2"}, {"UserName", "member"}, {"RowID", "1002"}},
         "SELECT ProjectID FROM TIME_TimeTable WHERE DayPos = 2", "2"},
        {"updateTimeTableProjectPhasePart", lostTime + "UPDATE TIME_TimeTable SET ProjectID = 99 WHERE DayPos = 2;",
         {{"ProjectID", "2"}, {"PhaseID", "2"}, {"PartID", "0"}, {"UserName", "member"}, {"RowID", "1001"}},
         {{"ProjectID", "1"}, {"PhaseID", "1"}, {"PartID", "9"}, {"UserName", "member"}, {"RowID", "1002"}},
         {{"ProjectID", "1"}, {"PhaseID", "2"}, {"PartID", "3"}, {"UserName", "member"}, {"RowID", "1002"}},
         "SELECT ProjectID || '/' || PhaseID || '/' || PartID FROM TIME_TimeTable WHERE DayPos = 2", "1/2/3"},
        {"updateTimeTableActivities", lostTime + "UPDATE TIME_TimeTable SET PhaseID = 99 WHERE DayPos = 2;",
         {{"ActivityID", "2"}, {"UserName", "member"}, {"RowID", "1001"}},
         {{"ActivityID", "98"}, {"UserName", "member"}, {"RowID", "1002"}},
         {{"ActivityID", "2"}, {"UserName", "member"}, {"RowID", "1002"}},
         "SELECT PhaseID FROM TIME_TimeTable WHERE DayPos = 2", "2"},
        {"updateTimeTableUserName", timeRow(1) + timeRow(1, 90, 0, "gone"),
         {{"OldUserName", "member"}, {"NewUserName", "leader"}, {"RowID", "1001"}},
         {{"OldUserName", "gone"}, {"NewUserName", "nobody"}, {"RowID", "1001"}},
         {{"OldUserName", "gone"}, {"NewUserName", "leader"}, {"RowID", "1001"}},
         "SELECT string_agg(UserName, ',' ORDER BY UserName) FROM TIME_TimeTable", "leader,member"},
    };
    for (const Case& c : cases) {
        TestDatabase db;
        ProgramEnv env(db);
        db.exec(c.fixture);
        auto repair = [&](FormFields fields) {
            fields.insert(fields.begin(), {"Action", c.action});
            return cgiBody(env.post("QZ_DbHealth", fields, env.signIn("admin")).out);
        };
        const std::string before = databaseFingerprint(db);
        EXPECT_TRUE(contains(repair(c.healthy), kNotListed)) << c.action << ": a healthy row";
        EXPECT_EQ(databaseFingerprint(db), before) << c.action << ": a healthy row";
        EXPECT_TRUE(contains(repair(c.missingValue), kRefused)) << c.action << ": a value that does not exist";
        EXPECT_EQ(databaseFingerprint(db), before) << c.action << ": a value that does not exist";
        EXPECT_TRUE(contains(repair(c.repaired), kDone)) << c.action << ": the faulty row";
        EXPECT_EQ(db.query(c.query), c.expected) << c.action << ": the faulty row";
    }
}

// A form left open while time entry deleted a row and renumbered the day: the form's row
// is named by its RowID, so the healthy row now at its place stays where it is.
TEST_F(DbHealth, AStaleFormAfterARenumberedDayChangesNoHealthyRow)
{
    db_.exec(timeRow(1) + timeRow(2) + "UPDATE TIME_TimeTable SET ProjectID = 99 WHERE DayPos = 2;" + kProjectTwo);
    const std::string page = check();
    std::smatch form;
    ASSERT_TRUE(std::regex_search(page, form, std::regex("name=\"RowID\" value=\"([0-9]+)\""))) << page;
    const FormFields repair = {{"Action", "updateTimeTableProjectID"}, {"ProjectID", "2"}, {"UserName", "member"},
                               {"RowID", form[1].str()}};
    // The listed row goes, and the healthy row moves up to its place.
    db_.exec("DELETE FROM TIME_TimeTable WHERE DayPos = 2; UPDATE TIME_TimeTable SET DayPos = 2 WHERE DayPos = 1;");
    EXPECT_TRUE(contains(post(repair), "id=\"ErrorMsg\">" + kNotListed));
    EXPECT_EQ(db_.query("SELECT DayPos || '/' || ProjectID FROM TIME_TimeTable"), "2/1");

    // While the listed row is there and still lost, the same form mends it.
    db_.exec("INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, RowID)"
             " VALUES ('member', 1, '2025-03-10', 30, 99, 1, 2, 1003);");
    const std::string again = check();
    ASSERT_TRUE(std::regex_search(again, form, std::regex("name=\"RowID\" value=\"([0-9]+)\""))) << again;
    EXPECT_TRUE(contains(post({{"Action", "updateTimeTableProjectID"}, {"ProjectID", "2"}, {"UserName", "member"},
                               {"RowID", form[1].str()}}),
                         "id=\"ErrorMsg\">" + kDone));
    EXPECT_EQ(db_.query("SELECT string_agg(DayPos || '/' || ProjectID, ',' ORDER BY DayPos) FROM TIME_TimeTable"),
              "1/2,2/1");
}

TEST_F(DbHealth, NoOrAnUnknownActionShowsTheTopPageEchoingIt)
{
    struct Case {
        FormFields fields;
        const char* formName;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"Action", "updateUserRoles"}}, "updateUserRoles"},
        {{{"Action", "noSuchAction<b>"}}, "noSuchAction&lt;b&gt;"},
    };
    for (const Case& c : cases) {
        const std::string page = post(c.fields);
        EXPECT_TRUE(contains(page, "id=\"ErrorMsg\">" + kDone + "<")) << page;
        EXPECT_TRUE(contains(page, std::string("data-formname=\"") + c.formName + "\"")) << page;
    }
}

// ---- Rights --------------------------------------------------------------------------------

TEST_F(DbHealth, LeadersAndMembersCanNeitherCheckRepairNorTouchTheLog)
{
    db_.exec("UPDATE QZ_Project SET NoOfPayments = 0");
    env_.writeConfig(env_.defaultConfig());
    testsupport::writeFile(env_.logDir() + "QZ_sqllog.log", "2025-01-01 10:00:00\tx.cpp  line:1  user:A B\n\t\t\tSELECT 1 \n\n");
    const std::string before = databaseFingerprint(db_);
    for (const char* user : {"leader", "member"}) {
        for (const FormFields& fields :
             {FormFields{{"Action", "checkDatabase"}}, FormFields{{"Action", "getErrorLog"}},
              FormFields{{"Action", "deleteErrorLog"}},
              FormFields{{"Action", "updateUserRoles"}, {"UserName", user}, {"UserRole", "1"}}}) {
            const std::string page = post(fields, user);
            EXPECT_TRUE(contains(page, kAccess)) << user << "\n" << page;
            EXPECT_FALSE(contains(page, "SELECT 1")) << user;
        }
    }
    EXPECT_EQ(databaseFingerprint(db_), before);
    EXPECT_TRUE(testsupport::fileExists(env_.logDir() + "QZ_sqllog.log"));
}

// ---- The error log -------------------------------------------------------------------------

TEST_F(DbHealth, TheErrorLogIsShownEscapedAndDeleted)
{
    const std::string log = env_.logDir() + "QZ_sqllog.log";
    // No file, or an empty one: the page says that the log is empty.
    const std::string kEmpty = "<tr><td id=\"ErrorLogEmpty\">The SQL error log is empty: no database error has been"
                               " logged.</td></tr>";
    EXPECT_TRUE(contains(post({{"Action", "getErrorLog"}}), kEmpty));
    testsupport::writeFile(log, "");
    EXPECT_TRUE(contains(post({{"Action", "getErrorLog"}}), kEmpty));
    testsupport::writeFile(log,
                           "2025-01-01 10:00:00\ta.cpp  line:5  user:Alice Andersson\n"
                           "\t\t\t42P01: no such table\n"
                           "\t\t\tSELECT * FROM t WHERE a < 1 AND b = '<script>x</script>' \n\n"
                           "2025-01-01 10:01:00\tb.cpp  line:6  user:Alice Andersson\n"
                           "\t\t\tDELETE FROM u \n\n");
    const std::string page = post({{"Action", "getErrorLog"}});
    const std::vector<std::string> expected = {
        "<tr><td class=\"listLine1\" nowrap>2025-01-01 10:00:00</td><td class=\"listLine1\" valign=\"top\">a.cpp  line:5  "
        "user:Alice Andersson</td></tr>",
        "<tr><td class=\"listLine1\">&nbsp;</td><td class=\"listLine1\" valign=\"top\">42P01: no such table</td></tr>",
        "<tr><td class=\"listLine1\">&nbsp;</td><td class=\"listLine1\" valign=\"top\">SELECT * FROM t WHERE a &lt; 1 "
        "AND b = '&lt;script&gt;x&lt;/script&gt;' </td></tr>",
        "<tr><td class=\"listLine2\" nowrap>2025-01-01 10:01:00</td><td class=\"listLine2\" valign=\"top\">b.cpp",
        "<tr><td class=\"listLine2\">&nbsp;</td><td class=\"listLine2\" valign=\"top\">DELETE FROM u </td></tr>",
    };
    std::size_t at = 0;
    for (const std::string& row : expected) {
        const std::size_t found = page.find(row, at);
        EXPECT_NE(found, std::string::npos) << row << "\n" << page;
        if (found != std::string::npos) at = found;
    }
    EXPECT_FALSE(contains(page, "<script>x"));

    post({{"Action", "deleteErrorLog"}});
    EXPECT_FALSE(testsupport::fileExists(log));
    const std::string again = post({{"Action", "deleteErrorLog"}});  // no file: nothing to do
    EXPECT_FALSE(contains(again, "listLine"));
    EXPECT_TRUE(contains(again, kEmpty));
}

TEST_F(DbHealth, TheLogTopLoadsTheLogOnlyWhenAsked)
{
    EXPECT_TRUE(contains(post({{"Action", "getLogTop"}}), "data-loadtop=\"0\""));
    EXPECT_TRUE(contains(post({{"Action", "getLogTop"}, {"LoadTop", "1"}}), "data-loadtop=\"1\""));
}

// ---- Cost ----------------------------------------------------------------------------------

// The statements one request runs, counted in the ODBC driver manager's trace.
int statementsOf(ProgramEnv& env, const std::string& cookie, const FormFields& fields)
{
    const std::string dir = testsupport::makeTempDir();
    const char* system = std::getenv("ODBCSYSINI");
    const std::string drivers = system ? testsupport::readFile(std::string(system) + "/odbcinst.ini") : "";
    testsupport::writeFile(dir + "/odbcinst.ini", "[ODBC]\nTrace = Yes\nTraceFile = " + dir + "/trace.log\n\n" + drivers);
    const CgiResult r = env.post("QZ_DbHealth", fields, cookie, {{"ODBCSYSINI", dir}});
    EXPECT_EQ(r.exitCode, 0);
    const std::string trace = testsupport::fileExists(dir + "/trace.log") ? testsupport::readFile(dir + "/trace.log") : "";
    const std::regex entry("\\[SQLExecute\\.c\\]\\[[0-9]+\\]\\s*(Entry):");
    return static_cast<int>(std::distance(std::sregex_iterator(trace.begin(), trace.end(), entry), std::sregex_iterator()));
}

TEST_F(DbHealth, AFormOfThirtyRowsRunsAsManyStatementsAsOneOfThree)
{
    const auto orphans = [](int n) {
        return "DELETE FROM TIME_Extra; INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, ArtID,"
               " RegDate, Quantity, Price) SELECT g, 99, 1, 2, 'member', 1, '2025-03-03', 1, 1 FROM generate_series(1, " +
               std::to_string(n) + ") g;";
    };
    const std::string cookie = env_.signIn("admin");
    db_.exec(orphans(3));
    const int three = statementsOf(env_, cookie, {{"Action", "checkDatabase"}});
    EXPECT_GT(three, 3) << "the trace counts the pass's requests";
    db_.exec(orphans(30));
    const int thirty = statementsOf(env_, cookie, {{"Action", "checkDatabase"}});
    EXPECT_EQ(thirty, three);
    const std::string page = check();
    EXPECT_EQ(count(page, "name=\"MKey\""), 30);
    EXPECT_EQ(count(page, "<option value=\"1\">1 - Web shop"), 30);  // the project list on every row
}

} // namespace
