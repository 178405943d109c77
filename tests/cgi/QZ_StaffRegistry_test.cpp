// QZ_StaffRegistry run as the web server runs it: administrators keep users, everybody else
// only his own record's personal fields; new users get a hash the sign-in accepts; the
// spreadsheet goes into the session's download folder.
#include "change_requests.h"
#include "tsvread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <thread>

using changerequests::databaseFingerprint;
using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kRefused = "The change was not saved: a value is not valid or the change is not allowed.";
const std::string kAccess =
    "You may not do this, or the request did not come from this application's own pages. Nothing was changed.";
const std::string kNameTaken = "The user name exists already or is not allowed";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The record form as the page posts it for the user, with his stored values.
FormFields record(const std::string& user, FormFields changes = {})
{
    FormFields f = {{"Action", "SaveUser"}, {"UserName", user},   {"FName", "Maria"},       {"LName", "Martinsson"},
                    {"Adress", "Storgatan 1"}, {"Zipcode", "111 22"}, {"City", "Stockholm"},
                    {"Phonenumber", "08-123 456 30"}, {"Cellphonenumber", "070-123 45 30"}, {"Email", "m@x.example"},
                    {"UserLanguage", "UK"}, {"Resultunit", "100"}, {"User_Role", "3"}, {"UserGroup", "0"},
                    {"ProjectOrder", "0"}, {"TimeFormat", "1"}, {"EmployeNumber", "1003"},
                    {"Costperhour", "350"}, {"Priceperhour", "850"}};
    for (auto& [name, value] : changes) {
        bool replaced = false;
        for (auto& field : f)
            if (field.first == name) field.second = value, replaced = true;
        if (!replaced) f.emplace_back(name, value);
    }
    return f;
}

class StaffRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    std::string post(const std::string& user, const FormFields& fields)
    {
        CgiResult r = env_.post("QZ_StaffRegistry", fields, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    std::string get(const std::string& user, const std::string& query)
    {
        CgiResult r = env_.get("QZ_StaffRegistry", query, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    std::string settings(const std::string& user)
    {
        return db_.query("SELECT User_Role, UserGroupID, ResultUnit, CostPerHour, PricePerHour, EmployeNumber,"
                         " Active_Status FROM QZ_Users WHERE UserName = '" + user + "'");
    }

    bool signsIn(const std::string& user, const std::string& password)
    {
        CgiResult r = env_.post("VOR_SignIn", {{"Caller", "TIME"}, {"UserName", user}, {"PassWord", password}});
        return contains(r.out, "Set-Cookie: SessionID=") && contains(r.out, "Location: ../time/start.htm");
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(StaffRegistry, HostilePostsOfOthersChangeNothing)
{
    db_.exec("UPDATE QZ_Users SET Active_Status = 0 WHERE UserName = 'leader';"
             "INSERT INTO VOR_Users (UserName, User_FName, User_LName, Active_Status, CompID) VALUES ('newbie', 'N', 'B', 1, 1);"
             "INSERT INTO QZ_UserGroups (UserGroupID, SE, UK) VALUES (5, 'Fem', 'Five');");
    struct Case {
        const char* user;
        FormFields fields;
        const char* page;  // an element of the page shown
        const std::string& text;  // the access text for what the role may not, else 40012
    };
    const Case cases[] = {
        {"member", record("admin", {{"Phonenumber", "1"}}), "name=\"search\"", kAccess},
        {"member", record("", {{"NewUserName", "sneaky"}, {"Password", "pw"}}), "name=\"search\"", kAccess},
        {"member", {{"Action", "DeleteUser"}, {"UserName", "admin"}}, "name=\"search\"", kAccess},
        {"member", {{"Action", "DeleteUser"}, {"UserName", "member"}}, "name=\"search\"", kAccess},
        {"member", {{"Action", "ActivateUser"}, {"UserName", "leader"}}, "name=\"search\"", kAccess},
        {"member", {{"Action", "ImportUser"}, {"UserName", "newbie"}}, "name=\"search\"", kAccess},
        {"member", {{"Action", "FreeSearch"}, {"SearchInactive", "1"}}, "name=\"search\"", kAccess},
        {"member", {{"Action", "FreeSearch"}, {"Import", "1"}}, "name=\"search\"", kAccess},
        {"member", {{"Action", "NewUser"}}, "name=\"search\"", kAccess},
        {"member", record("membe", {{"Phonenumber", "1"}}), "name=\"search\"", kAccess},
        {"admin", {{"Action", "DeleteUser"}, {"UserName", "admin"}}, "id=\"inactiveUsers\"", kRefused},
        {"admin", {{"Action", "ActivateUser"}, {"UserName", "member"}}, "name=\"record\"", kRefused},
        {"admin", {{"Action", "ImportUser"}, {"UserName", "member"}}, "name=\"record\"", kRefused},
        {"admin", record("member", {{"UserLanguage", "XX"}}), "name=\"record\"", kRefused},
        {"admin", record("member", {{"User_Role", "7"}}), "name=\"record\"", kRefused},
        {"admin", record("member", {{"UserGroup", "6"}}), "name=\"record\"", kRefused},
        {"admin", record("member", {{"Resultunit", "999"}}), "name=\"record\"", kRefused},
        {"admin", record("member", {{"Password", std::string(257, 'p')}, {"UpdatePassWord", "UpdatePassWord"}}),
         "name=\"record\"", kRefused},
        {"member", record("member", {{"UserLanguage", "XX"}}), "name=\"record\"", kRefused},
        {"member", record("member", {{"UserLanguage", "UK;--"}}), "name=\"record\"", kRefused},
    };
    for (const Case& c : cases) {
        const std::string before = databaseFingerprint(db_);
        const std::string page = post(c.user, c.fields);
        EXPECT_EQ(databaseFingerprint(db_), before) << c.user << " " << c.fields[0].second << " " << c.fields[1].second;
        EXPECT_TRUE(contains(page, c.text)) << c.user << " " << c.fields[0].second << "\n" << page;
        EXPECT_TRUE(contains(page, c.page)) << c.user << " " << c.fields[0].second << "\n" << page;
    }
    EXPECT_EQ(env_.sqlLog(), "");
}

// Members and leaders keep their record's personal fields; role, group, unit, rates and
// employee number stay as stored whatever they post, and nobody changes his own role.
TEST_F(StaffRegistry, OwnSavesKeepWhatOnlyAnAdministratorChanges)
{
    db_.exec("INSERT INTO QZ_UserGroups (UserGroupID, SE, UK) VALUES (5, 'Fem', 'Five');"
             "INSERT INTO QZ_ResultUnit (ResultUnit, SE, UK) VALUES ('200', 'Filial', 'Branch');");
    const FormFields hostile = {{"User_Role", "1"}, {"UserGroup", "5"}, {"Resultunit", "200"}, {"Costperhour", "1"},
                                {"Priceperhour", "2"}, {"EmployeNumber", "7"}, {"Phonenumber", "555"}};
    for (const char* user : {"member", "leader"}) {
        const std::string stored = settings(user);
        const std::string page = post(user, record(user, hostile));
        EXPECT_FALSE(contains(page, kRefused)) << user;
        EXPECT_EQ(settings(user), stored) << user;
        EXPECT_EQ(db_.query(std::string("SELECT Phonenumber FROM VOR_Users WHERE UserName = '") + user + "'"), "555");
    }
    // The administrator's own save keeps his role and takes the rest.
    post("admin", record("admin", {{"User_Role", "3"}, {"UserGroup", "5"}, {"Phonenumber", "777"}}));
    EXPECT_EQ(db_.query("SELECT User_Role, UserGroupID FROM QZ_Users WHERE UserName = 'admin'"), "1|5");
    // Another user's role is the administrator's to change.
    post("admin", record("member", {{"User_Role", "2"}}));
    EXPECT_EQ(db_.query("SELECT User_Role FROM QZ_Users WHERE UserName = 'member'"), "2");
}

// The own record shows a member or leader what only an administrator changes as text, not
// as fields; an administrator gets the fields.
TEST_F(StaffRegistry, TheOwnRecordShowsTheWorkingSettingsAsText)
{
    const char* fields[] = {"name=\"User_Role\"", "name=\"UserGroup\"", "name=\"Resultunit\"",
                            "name=\"Costperhour\"", "name=\"Priceperhour\"", "name=\"EmployeNumber\""};
    for (const char* user : {"member", "leader"}) {
        const std::string own = get(user, std::string("Action=GetUser&UserName=") + user);
        for (const char* field : fields) EXPECT_FALSE(contains(own, field)) << user << " " << field << "\n" << own;
        EXPECT_TRUE(contains(own, "id=\"Phonenumber\"")) << own;
        EXPECT_TRUE(contains(own, "<td id=\"shownGroup\">Staff</td>")) << own;
        EXPECT_TRUE(contains(own, "<td id=\"shownResultunit\">Head office</td>")) << own;
        EXPECT_TRUE(contains(own, std::string("<td id=\"shownRole\">") +
                                      (std::string(user) == "member" ? "Member" : "Project leader") + "</td>"))
            << own;
        // The page that answers his save is the same.
        const std::string saved = post(user, record(user, {{"Phonenumber", "555"}}));
        EXPECT_TRUE(contains(saved, "<td id=\"shownGroup\">Staff</td>")) << saved;
        EXPECT_FALSE(contains(saved, "name=\"Costperhour\"")) << saved;
    }
    EXPECT_TRUE(contains(get("member", "Action=GetUser&UserName=member"), "<td id=\"shownCostperhour\">350.00</td>"));
    const std::string admins = get("admin", "Action=GetUser&UserName=member");
    for (const char* field : fields) EXPECT_TRUE(contains(admins, field)) << field << "\n" << admins;
}

TEST_F(StaffRegistry, ANewUserGetsBothRowsAndAHashTheSignInAccepts)
{
    const std::string password = "s3cret pass";
    const std::string page = post("admin", record("", {{"NewUserName", "newbie"}, {"FName", "Nils"},
                                                       {"LName", "O'Neil"}, {"Password", password}}));
    EXPECT_FALSE(contains(page, kRefused)) << page;
    EXPECT_EQ(db_.query("SELECT a.User_LName, b.User_Role, b.Active_Status FROM VOR_Users a, QZ_Users b"
                        " WHERE a.UserName = b.UserName AND a.UserName = 'newbie'"),
              "O'Neil|3|1");
    const std::string hash = db_.query("SELECT PassWord FROM VOR_Users WHERE UserName = 'newbie'");
    EXPECT_EQ(hash.rfind("$y$", 0), 0u) << hash;
    EXPECT_FALSE(contains(page, password));
    EXPECT_FALSE(contains(page, hash));
    // His group's default week is his.
    EXPECT_EQ(db_.query("SELECT UserGroupID, Monday FROM QZ_DefaultTimes WHERE UserName = 'newbie'"), "0|480");
    EXPECT_TRUE(signsIn("newbie", password));
    EXPECT_EQ(env_.sqlLog(), "");

    // The password changes only when asked for exactly.
    post("admin", record("newbie", {{"Password", "other"}, {"UpdatePassWord", "updatepassword"}}));
    EXPECT_EQ(db_.query("SELECT PassWord FROM VOR_Users WHERE UserName = 'newbie'"), hash);
    post("admin", record("newbie", {{"Password", "other"}, {"UpdatePassWord", "UpdatePassWord"}}));
    EXPECT_TRUE(signsIn("newbie", "other"));
}

TEST_F(StaffRegistry, RefusedNewNamesWriteNothing)
{
    db_.exec("INSERT INTO VOR_Users (UserName, Active_Status, CompID) VALUES ('gone', 0, 1);");
    for (const std::string name : {"X", "admin", "gone", "", "a/b", "..", "abcdefghijklmnop", "O'Neil"}) {
        const std::string before = databaseFingerprint(db_);
        const std::string page = post("admin", record("", {{"NewUserName", name}, {"FName", "Ann'a"}, {"Password", "pw"}}));
        EXPECT_EQ(databaseFingerprint(db_), before) << name;
        EXPECT_TRUE(contains(page, kNameTaken)) << name;
        // The new-user page again, with the posted texts as typed.
        EXPECT_TRUE(contains(page, "id=\"NewUserName\"")) << name;
        EXPECT_TRUE(contains(page, "value=\"Ann&#39;a\"")) << page;
    }
}

// Rates as people type them are stored exactly; anything else refuses the whole save.
TEST_F(StaffRegistry, RatesAreTypedAmounts)
{
    struct Case {
        const char* cost;
        const char* price;
        const char* stored;  // CostPerHour|PricePerHour, empty: refused and nothing stored
    };
    const Case cases[] = {
        {"950,75", "1 250,50", "950.75|1250.5"},
        {"350", "850.25", "350|850.25"},
        {"", "", "0|0"},
        {"12abc", "850", ""},
        {"350", "1e3", ""},
        {"-10", "850", ""},
        {"350", "1,234.5", ""},
    };
    for (const Case& c : cases) {
        db_.exec("UPDATE QZ_Users SET CostPerHour = 1, PricePerHour = 2 WHERE UserName = 'member';");
        const std::string before = databaseFingerprint(db_);
        const std::string page = post("admin", record("member", {{"Costperhour", c.cost}, {"Priceperhour", c.price}}));
        if (*c.stored) {
            EXPECT_EQ(db_.query("SELECT CostPerHour, PricePerHour FROM QZ_Users WHERE UserName = 'member'"), c.stored)
                << c.cost << " " << c.price;
            EXPECT_TRUE(contains(page, "Saved.")) << c.cost;
        } else {
            EXPECT_EQ(databaseFingerprint(db_), before) << c.cost << " " << c.price;
            EXPECT_TRUE(contains(page, "Cost and price per hour must be amounts")) << c.cost << " " << c.price;
        }
    }
}

// A user with an empty password could never sign in: a new one is refused, and so is an
// existing one's change to it.
TEST_F(StaffRegistry, AnEmptyPasswordIsRefused)
{
    const std::string refusal = "The password must not be empty";
    const std::string before = databaseFingerprint(db_);
    std::string page = post("admin", record("", {{"NewUserName", "newbie"}, {"Password", ""}}));
    EXPECT_TRUE(contains(page, refusal)) << page;
    EXPECT_TRUE(contains(page, "id=\"NewUserName\"")) << page;
    page = post("admin", record("member", {{"Password", ""}, {"UpdatePassWord", "UpdatePassWord"}}));
    EXPECT_TRUE(contains(page, refusal)) << page;
    EXPECT_EQ(databaseFingerprint(db_), before);
    EXPECT_TRUE(signsIn("member", "member123"));
}

// The company keeps an active administrator: neither a save nor a deactivation takes away
// the last one. Here the signed-in administrator's identity is deactivated elsewhere (his
// session still runs), so "boss" is the only active one.
TEST_F(StaffRegistry, TheLastActiveAdministratorStays)
{
    db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Active_Status, CompID, Language)"
             " VALUES ('boss', 'B', 'O', 1, 1, 'UK');"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status, ResultUnit) VALUES ('boss', 1, 1, '100');"
             "UPDATE VOR_Users SET Active_Status = 0 WHERE UserName = 'admin';");
    const std::string refusal = "no active administrator would be left";
    const FormFields changes[] = {
        record("boss", {{"User_Role", "3"}}),
        {{"Action", "DeleteUser"}, {"UserName", "boss"}},
    };
    for (const FormFields& fields : changes) {
        const std::string before = databaseFingerprint(db_);
        EXPECT_TRUE(contains(post("admin", fields), refusal)) << fields[0].second;
        EXPECT_EQ(databaseFingerprint(db_), before) << fields[0].second;
    }
    // With another active administrator both go through.
    db_.exec("UPDATE VOR_Users SET Active_Status = 1 WHERE UserName = 'admin';");
    post("admin", record("boss", {{"User_Role", "3"}}));
    post("admin", {{"Action", "DeleteUser"}, {"UserName", "boss"}});
    EXPECT_EQ(db_.query("SELECT User_Role, Active_Status FROM QZ_Users WHERE UserName = 'boss'"), "3|0");
}

// Two administrators deactivate (or demote) each other at the same moment, slowed after their
// updates so that both are between update and commit together: one goes through, the other
// is refused, and one administrator is left.
TEST_F(StaffRegistry, TwoAdministratorsRemovingEachOtherAtOnceLeaveOne)
{
    db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Active_Status, CompID, Language)"
             " VALUES ('boss', 'B', 'O', 1, 1, 'UK');"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status, ResultUnit) VALUES ('boss', 1, 1, '100');"
             "CREATE FUNCTION slow_update() RETURNS trigger AS $$ BEGIN PERFORM pg_sleep(0.5); RETURN NULL; END $$"
             " LANGUAGE plpgsql;"
             "CREATE TRIGGER slow_update AFTER UPDATE ON QZ_Users FOR EACH STATEMENT EXECUTE FUNCTION slow_update();");
    const struct {
        const char* what;
        FormFields admin, boss;
    } races[] = {
        {"deactivations", {{"Action", "DeleteUser"}, {"UserName", "boss"}}, {{"Action", "DeleteUser"}, {"UserName", "admin"}}},
        {"demotions", record("boss", {{"User_Role", "3"}}), record("admin", {{"User_Role", "3"}})},
    };
    for (const auto& race : races) {
        db_.exec("UPDATE QZ_Users SET User_Role = 1, Active_Status = 1 WHERE UserName IN ('admin', 'boss')");
        std::string byAdmin, byBoss;
        std::thread first([&] { byAdmin = post("admin", race.admin); });
        std::thread second([&] { byBoss = post("boss", race.boss); });
        first.join();
        second.join();
        EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_Users WHERE User_Role = 1 AND Active_Status = 1"), "1") << race.what;
        const std::string refusal = "no active administrator would be left";
        EXPECT_NE(contains(byAdmin, refusal), contains(byBoss, refusal)) << race.what;
    }
}

TEST_F(StaffRegistry, SavingADeactivatedUserActivatesHim)
{
    db_.exec("UPDATE QZ_Users SET Active_Status = 0, PlanSavedTime = 99 WHERE UserName = 'member';");
    post("admin", record("member"));
    EXPECT_EQ(db_.query("SELECT Active_Status, PlanSavedTime FROM QZ_Users WHERE UserName = 'member'"), "1|0");
}

// A role the register does not know (the user import's 99) is offered, chosen, and kept by a
// save that posts it back.
TEST_F(StaffRegistry, AnUnknownStoredRoleIsKept)
{
    db_.exec("UPDATE QZ_Users SET User_Role = 99 WHERE UserName = 'member';");
    const std::string page = get("admin", "Action=GetUser&UserName=member");
    EXPECT_TRUE(contains(page, "<option value=\"99\" selected>99</option>")) << page;
    post("admin", record("member", {{"User_Role", "99"}, {"Phonenumber", "1"}}));
    EXPECT_EQ(db_.query("SELECT User_Role FROM QZ_Users WHERE UserName = 'member'"), "99");
}

TEST_F(StaffRegistry, SearchQuotesTheWordsAndKeepsWildcards)
{
    db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Active_Status, CompID) VALUES"
             " ('oneil', 'Nils', 'O''Neil', 1, 1);"
             "INSERT INTO QZ_Users (UserName, Active_Status) VALUES ('oneil', 1);");
    struct Case {
        const char* search;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"O'N", {"oneil"}},
        {"%", {"admin", "leader", "member", "oneil"}},
        {"ma%ia", {"member"}},
        {"l_rs", {"leader"}},
    };
    for (const Case& c : cases) {
        const std::string page =
            get("member", "Action=FreeSearch&SearchText=" + testsupport::formEncode({{"x", c.search}}).substr(2));
        std::vector<std::string> listed;
        static const std::regex link("loadUser\\('([^']*)'\\)");
        for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator(); ++it)
            listed.push_back((*it)[1]);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, c.listed) << c.search;
    }
    EXPECT_TRUE(contains(get("member", "Action=FreeSearch&SearchText=O%27N"), "O&#39;Neil, Nils"));
}

TEST_F(StaffRegistry, TheSpreadsheetByteForByte)
{
    db_.exec("UPDATE VOR_Users SET Address = 'Gata\t2', Fax = 'f', Personal_Code_Number = '197001010000'"
             " WHERE UserName = 'leader';"
             "UPDATE QZ_Users SET Active_Status = 0 WHERE UserName = 'member';");
    const std::string adminRow = "Alice\tAndersson\tStorgatan 1\t111 22\tStockholm\t08-123 456 10\t070-123 45 10\t\t"
                                 "admin@demoforetaget.example\t";
    const std::string leaderRow = "Lars\tLarsson\tGata 2\t111 22\tStockholm\t08-123 456 20\t070-123 45 20\tf\t"
                                  "leader@demoforetaget.example\t";
    struct Case {
        const char* user;
        std::string file;
    };
    const Case cases[] = {
        {"admin", "User name\tFirst name\tLast name\tAddress\tZip code\tCity\tPhone\tMobile\tFax\tE-mail\tRole\t"
                  "Personal code number\t\r\n\r\n"
                  "admin\t" + adminRow + "Administrator\t\t\r\n" +
                  "leader\t" + leaderRow + "Project leader\t197001010000\t\r\n"},
        {"leader", "First name\tLast name\tAddress\tZip code\tCity\tPhone\tMobile\tFax\tE-mail\t"
                   "Personal code number\t\r\n\r\n" + adminRow + "\t\r\n" + leaderRow + "197001010000\t\r\n"},
    };
    for (const Case& c : cases) {
        const std::string page = post(c.user, {{"Action", "GetExcel"}});
        std::smatch m;
        const std::regex link(std::string("\\.\\./excelfiles/([0-9a-f]{32})/") + c.user + "\\.xls");
        ASSERT_TRUE(std::regex_search(page, m, link)) << page;
        const std::string file = testsupport::readFile(env_.excelDir() + m[1].str() + "/" + c.user + ".xls");
        EXPECT_EQ(file, c.file) << c.user;
        EXPECT_EQ(testsupport::spreadsheetFraming(file), "") << c.user;
    }
    // A GET writes nothing.
    EXPECT_FALSE(std::regex_search(get("admin", "Action=GetExcel"), std::regex("excelfiles/")));
}

} // namespace
