// QZ_PayExport run as the web server runs it: the salary report of a period and the payroll
// files (the Hogia file, long and short, and lon.si) written into the session's download
// folder, and the requests that write nothing.
#include "change_requests.h"
#include "sieread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <regex>
#include <string>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

// Runs QZ_PayExport through the test program environment against a seeded database and checks both
// the returned page and the files written under the session's download folder. The PayExport
// fixture seeds kFixture in SetUp. setProgram switches the salary program and file type settings,
// post signs in and returns the CGI body, and exportFile posts the administrator's export and
// reads the file the page links to. Tests cover the lon.si layout, the Hogia long and short
// layouts and the report's user selection. They also cover refused requests, which write no
// download or leave the earlier file unchanged.
const std::string kAccessText = "You may not do this, or the request did not come from this application's own pages.";
// Expected for a day that does not exist (2025-02-30), for a missing to date and for no dates at
// all.
const std::string kGivePeriod = "Give a period: a from date and a to date (YYYY-MM-DD).";
// Only a prefix: the cases append the field, the value and the row's user and date, as in "amount
// 10000000.00 (member, 2025-03-10).".
const std::string kDoesNotFit = "The payroll file was not written: a value does not fit its field in the payroll file: ";

// Every page and file check below is a substring test through this.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// March 2025. The member: 1:30 normal and 1:00 overtime on the 10th, 0:30 normal and 0:45 of
// a type not on salary on the 11th; mileage (on salary), cable (not) and a quoted lunch
// article. The administrator: 8:00 normal. The leader: only time not on salary, and mileage.
constexpr const char* kFixture =
    "INSERT INTO QZ_TimeTypes (TimeTypeID, OrderBy, TypeNumber, SE, UK, OnSalary) VALUES"
    " (4, 4, 4, 'Ej lön', 'Not on salary', 0);"
    "INSERT INTO QZ_ArticlesAndServices (ArtID, SE, UK, ArtNumber, ArtGroup, Account_Code, Unit, Art_Price, DelivID,"
    " OnSalary, SalaryType, Art_Cost) VALUES (3, 'Lunch', 'Lunch \"big\" ''ok''', '', '', '', 'st', 0, 0, 1, 0, 0);"
    "UPDATE QZ_CompanyInfo SET CompanyName = 'Demo \"AB\"', TaxNumber = '556000 0000';"
    "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, Comments,"
    " LastEdited, TimeTypeID, RowID) VALUES"
    " ('member', 1, '2025-03-10', 90, 1, 1, 1, '', '2025-03-10 08:00', 1, 1),"
    " ('member', 2, '2025-03-10', 60, 1, 1, 1, '', '2025-03-10 08:00', 2, 2),"
    " ('member', 1, '2025-03-11', 30, 1, 1, 1, '', '2025-03-11 08:00', 1, 3),"
    " ('member', 2, '2025-03-11', 45, 1, 1, 1, '', '2025-03-11 08:00', 4, 4),"
    " ('member', 1, '2025-04-01', 60, 1, 1, 1, '', '2025-04-01 08:00', 1, 5),"
    " ('admin', 1, '2025-03-12', 480, 1, 1, 1, '', '2025-03-12 08:00', 1, 6),"
    " ('leader', 1, '2025-03-12', 60, 1, 1, 1, '', '2025-03-12 08:00', 4, 7);"
    "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity, Unit, Price,"
    " ArtID, RegDate, InvoiceStatus, Cost) VALUES"
    " (1, 1, 1, 1, 'member', 0, 'Trip', 12, 'mil', 18.5, 2, '2025-03-10', 0, 0),"
    " (2, 1, 1, 1, 'member', 0, 'Cable', 3, 'm', 25, 1, '2025-03-10', 0, 0),"
    " (3, 1, 1, 1, 'member', 0, 'To \"HQ\"', -2, 'st', 50, 3, '2025-03-11', 0, 0),"
    " (4, 1, 1, 1, 'leader', 0, 'Trip', 5, 'mil', 18.5, 2, '2025-03-12', 0, 0);";

// With only Search it asks for the salary report, and the tests add CreateSIE4 to ask for the
// file. The member's 2025-04-01 row lies outside the period and must never show.
const FormFields kPeriod = {{"Search", "1"}, {"FromDate", "2025-03-01"}, {"ToDate", "2025-03-31"}};

// Takes fields by value so kPeriod stays untouched, and appends instead of merging, so repeated
// keys such as two UserName pairs reach the program as separate fields.
FormFields with(FormFields fields, const FormFields& more)
{
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

// Each test gets its own TestDatabase, seeded in SetUp, and a ProgramEnv bound to it.
class PayExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP here skips the test body as well, and the fixture SQL is not run.
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        db_.exec(kFixture);
    }

    // Both settings change in one exec, and the values go into the SQL text as given. The program
    // name is compared exactly: "Hogia" with a capital does not select the Hogia file.
    void setProgram(const std::string& program, const std::string& type)
    {
        db_.exec("UPDATE QZ_Settings SET SettingValue = '" + program + "' WHERE SettingName = 'SalaryProgram';"
                 "UPDATE QZ_Settings SET SettingValue = '" + type + "' WHERE SettingName = 'SalaryExportFileType';");
    }

    // Signs in again on every call, so each post carries a fresh cookie for that user. A nonzero
    // exit is recorded as a failure, but the body is still returned.
    std::string post(const std::string& user, const FormFields& fields)
    {
        const CgiResult r = env_.post("QZ_PayExport", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    // The administrator's export: the result page and the file its link names.
    std::pair<std::string, std::string> exportFile(const std::string& name)
    {
        // The name is a regex fragment, so callers escape its dot. Group 1 is the 32-hex folder
        // plus the name, appended to excelDir. When no link matches, the file comes back empty and
        // the caller's check fails while printing the page.
        const std::string page = post("admin", with(kPeriod, {{"CreateSIE4", "1"}}));
        std::smatch m;
        if (!std::regex_search(page, m, std::regex("\"\\.\\./excelfiles/([0-9a-f]{32}/" + name + ")\\?rnd=[0-9]+\"")))
            return {page, ""};
        const std::string file = testsupport::readFile(env_.excelDir() + m[1].str());
        // The ".si" substring is found in the escaped "lon\\.si" but not in "hogia_salary\\.txt",
        // so only SIE files go through sieFaults, which must report nothing.
        if (contains(name, ".si")) {
            EXPECT_EQ(testsupport::sieFaults(file), "") << file;
        }
        return {page, file};
    }

    // Declared before env_ because members are built in declaration order, and env_ is constructed
    // from db_.
    TestDatabase db_;
    ProgramEnv env_{db_};
};

// Today as the file's head records write it.
std::string today()
{
    // Local date as YYYYMMDD, compared with the #GEN and #SKAPAD records the program writes on the
    // same day.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

// Builds the space padding used in the Hogia layouts.
std::string blanks(std::size_t n) { return std::string(n, ' '); }

TEST_F(PayExport, SieFileHoldsAnEmployeeBlockPerUserWithSalaryTime)
{
    const auto [page, file] = exportFile("lon\\.si");
    // The tax number stands unquoted, so its blank splits the record; quotes leave the
    // company name and, after the cut to 20, the #INFO texts. The leader has no salary time.
    const std::string time = "\r\n[\r\n]\r\n";
    // Worked from the fixture: 480 minutes give 8.00, and the member's 90, 60 and 30 minutes give
    // 1.50, 1.00 and 0.50 in row order. The 45 minutes of type 4 and the cable are absent. The
    // trip keeps quantity 12 at price 18.50, and the lunch keeps quantity -2 at 50.00. The #INFO
    // text joins the row's text and the article name: 'To "HQ" Lunch "bi' is 17 characters with
    // its quotes, and gains "..." before the quotes are dropped.
    EXPECT_EQ(file, "#FLAGGA 0\r\n#PROGRAM BREVANORD 1.0\r\n#FORMAT PC8\r\n#GEN " + today() + " \"admin\"\r\n#SKAPAD " +
                        today() + " \"admin\"\r\n#SIETYP 4\r\n#ORGNR 556000 0000\r\n#FNAMN \"Demo AB\"\r\n"
                        "#PERIODFROM 20250301\r\n#PERIODTOM 20250331\r\n"
                        "#ANST 1001\r\n{ \r\n#LART 1 8.00 0.00" + time + "} \r\n"
                        "#ANST 1003\r\n{ \r\n#LART 1 1.50 0.00" + time + "#LART 2 1.00 0.00" + time +
                        "#LART 1 0.50 0.00" + time +
                        "#LART 2 12.00 18.50\r\n[\r\n\r\n#INFO \"Trip Mileage allo...\"\r\n]\r\n"
                        "#LART 3 -2.00 50.00\r\n[\r\n\r\n#INFO \"To HQ Lunch bi...\"\r\n]\r\n} \r\n")
        << page;
    // The whole page is anchored with ^ and $. Only the 32-hex folder and the rnd digits are left
    // free.
    EXPECT_TRUE(std::regex_search(page, std::regex("^<HTML>\n<HEAD>\n<TITLE>SIE4</TITLE>\n"
                                                   "<link REL=\"STYLESHEET\" HREF=\"\\.\\./style\\.css\" TYPE=\"text/css\">\n"
                                                   "<script language=\"JavaScript\" src=\"\\.\\./scripts/pageshow\\.js\"></script>\n"
                                                   "</HEAD>\n<BODY onLoad=\"self\\.focus\\(\\)\">\n<CENTER>\n<FORM>\n<TABLE>\n<TR>\n"
                                                   "<TD align=\"left\">\nThe payroll file is written\\.\n<BR><BR>\n"
                                                   "<A href=\"\\.\\./excelfiles/[0-9a-f]{32}/lon\\.si\\?rnd=[0-9]+\">Download the payroll file</A>\n"
                                                   "<BR><BR>\n</TD>\n</TR>\n<TR>\n<TD align=\"right\" class=\"buttonBg\">\n"
                                                   "<INPUT type=\"button\" value=\"Close\" onClick=\"self\\.close\\(\\)\">\n"
                                                   "</TD>\n</TR>\n</TABLE>\n</FORM>\n</CENTER>\n</BODY>\n</HEAD>\n</HTML>\n$")))
        << page;
}

// The file is written as its lines are read: within a user they go by day, project and type
// number (not type id), one line each. Time on a project missing from the register is left out.
TEST_F(PayExport, SieTimeLinesGoByDayProjectAndTypeNumber)
{
    // Adds project 2, time type 5 with type number 0, and four rows. One of them, on 2025-03-09,
    // is on project 99, which is not in the register.
    db_.exec("INSERT INTO QZ_Project (ProjectID, Project_Title, ResultUnit) VALUES (2, 'Second', '200');"
             "INSERT INTO QZ_TimeTypes (TimeTypeID, OrderBy, TypeNumber, SE, UK, OnSalary) VALUES"
             " (5, 5, 0, 'Jour', 'On call', 1);"
             "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, Comments,"
             " LastEdited, TimeTypeID, RowID) VALUES"
             " ('member', 3, '2025-03-10', 30, 2, 1, 1, '', '2025-03-10 08:00', 1, 8),"
             " ('member', 4, '2025-03-10', 15, 1, 1, 1, '', '2025-03-10 08:00', 5, 9),"
             " ('member', 5, '2025-03-10', 15, 2, 1, 1, '', '2025-03-10 08:00', 1, 10),"
             " ('member', 6, '2025-03-09', 60, 99, 1, 1, '', '2025-03-09 08:00', 1, 11);");
    const auto [page, file] = exportFile("lon\\.si");
    const std::string time = " 0.00\r\n[\r\n]\r\n";
    // On 2025-03-10 the type-number-0 row (15 min, 0.25) comes first, before project 1's types 1
    // and 2. Project 2's two type-1 rows (30 + 15 min) make the single 0.75 line. The 2025-03-09
    // row on project 99 is absent although it is the earliest.
    EXPECT_TRUE(contains(file, "#ANST 1003\r\n{ \r\n#LART 0 0.25" + time + "#LART 1 1.50" + time + "#LART 2 1.00" +
                                   time + "#LART 1 0.75" + time + "#LART 1 0.50" + time + "#LART 2 12.00 18.50"))
        << file;
}

// A month can give a user hundreds of lines: all of them are written, in order, whatever
// their number, negative and large minutes as well; the user's material follows the last one.
TEST_F(PayExport, SieFileKeepsEveryLineOfAUserWithManyLines)
{
    // 31 days (2025-02-28 plus 1..31) times projects 10..18 give 279 leader rows of type 1, which
    // is on salary. The minutes range from -90 (d=1, p=10, giving -1.50) up to 17198 (d=31, p=18,
    // giving 286.63).
    db_.exec("INSERT INTO QZ_Project (ProjectID, Project_Title, ResultUnit)"
             " SELECT p, 'Project ' || p, '200' FROM generate_series(10, 18) p;"
             "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, Comments,"
             " LastEdited, TimeTypeID, RowID)"
             " SELECT 'leader', p, DATE '2025-02-28' + d, d * d * p - 100, p, 1, 1, '', '2025-03-01 08:00', 1,"
             " 1000 + d * 100 + p FROM generate_series(1, 31) d, generate_series(10, 18) p;");
    // Built day by day, then project by project, the same order the file must keep. With salary
    // time the leader now gets block 1002, and the trip of 5 at 18.50 must follow the last time
    // line.
    std::string lines;
    for (int d = 1; d <= 31; ++d)
        for (int p = 10; p <= 18; ++p) {
            char hours[32];
            std::snprintf(hours, sizeof hours, "%.2f", (d * d * p - 100) / 60.0);
            lines += std::string("#LART 1 ") + hours + " 0.00\r\n[\r\n]\r\n";
        }
    const auto [page, file] = exportFile("lon\\.si");
    EXPECT_TRUE(contains(file, "#ANST 1002\r\n{ \r\n" + lines + "#LART 2 5.00 18.50")) << file;
}

// Checks the exact bytes of both layouts, with the head record 000000 and the tail record 999999.
TEST_F(PayExport, HogiaFileLongAndShort)
{
    // Employee, type or article, amounts and dates; material lines only for articles on
    // salary, of users with salary time.
    const std::string zeros = std::string(10, '0') + std::string(17, '0');
    // Long lines start with the file type 214004, employee 1001 padded to ten digits and a
    // three-digit type or article number. Hours times 100 follow in a signed field, so 1:30 gives
    // 000000150 and -2 gives 00000-200. Dates are YYMMDD from and to, and article lines end with
    // the article name padded to 66 characters.
    const std::string tail = "100" + blanks(17) + "1" + blanks(19) + blanks(27);
    const std::string longFile =
        "000000\r\n"
        "2140040000001001001 000000800" + zeros + "250312250312" + tail + "\r\n"
        "2140040000001003001 000000150" + zeros + "250310250310" + tail + "\r\n"
        "2140040000001003002 000000100" + zeros + "250310250310" + tail + "\r\n"
        "2140040000001003001 000000050" + zeros + "250311250311" + tail + "\r\n"
        "2140040000001003002 000001200 000001850" + std::string(17, '0') + "250310250310" + tail +
        "Mileage allowance" + blanks(49) + "\r\n"
        "2140040000001003003 00000-200 000005000" + std::string(17, '0') + "250311250311" + tail +
        "Lunch \"big\" 'ok'" + blanks(50) + "\r\n"
        "999999\r\n";
    // Any other type, an empty one too, writes the short lines from the employee number on.
    const std::string shortFile =
        "000000\r\n"
        "0000001001001000100000001" + blanks(6) + " 000000800" + zeros + "250312250312\r\n"
        "0000001003001000100000001" + blanks(6) + " 000000150" + zeros + "250310250310\r\n"
        "0000001003002000100000001" + blanks(6) + " 000000100" + zeros + "250310250310\r\n"
        "0000001003001000100000001" + blanks(6) + " 000000050" + zeros + "250311250311\r\n"
        "0000001003002000100000001Mil... 000001200 000001850" + std::string(17, '0') + "250310250310\r\n"
        "0000001003003000100000001Lun... 00000-200 000005000" + std::string(17, '0') + "250311250311\r\n"
        "999999\r\n";
    // In the short layout an article line carries its name cut to three letters plus "..." in a
    // six-wide slot, and time lines leave that slot blank.
    const struct {
        const char* type;
        const std::string& expected;
    } cases[] = {{"214004", longFile}, {"", shortFile}};
    // Both cases reuse the fixture database in turn; only the file type setting differs.
    for (const auto& c : cases) {
        setProgram("hogia", c.type);
        const auto [page, file] = exportFile("hogia_salary\\.txt");
        EXPECT_EQ(file, c.expected) << c.type << "\n" << page;
    }
}

// The capitalised name falls back to the SIE export, so lon.si is written, not the Hogia file.
TEST_F(PayExport, OnlyExactlyHogiaWritesTheHogiaFile)
{
    setProgram("Hogia", "214004");
    const auto [page, file] = exportFile("lon\\.si");
    EXPECT_TRUE(contains(file, "#SIETYP 4")) << page;
}

// With no rows in January 2020 the Hogia file is still written and holds only the head and tail
// records.
TEST_F(PayExport, AnEmptyPeriodStillFramesTheHogiaFile)
{
    setProgram("hogia", "214004");
    const std::string page = post("admin", {{"Search", "1"}, {"CreateSIE4", "1"}, {"FromDate", "2020-01-01"},
                                            {"ToDate", "2020-01-31"}});
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page, m, std::regex("excelfiles/([0-9a-f]{32}/hogia_salary\\.txt)"))) << page;
    EXPECT_EQ(testsupport::readFile(env_.excelDir() + m[1].str()), "000000\r\n999999\r\n");
}

// The users whose blocks the report shows, by the selection.
TEST_F(PayExport, SalaryReportSelection)
{
    // FirstSelection 1 shows every user with salary time whatever UserName says; 2 shows only the
    // listed names. The leader's time is all off salary, so his block never appears.
    const struct {
        const char* name;
        FormFields selection;
        bool admin, member, script;
    } cases[] = {
        {"everybody", {{"FirstSelection", "1"}, {"UserName", "admin"}}, true, true, false},
        {"two chosen", {{"FirstSelection", "2"}, {"UserName", "member"}, {"UserName", "leader"}}, false, true, true},
        {"chosen without names", {{"FirstSelection", "2"}}, false, false, false},
        {"a quote in a name", {{"FirstSelection", "2"}, {"UserName", "x' OR '1'='1"}}, false, false, true},
    };
    for (const auto& c : cases) {
        // Posted as the leader, who may view the report but, as RefusedRequestsWriteNoFile shows,
        // may not write the file.
        const std::string page = post("leader", with(kPeriod, c.selection));
        EXPECT_EQ(contains(page, "1001 Alice Andersson"), c.admin) << c.name;
        EXPECT_EQ(contains(page, "1003 Maria Martinsson"), c.member) << c.name;
        EXPECT_FALSE(contains(page, "Lars Larsson")) << c.name;  // no salary time
        // Without Search or ToDate this returns the search page. Its script lists the chosen
        // names: in the "two chosen" case and, as an entry, in the quoted name too, but not for
        // "everybody" or an empty choice.
        const std::string search = post("leader", with({{"FromDate", "2025-03-01"}}, c.selection));
        EXPECT_EQ(contains(search, "userName[0] = new UserName("), c.script) << c.name;
        // Checked after each case, including the name with a quote, which must match no user and
        // leave the SQL log empty.
        EXPECT_EQ(env_.sqlLog(), "") << c.name;
    }
}

TEST_F(PayExport, MemberMaterialShowsOnlyArticlesOnSalary)
{
    // Only the cable is off salary among the member's articles, so the trip shows under the
    // material heading and the cable must not.
    const std::string page = post("admin", with(kPeriod, {{"FirstSelection", "2"}, {"UserName", "member"}}));
    EXPECT_TRUE(contains(page, "Salary material:")) << page;
    EXPECT_TRUE(contains(page, ">Trip Mileage allowance&nbsp;</td>")) << page;
    EXPECT_FALSE(contains(page, "Cable")) << page;
}

// Requests that write no file: the salary search page saying why in ErrorMsg.
TEST_F(PayExport, RefusedRequestsWriteNoFile)
{
    // This quantity only matters in the Hogia case: 10000000 is too wide for its amount field. The
    // sie cases write no file for other reasons.
    db_.exec("UPDATE TIME_Extra SET Quantity = 10000000 WHERE MKey = 1;");
    const struct {
        const char* name;
        const char* user;
        const char* program;
        FormFields fields;
        std::string message;
    } cases[] = {
        {"leader's payroll file", "leader", "sie", with(kPeriod, {{"CreateSIE4", "1"}}), kAccessText},
        {"member's report", "member", "sie", kPeriod, kAccessText},
        {"member's payroll file", "member", "sie", with(kPeriod, {{"CreateSIE4", "1"}}), kAccessText},
        {"no such day", "admin", "sie", {{"Search", "1"}, {"CreateSIE4", "1"}, {"FromDate", "2025-02-30"}, {"ToDate", "2025-03-31"}},
         kGivePeriod},
        {"no date", "leader", "sie", {{"Search", "1"}, {"FromDate", "2025-03-01"}}, kGivePeriod},
        {"no dates at all", "admin", "sie", {{"Search", "1"}, {"CreateSIE4", "1"}}, kGivePeriod},
        {"an amount too wide", "admin", "hogia", with(kPeriod, {{"CreateSIE4", "1"}}),
         kDoesNotFit + "amount 10000000.00 (member, 2025-03-10)."},
    };
    // Whatever the case, neither download name may be written for the requesting user, and the
    // page must not carry the generic "not saved" text.
    for (const auto& c : cases) {
        setProgram(c.program, "214004");
        const std::string page = post(c.user, c.fields);
        EXPECT_TRUE(contains(page, "id=\"ErrorMsg\">" + c.message)) << c.name << "\n" << page;
        EXPECT_FALSE(contains(page, "The change was not saved")) << c.name;
        for (const char* name : {"lon.si", "hogia_salary.txt"})
            EXPECT_FALSE(changerequests::wroteDownload(env_.excelDir(), c.user, name)) << c.name;
    }
}

// A code cut to its field would pay another salary type (1005 as 100), and a result unit
// that is not a number would be read as 0: the file is refused naming the value, and the
// previous file stays.
TEST_F(PayExport, CodesThatDoNotFitTheirFieldRefuseTheFile)
{
    // Each case first writes a good Hogia file and then applies its change, so a refusal can be
    // compared with the file already on disk.
    const struct {
        const char* name;
        const char* type;
        const char* change;
        std::string message;  // empty: written
    } cases[] = {
        {"a four-digit time type number", "214004", "UPDATE QZ_TimeTypes SET TypeNumber = 1005 WHERE TimeTypeID = 2;",
         kDoesNotFit + "time type number 1005 (member, 2025-03-10)."},
        {"a four-digit article number", "214004",
         "INSERT INTO QZ_ArticlesAndServices (ArtID, SE, UK, ArtNumber, ArtGroup, Account_Code, Unit, Art_Price, DelivID,"
         " OnSalary, SalaryType, Art_Cost) VALUES (1005, 'Resa', 'Trip', '', '', '', 'st', 0, 0, 1, 0, 0);"
         "UPDATE TIME_Extra SET ArtID = 1005 WHERE MKey = 3;",
         kDoesNotFit + "article number 1005 (member, 2025-03-11)."},
        {"a result unit of letters in the short layout", "", "UPDATE QZ_Project SET ResultUnit = 'GBG1';",
         kDoesNotFit + "result unit GBG1 (admin, 2025-03-12)."},
        {"a result unit of letters in the long layout", "214004", "UPDATE QZ_Project SET ResultUnit = 'GBG1';", ""},
    };
    for (const auto& c : cases) {
        // A fresh database and environment per case, so one case's change cannot reach the next.
        TestDatabase db;
        ProgramEnv env(db);
        db.exec(kFixture);
        db.exec("UPDATE QZ_Settings SET SettingValue = 'hogia' WHERE SettingName = 'SalaryProgram';"
                "UPDATE QZ_Settings SET SettingValue = '" + std::string(c.type) +
                "' WHERE SettingName = 'SalaryExportFileType';");
        const std::string cookie = env.signIn("admin");
        const FormFields request = with(kPeriod, {{"CreateSIE4", "1"}});
        const std::string first = cgiBody(env.post("QZ_PayExport", request, cookie).out);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(first, m, std::regex("excelfiles/([0-9a-f]{32}/hogia_salary\\.txt)"))) << first;
        const std::string path = env.excelDir() + m[1].str();
        const std::string before = testsupport::readFile(path);

        db.exec(c.change);
        const std::string second = cgiBody(env.post("QZ_PayExport", request, cookie).out);
        // An empty message means the file is accepted: in the long layout a result unit of letters
        // is written as is, and the file now contains GBG1.
        if (c.message.empty()) {
            EXPECT_TRUE(contains(testsupport::readFile(path), "GBG1")) << c.name << "\n" << second;
            continue;
        }
        EXPECT_TRUE(contains(second, "id=\"ErrorMsg\">" + c.message)) << c.name << "\n" << second;
        // The refused export must leave the earlier file byte for byte.
        EXPECT_EQ(testsupport::readFile(path), before) << c.name;
    }
}

// The same rule at the negative end: a quantity of -1000000 is too wide and is refused naming
// "amount -1000000.00".
TEST_F(PayExport, AnOverflowKeepsThePreviousFile)
{
    setProgram("hogia", "214004");
    const std::string cookie = env_.signIn("admin");
    const std::string first = cgiBody(env_.post("QZ_PayExport", with(kPeriod, {{"CreateSIE4", "1"}}), cookie).out);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(first, m, std::regex("excelfiles/([0-9a-f]{32}/hogia_salary\\.txt)"))) << first;
    const std::string path = env_.excelDir() + m[1].str();
    const std::string before = testsupport::readFile(path);
    // Changed only after the first export, so the file at path is the one written before the
    // overflow.
    db_.exec("UPDATE TIME_Extra SET Quantity = -1000000 WHERE MKey = 1;");
    const std::string second = cgiBody(env_.post("QZ_PayExport", with(kPeriod, {{"CreateSIE4", "1"}}), cookie).out);
    EXPECT_TRUE(contains(second, "id=\"ErrorMsg\">" + kDoesNotFit + "amount -1000000.00")) << second;
    EXPECT_EQ(testsupport::readFile(path), before);
}

} // namespace
