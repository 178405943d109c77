// QZ_TableView run as the web server runs it: the plain-text frames of every Code, the free
// list's joins, union, grouping and value rules over a small fixture, no secret in any
// list, hostile filters, and who may ask what.
#include "records/listcatalogue.h"
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kRefusal =
    "$new$\n$error$\nThe change was not saved: a value is not valid or the change is not allowed.\n$end$\n";

// Users anna and bo; project 501 (state 2, customer 51, leader anna) with phases 1 (state 2)
// and 2 (state 3); project 502 of customer 52; customer 53 on no project. Anna's time on 501
// phase 1 (two days) and bo's on 502; anna's material on 501.
constexpr const char* kFixture =
    "DELETE FROM TIME_TimeTable; DELETE FROM TIME_Extra; DELETE FROM QZ_Customers;"
    "INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language) VALUES"
    " ('anna', 'Anna', 'Alm', 'UK'), ('bo', 'Bo', 'Berg', 'UK');"
    "INSERT INTO QZ_Users (UserName, User_Role, Active_Status, ResultUnit) VALUES ('anna', 2, 1, '100'), ('bo', 3, 1, '100');"
    "INSERT INTO QZ_Customers (CustomerID, Company) VALUES (51, 'Alfa AB'), (52, 'Beta AB'), (53, 'Gamma AB');"
    "INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName, State, CustomerID, ContractPrice)"
    " VALUES (501, 'Bro', 'anna', 2, 51, 1000), (502, 'Tunnel', 'admin', 3, 52, 0);"
    "INSERT INTO QZ_Project_Members (ProjectID, UserName) VALUES (501, 'anna'), (502, 'bo');"
    "INSERT INTO QZ_Phase (PhaseID, SE, UK, State) VALUES (901, 'Fas ett', 'Phase one', 1), (902, 'Fas tv\xC3\xA5', 'Phase two', 1);"
    "INSERT INTO QZ_Project_Phase (ProjectID, PhaseID, State) VALUES (501, 901, 2), (501, 902, 3);"
    "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, Comments) VALUES"
    " ('anna', 1, '2025-01-03', 60, 501, 901, 0, 'hej'), ('anna', 1, '2025-01-01', 90, 501, 901, 0, NULL),"
    " ('bo', 1, '2025-01-02', 30, 502, 0, 0, NULL);"
    "INSERT INTO TIME_Extra (MKey, ProjectID, PhaseID, UserName, Article, Quantity, Price, RegDate) VALUES"
    " (1, 501, 901, 'anna', 'Kabel', 10, 25, '2025-01-02');";

class TableView : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    // Every reply, refusals and errors included, is plain text: it echoes stored and posted
    // texts, which a browser must never run as a page.
    std::string ask(const std::string& user, const FormFields& fields)
    {
        const CgiResult r = env_.post("QZ_TableView", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(testsupport::cgiHeaders(r.out).find("Content-type: text/plain; charset=windows-1252\n") !=
                    std::string::npos)
            << r.out;
        EXPECT_EQ(testsupport::cgiHeaders(r.out).find("text/html"), std::string::npos) << r.out;
        return cgiBody(r.out);
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

std::string col(int table, int column) { return std::to_string(table + 64 * column); }

TEST_F(TableView, FramesOfTheCataloguePlainCodes)
{
    db_.exec(kFixture);
    db_.exec("INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID, RegDate, NumberPrefix, InvoiceStatus,"
             " ProjectID, InvoiceNumber) VALUES (7, 51, '2025-02-03', 'FU', 2, 501, NULL);"
             "INSERT INTO QZ_Customers (CustomerID, Company) VALUES (54, NULL);"
             "INSERT INTO QZ_Invoice_Header (InvoiceNumber, CustomerID, RegDate, NumberPrefix, InvoiceStatus, ProjectID,"
             " JournalNumber, InvoiceTotal, PaymentTotal) VALUES (8, 54, '2025-02-04', 'F', 6, 501, 3, 1234.5, 0);");
    // The column picker in the user's language, without the table's empty columns.
    const std::string timeColumns = "$new$\n0\nUserName\n1\nReg.Date\n2\nProject No:\n3\nPhase No:\n4\nPart No:\n"
                                    "5\nComments\n6\nLastEdited\n7\nInvoiceStatus\n8\nInvoiceNumber\n9\nTime\n"
                                    "10\nTotal Time\n";
    const struct {
        FormFields fields;
        std::string reply;
    } cases[] = {
        {{}, "$end$\n"},
        {{{"Code", "10"}}, "$end$\n"},
        {{{"Code", "4"}, {"Wanted", "9"}}, timeColumns + "$end$\n"},
        {{{"Code", "4"}, {"Wanted", "-1"}}, "$new$\n$end$\n"},
        {{{"Code", "4"}, {"Wanted", "15"}}, "$new$\n$end$\n"},
        {{{"Code", "6"}, {"Col", "64"}, {"Col", "131"}}, "$new$\nProject Name\tCustomer Company\n$end$\n"},
        {{{"Code", "6"}, {"NewLine", "1"}, {"Col", "64"}, {"Col", "131"}}, "$new$\nProject Name\nCustomer Company\n$end$\n"},
        // Every code is checked before a name is printed.
        {{{"Code", "6"}, {"Col", "64"}, {"Col", col(3, 14)}}, "$new$\n$error$\nKolumn 14 i tabel 3 existerar icke !\n$end$\n"},
        {{{"Code", "3"}, {"Col", "64"}, {"Col", "15"}}, "$new$\n$error$\nTabelnr.15 existerar icke !\n$end$\n"},
        {{{"Code", "3"}, {"Col", "-1"}}, "$new$\n$error$\nTabelnr.63 existerar icke !\n$end$\n"},
        {{{"Code", "3"}, {"Col", "-64"}}, "$new$\n$error$\nKolumn -1 i tabel 0 existerar icke !\n$end$\n"},
        {{{"Code", "7"}, {"Project", "501"}}, "$new$\n51\n$end$\n$end$\n"},
        {{{"Code", "7"}, {"Project", "4711"}}, "$new$\n0\n$end$\n$end$\n"},
        {{{"Code", "8"}}, "$new$\n3\tF\t8\t2025-02-04\t\t1234.50\t0.00\n$end$\n"},
        {{{"Code", "9"}}, "$new$\nFU\t7\t2025-02-03\tAlfa AB\t501\tBro\t0\n$end$\n"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.fields) shown += name + "=" + value + " ";
        EXPECT_EQ(ask("admin", c.fields), c.reply) << shown;
    }
}

TEST_F(TableView, TableNamesAndHeaderFollowTheUsersLanguage)
{
    const std::string uk = ask("admin", {{"Code", "5"}});
    EXPECT_EQ(uk.substr(0, 17), "$new$\n0\nProject\n1") << uk;
    EXPECT_TRUE(uk.ends_with("\n14\nActivity\n$end$\n")) << uk;
    db_.exec("UPDATE VOR_Users SET Language = 'SE' WHERE UserName = 'admin'");
    const std::string se = ask("admin", {{"Code", "5"}});
    EXPECT_EQ(se.substr(0, 17), "$new$\n0\nProjekt\n1") << se;
    EXPECT_TRUE(se.ends_with("\n14\nAktivitet\n$end$\n")) << se;
    EXPECT_EQ(ask("admin", {{"Code", "6"}, {"Col", "64"}, {"Col", "131"}}), "$new$\nProjekt Namn\tKund Firma\n$end$\n");
}

TEST_F(TableView, FreeListJoinsUnitesGroupsAndShowsValues)
{
    db_.exec(kFixture);
    db_.exec("INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, CustomerID, RegDate, InvoiceStatus, ProjectID,"
             " InvoiceTotal) VALUES (7, 51, '2025-02-03', 2, 501, 1234567.891);");
    const struct {
        const char* what;
        FormFields fields;
        std::string rows;
    } cases[] = {
        // The customer table alone, without the projects: 53 is on none.
        {"customers alone", {{"Col", col(3, 0)}, {"Col", col(3, 2)}}, "51\tAlfa AB\n52\tBeta AB\n53\tGamma AB\n"},
        {"time and material summed per user",
         {{"Col", col(9, 0)}, {"Col", col(9, 10)}, {"Col", col(10, 17)}},
         "anna\t150\t0.00\nanna\t\t250.00\nbo\t30\t0.00\n"},
        {"ordered by the first two", {{"Col", col(9, 0)}, {"Col", col(9, 1)}, {"Col", col(9, 9)}},
         "anna\t2025-01-01\t90\nanna\t2025-01-03\t60\nbo\t2025-01-02\t30\n"},
        {"number and name with a phase",
         {{"Col", col(0, 10)}, {"Col", col(6, 0)}, {"Col", col(6, 3)}, {"Project", "501"}},
         "501 - Bro\t901\tPhase one\n501 - Bro\t902\tPhase two\n"},
        {"time summed per user and project by number and name",
         {{"Col", col(9, 0)}, {"Col", col(0, 10)}, {"Col", col(9, 10)}}, "anna\t501 - Bro\t150\nbo\t502 - Tunnel\t30\n"},
        // The time rows grouped first and joined to their projects after.
        {"time summed per project of a state, a member and a period",
         {{"Col", col(0, 0)}, {"Col", col(9, 10)}, {"Status", "2"}, {"Member", "anna"}, {"RealTime", "1"},
          {"RealFrom", "2025-01-01"}, {"RealTo", "2025-01-02"}},
         "501\t90\n"},
        {"the sum first, a time column twice",
         {{"Col", col(9, 10)}, {"Col", col(9, 0)}, {"Col", col(9, 0)}, {"Col", col(9, 2)}},
         "30\tbo\tbo\t502\n150\tanna\tanna\t501\n"},
        {"state 2 keeps phases in state 2", {{"Col", col(0, 0)}, {"Col", col(6, 0)}, {"Status", "2"}}, "501\t901\n"},
        {"amounts grouped by threes", {{"Col", col(0, 0)}, {"Col", col(0, 21)}, {"Project", "501"}}, "501\t1 000.00\n"},
        {"base date and total", {{"Col", col(12, 2)}, {"Col", col(12, 22)}}, "2025-02-03\t1 234 567.89\n"},
        {"a NULL after a value", {{"Col", col(9, 5)}, {"Col", col(9, 0)}, {"Project", "501"}}, "hej\tanna\n\tanna\n"},
        {"a period of registrations", {{"Col", col(9, 0)}, {"Col", col(9, 9)}, {"RealTime", "1"},
                                       {"RealFrom", "2025-01-02"}, {"RealTo", "2025-01-03"}},
         "anna\t60\nbo\t30\n"},
        {"one value a line", {{"Col", col(3, 0)}, {"Col", col(3, 2)}, {"NewLine", "1"}, {"Customer", "52"}}, "52\nBeta AB\n"},
        // An apostrophe cannot end the quoted name: nobody leads such projects.
        {"hostile leader", {{"Col", col(0, 0)}, {"Leader", "x' OR '1'='1"}}, ""},
        {"leader filter", {{"Col", col(0, 0)}, {"Col", col(4, 3)}, {"Leader", "anna"}}, "501\tAlm\n"},
    };
    for (const auto& c : cases) {
        FormFields fields = c.fields;
        fields.insert(fields.begin(), {"Code", "3"});
        EXPECT_EQ(ask("admin", fields), "$new$\n" + c.rows + "$end$\n") << c.what << "\n" << env_.sqlLog();
    }
    // Time on a project that does not exist is in no group.
    db_.exec("INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID) VALUES ('bo', 2, '2025-01-04', 45, 999)");
    EXPECT_EQ(ask("admin", {{"Code", "3"}, {"Col", col(9, 0)}, {"Col", col(0, 10)}, {"Col", col(9, 10)}}),
              "$new$\nanna\t501 - Bro\t150\nbo\t502 - Tunnel\t30\n$end$\n")
        << env_.sqlLog();
}

// Each user's time per project over a period: every day of the period counts, its first and
// last included, and none outside it; users by name, a user's projects by their number and
// name as text; a name not in the user register is listed too, a project not in the project
// register is not.
TEST_F(TableView, TimePerUserAndProjectSumsEveryDayOfThePeriod)
{
    db_.exec(kFixture);
    db_.exec("INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectLeader_UserName, State, CustomerID)"
             " VALUES (1000, 'Alfa', 'anna', 2, 51);"
             "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID) VALUES"
             " ('anna', 2, '2025-01-03', 15, 1000, 0, 0), ('anna', 1, '2025-01-31', 45, 501, 0, 0),"
             " ('anna', 1, '2025-02-01', 500, 501, 0, 0), ('anna', 1, '2025-01-10', 20, 502, 0, 0),"
             " ('bo', 1, '2025-01-20', 25, 502, 0, 0), ('bo', 2, '2025-01-20', 5, 999, 0, 0),"
             " ('ghost', 1, '2025-01-05', 7, 501, 0, 0), ('cecilia', 1, '2025-01-01', 100, 501, 0, 0);");
    const FormFields period = {{"Code", "3"}, {"RealTime", "1"}, {"RealFrom", "2025-01-02"}, {"RealTo", "2025-01-31"}};
    const struct {
        const char* what;
        FormFields fields;
        std::string rows;
    } cases[] = {
        {"every user",
         {{"Col", col(9, 0)}, {"Col", col(0, 10)}, {"Col", col(9, 10)}},
         "anna\t1000 - Alfa\t15\nanna\t501 - Bro\t105\nanna\t502 - Tunnel\t20\nbo\t502 - Tunnel\t55\n"
         "ghost\t501 - Bro\t7\n"},
        {"one member", {{"Col", col(9, 0)}, {"Col", col(0, 10)}, {"Col", col(9, 10)}, {"Member", "bo"}},
         "bo\t502 - Tunnel\t55\n"},
        {"a member's days",
         {{"Col", col(9, 0)}, {"Col", col(0, 10)}, {"Col", col(9, 1)}, {"Col", col(9, 10)}, {"Member", "anna"}},
         "anna\t1000 - Alfa\t2025-01-03\t15\nanna\t501 - Bro\t2025-01-03\t60\nanna\t501 - Bro\t2025-01-31\t45\n"
         "anna\t502 - Tunnel\t2025-01-10\t20\n"},
        {"the project first",
         {{"Col", col(0, 0)}, {"Col", col(9, 0)}, {"Col", col(9, 10)}},
         "501\tanna\t105\n501\tghost\t7\n502\tanna\t20\n502\tbo\t55\n1000\tanna\t15\n"},
    };
    for (const auto& c : cases) {
        FormFields fields = period;
        fields.insert(fields.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(ask("admin", fields), "$new$\n" + c.rows + "$end$\n") << c.what << "\n" << env_.sqlLog();
    }
}

// The lists of one answer are read together; when one of them fails the answer is the one the
// lists read one by one give: the lists before it, then its error, and nothing after it. Only
// that failure is logged.
TEST_F(TableView, AFailingListEndsTheAnswerWithItsError)
{
    db_.exec(kFixture);
    db_.exec("INSERT INTO QZ_Invoice_Status (InvoiceStatusID, SE, UK) VALUES (0, 'Free', 'Free')"
             " ON CONFLICT (InvoiceStatusID) DO UPDATE SET SE = EXCLUDED.SE, UK = EXCLUDED.UK;"
             "ALTER TABLE QZ_Phase RENAME TO QZ_Phase_Gone;");
    // Code 2 in its order: invoice states (8) before activities (14); phases (6) before both.
    const std::string wanted = std::to_string((1 << 6) | (1 << 8) | (1 << 14));
    const std::string cascaded = ask("admin", {{"Code", "2"}, {"Wanted", wanted}, {"Changed", "0"}, {"Project", "501"}});
    EXPECT_TRUE(cascaded.starts_with("$new$\n6\n-1\n$error$\nSQL-fel i fr\xE5ga = SELECT DISTINCT a.PhaseID"))
        << cascaded;
    EXPECT_EQ(cascaded.find("$new$\n8\n"), std::string::npos) << cascaded;
    db_.exec("ALTER TABLE QZ_Phase_Gone RENAME TO QZ_Phase; ALTER TABLE TIME_Activity RENAME TO TIME_Activity_Gone;");
    const std::string last = ask("admin", {{"Code", "2"}, {"Wanted", wanted}, {"Changed", "0"}, {"Project", "501"}});
    EXPECT_TRUE(last.starts_with("$new$\n6\n-1\n-1\nAlla\n901\nPhase one\n902\nPhase two\n$new$\n8\n-1\n-1\nAlla\n0\nFree\n"
                                 "$new$\n14\n-1\n$error$\nSQL-fel i fr\xE5ga = SELECT DISTINCT a.ActivityID"))
        << last;
    const std::string log = env_.sqlLog();
    EXPECT_NE(log.find("QZ_Phase"), std::string::npos) << log;
    EXPECT_NE(log.find("TIME_Activity"), std::string::npos) << log;
}

TEST_F(TableView, CascadedListsFollowTheOtherFilters)
{
    db_.exec(kFixture);
    // Members of the time and material rows of January 2nd to 3rd: the union of both tables.
    EXPECT_EQ(ask("admin", {{"Code", "2"}, {"Wanted", "32"}, {"Changed", "0"}, {"Col", col(9, 0)}, {"Col", col(10, 0)},
                            {"RealTime", "1"}, {"RealFrom", "2025-01-02"}, {"RealTo", "2025-01-03"}}),
              "$new$\n5\n-1\n-1\nAlla\nanna\nAlm, Anna\nbo\nBerg, Bo\n$end$\n") << env_.sqlLog();
    // The customers of projects in state 2 with phase 901 in that state; the state list
    // itself, changed by the user, is not sent again.
    const std::string cascaded = ask("admin", {{"Code", "2"}, {"Wanted", "-1"}, {"Changed", "4"}, {"Status", "2"}, {"Phase", "901"}});
    EXPECT_TRUE(cascaded.starts_with("$new$\n3\n-1\n-1\nAlla\n51\nAlfa AB\n$new$\n1\n")) << cascaded;
    EXPECT_EQ(cascaded.find("$new$\n2\n"), std::string::npos) << cascaded;
    EXPECT_EQ(ask("admin", {{"Code", "2"}, {"Wanted", "64"}, {"Changed", "0"}, {"Status", "2"}, {"Project", "501"}}),
              "$new$\n6\n-1\n-1\nAlla\n901\nPhase one\n$end$\n");
    // The invoice states and activities that the projects' time rows hold, each once.
    db_.exec("INSERT INTO QZ_Invoice_Status (InvoiceStatusID, SE, UK) VALUES (0, 'Free', 'Free'), (7, 'Unused', 'Unused')"
             " ON CONFLICT (InvoiceStatusID) DO UPDATE SET SE = EXCLUDED.SE, UK = EXCLUDED.UK;"
             "INSERT INTO TIME_Activity (ActivityID, SE, UK) VALUES (901, 'Design', 'Design'), (903, 'Unused', 'Unused')"
             " ON CONFLICT (ActivityID) DO UPDATE SET SE = EXCLUDED.SE, UK = EXCLUDED.UK;");
    const struct {
        FormFields filter;
        std::string states, activities;
    } held[] = {
        {{{"Project", "501"}}, "0\nFree\n", "901\nDesign\n"},
        {{{"Project", "502"}}, "0\nFree\n", ""},
        {{{"Customer", "53"}}, "", ""},
    };
    for (const auto& c : held) {
        FormFields fields{{"Code", "2"}, {"Wanted", std::to_string((1 << 8) | (1 << 14))}, {"Changed", "0"}};
        fields.insert(fields.end(), c.filter.begin(), c.filter.end());
        EXPECT_EQ(ask("admin", fields),
                  "$new$\n8\n-1\n-1\nAlla\n" + c.states + "$new$\n14\n-1\n-1\nAlla\n" + c.activities + "$end$\n")
            << c.filter[0].second << env_.sqlLog();
    }
    EXPECT_EQ(ask("admin", {{"Code", "2"}, {"Wanted", "-1"}}), "$end$\n");  // no Changed: nothing
    const std::string all = ask("admin", {{"Code", "1"}, {"Wanted", "-1"}});
    EXPECT_NE(all.find("$new$\n0\n-1\n-1\nAlla\n"), std::string::npos) << all;
    EXPECT_NE(all.find("\n501\n501 - Bro\n"), std::string::npos) << all;
    EXPECT_TRUE(all.ends_with("$end$\n")) << all;
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(TableView, NoListShowsAPasswordAndLeadersSeeNoPersonalCodeOrRates)
{
    db_.exec(kFixture);
    db_.exec("UPDATE VOR_Users SET Personal_Code_Number = '700101-1234', PassWord = '$y$secret-hash'"
             " WHERE UserName IN ('anna', 'bo');"
             "UPDATE QZ_Users SET CostPerHour = 417.25, PricePerHour = 893.5 WHERE UserName IN ('anna', 'bo');");
    for (const char* user : {"admin", "leader"}) {
        const bool admin = std::string(user) == "admin";
        for (int table : {4, 5}) {
            FormFields fields{{"Code", "3"}};
            for (int column = 0; column < 25; ++column) fields.push_back({"Col", col(table, column)});
            const std::string rows = ask(user, fields);
            EXPECT_NE(rows.find("anna"), std::string::npos) << user << " " << table << rows << env_.sqlLog();
            EXPECT_EQ(rows.find("$y$"), std::string::npos) << rows;
            for (const char* secret : {"700101-1234", "417.25", "893.5"})
                EXPECT_EQ(rows.find(secret) != std::string::npos, admin) << user << " " << secret << rows;
            // The column names follow: a leader is not offered those columns at all.
            const std::string names = ask(user, {{"Code", "4"}, {"Wanted", std::to_string(table)}});
            EXPECT_EQ(names.find("\n22\nCost per hour\n") != std::string::npos, admin) << names;
            EXPECT_EQ(names.find("\n23\nPrice per hour\n") != std::string::npos, admin) << names;
            EXPECT_EQ(names.find("\n \n"), std::string::npos) << names;
        }
        // The rates of one user by the member list, as a leader would ask for them.
        const std::string rates = ask(user, {{"Code", "3"}, {"Col", col(5, 0)}, {"Col", col(5, 22)}, {"Col", col(5, 23)}});
        EXPECT_EQ(rates.find("417.25") != std::string::npos, admin) << rates;
        EXPECT_EQ(rates.find("893.5") != std::string::npos, admin) << rates;
    }
}

// A reply address opened from another site: the posted leader comes back as it was typed,
// but as text, so that no browser runs it in the application's origin.
TEST_F(TableView, AnEchoedScriptIsServedAsText)
{
    db_.exec(kFixture);
    const std::string script = "<script src=//other.site/x.js></script>";
    const CgiResult r = env_.get("QZ_TableView", "Code=2&Wanted=16&Changed=0&Leader=%3Cscript%20src%3D%2F%2Fother.site"
                                                 "%2Fx.js%3E%3C%2Fscript%3E", env_.signIn("admin"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(testsupport::cgiHeaders(r.out).find("Content-type: text/plain; charset=windows-1252\n") !=
                std::string::npos)
        << r.out;
    EXPECT_TRUE(cgiBody(r.out).starts_with("$new$\n4\n" + script + "\n-1\nAlla\n")) << r.out;
}

TEST_F(TableView, MalformedPeriodRunsNothing)
{
    EXPECT_EQ(ask("admin", {{"Code", "3"}, {"Col", "9"}, {"RealTime", "1"}, {"RealFrom", "2025-02-30"},
                            {"RealTo", "2025-03-01"}}),
              kRefusal);
    EXPECT_EQ(ask("admin", {{"Code", "3"}, {"Col", "9"}, {"RealFrom", "junk"}}), "$new$\n$end$\n");
}

TEST_F(TableView, RolesOtherThanAdministratorsAndLeadersAreRefused)
{
    db_.exec(kFixture);
    db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language) VALUES ('imp', 'I', 'Mp', 'UK');"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status, ResultUnit) VALUES ('imp', 99, 1, '100');");
    for (const char* user : {"member", "imp"})
        for (int code = 1; code <= 9; ++code)
            EXPECT_EQ(ask(user, {{"Code", std::to_string(code)}, {"Wanted", "1"}, {"Col", "0"}}), kRefusal) << user << code;

    const struct {
        FormFields fields;
        bool refused;
    } leader[] = {
        {{{"Code", "8"}}, true},
        {{{"Code", "3"}, {"Col", col(0, 0)}, {"Col", col(13, 0)}}, true},
        {{{"Code", "3"}, {"Col", col(0, 0)}, {"InvoiceHdr", "6"}}, true},
        {{{"Code", "2"}, {"Wanted", "1"}, {"Changed", "0"}, {"InvoiceHdr", "6"}}, true},
        {{{"Code", "9"}}, false},
        {{{"Code", "3"}, {"Col", col(12, 0)}}, false},
    };
    for (const auto& c : leader) EXPECT_EQ(ask("leader", c.fields) == kRefusal, c.refused) << c.fields[0].second;
    // The invoice list is left out of the leader's option lists.
    db_.exec("INSERT INTO QZ_Invoice_Header (InvoiceNumber, NumberPrefix, InvoiceStatus) VALUES (8, 'F', 6)");
    EXPECT_EQ(ask("leader", {{"Code", "1"}, {"Wanted", "8192"}}), "$end$\n");
    EXPECT_EQ(ask("admin", {{"Code", "1"}, {"Wanted", "8192"}}), "$new$\n13\n-1\n-1\nAlla\n8\nF8\n$end$\n");
}


// Every statement the service builds runs: each table's every column, alone and joined to
// the time rows, and every option list under each kind of filter.
TEST_F(TableView, EveryCatalogueColumnAndOptionListRuns)
{
    db_.exec(kFixture);
    for (int table = 0; table < 15; ++table) {
        for (bool joined : {false, true}) {
            FormFields fields{{"Code", "3"}};
            if (joined) fields.push_back({"Col", col(9, 0)});
            for (int column = 0; column < catalogueColumnCount(table); ++column) fields.push_back({"Col", col(table, column)});
            const std::string rows = ask("admin", fields);
            EXPECT_EQ(rows.find("$error$"), std::string::npos) << table << rows;
        }
    }
    const FormFields filterSets[] = {
        {},
        {{"Status", "2"}, {"Phase", "901"}, {"Part", "1"}},
        {{"Member", "anna"}, {"Leader", "anna"}, {"Type", "0"}, {"CostType", "0"}, {"Customer", "51"}},
        {{"RealTime", "1"}, {"RealFrom", "2025-01-01"}, {"RealTo", "2025-12-31"}, {"Invoice", "0"}, {"Activity", "901"},
         {"Col", "9"}, {"Col", "10"}},
        {{"PlanTime", "1"}, {"PlanFrom", "2025-01-01"}, {"PlanTo", "2025-12-31"}, {"BaseHdr", "2"}, {"InvoiceHdr", "6"}},
    };
    for (const FormFields& filters : filterSets) {
        for (const char* code : {"1", "2"}) {
            FormFields fields{{"Code", code}, {"Wanted", "-1"}, {"Changed", "0"}};
            fields.insert(fields.end(), filters.begin(), filters.end());
            const std::string lists = ask("admin", fields);
            EXPECT_EQ(lists.find("$error$"), std::string::npos) << code << " " << filters.size() << lists;
            EXPECT_NE(lists.find("$new$\n14\n"), std::string::npos) << lists;
        }
    }
    EXPECT_EQ(env_.sqlLog(), "");
}

} // namespace
