// The session lookup against the real database.
#include "db.h"
#include "liblog.h"
#include "session.h"

#include "cgirun.h"
#include "shared_database.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>

namespace fs = std::filesystem;

namespace {

using testsupport::TestDatabase;

class SessionLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        if (const char* ini = std::getenv("ODBCINI")) savedIni_ = ini;
        setenv("ODBCINI", db_.odbcIni().c_str(), 1);
        savedCwd_ = fs::current_path();
        work_ = testsupport::makeTempDir();
        fs::current_path(work_);  // logfile.log and config.ini are here
        testsupport::writeFile(work_ + "/config.ini", "SERVER VOR\n");
        ASSERT_EQ(dbConnect(TestDatabase::login(), TestDatabase::password(), "VOR"), 0);
        db_.exec("DELETE FROM VOR_UserSessions WHERE UserName IN ('sess_anna', 'sess_bo');"
                 "DELETE FROM VOR_Users WHERE UserName IN ('sess_anna', 'sess_bo');"
                 "INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language)"
                 " VALUES ('sess_anna', 'Anna', 'Andersson', 'SE'), ('sess_bo', 'Bo', 'Berg', 'EN');"
                 "INSERT INTO VOR_UserSessions (SessionID, UserName) VALUES ('Ab12Cd34', 'sess_anna'),"
                 " ('a-b', 'sess_bo'), ('" + std::string(31, 'z') + "', 'sess_bo');");
    }

    void TearDown() override
    {
        dbDisconnect();
        if (!savedCwd_.empty()) fs::current_path(savedCwd_);
        if (savedIni_) setenv("ODBCINI", savedIni_->c_str(), 1);
        else unsetenv("ODBCINI");
    }

    static void run(SqlLiteral sql)
    {
        DbStatement st(sql);
        ASSERT_EQ(st.execute(), 0) << sql.text;
    }

    std::string logText() const
    {
        std::string path = work_ + "/logfile.log";
        return testsupport::fileExists(path) ? testsupport::readFile(path) : "";
    }

    TestDatabase& db_ = sharedTestDatabase();
    std::string work_;

private:
    std::optional<std::string> savedIni_;
    fs::path savedCwd_;
};

TEST_F(SessionLookup, FindsTheSessionRow)
{
    SessionUser user;
    user.sessionId = "Ab12Cd34";
    ASSERT_EQ(loadSessionUser(user), 1);
    EXPECT_EQ(user.UserName, "sess_anna");
    EXPECT_EQ(user.User_FName, "Anna");
    EXPECT_EQ(user.User_LName, "Andersson");
    EXPECT_EQ(user.Language, "SE");
    EXPECT_EQ(logText(), "");
}

TEST_F(SessionLookup, UnknownOrMalformedIdFindsNothing)
{
    struct Case {
        std::string id;
        const char* why;
    } cases[] = {
        {"Zz99", "unknown"},
        {"ab12cd34", "ids are compared exactly"},
        {"", "empty (cookie \"SessionID=\")"},
        {"a-b", "a row exists, but no sign-in program issues such an id"},
        {std::string(31, 'z'), "longer than 30 characters"},
        {"Ab12Cd34 ", "trailing blank"},
        {"x' OR '1'='1", "quote"},
        {"Ab12Cd34'--", "quote and comment"},
        {"\xC5" "b12", "not ASCII"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SessionUser user;
        user.sessionId = c.id;
        user.UserName = user.User_FName = user.User_LName = user.Language = "stale";
        EXPECT_EQ(loadSessionUser(user), 0);
        EXPECT_EQ(user.UserName, "");
        EXPECT_EQ(user.User_FName, "");
        EXPECT_EQ(user.User_LName, "");
        EXPECT_EQ(user.Language, "");
        EXPECT_EQ(user.sessionId, c.id);
    }
    EXPECT_EQ(logText(), "");
}

TEST_F(SessionLookup, WithTwoRowsTheLastWinsAndValuesAreCutToTheirWidths)
{
    db_.exec("DROP SCHEMA IF EXISTS sess_two CASCADE; CREATE SCHEMA sess_two;"
             "CREATE TABLE sess_two.VOR_Users_UserSessions (SessionID varchar(64), UserName varchar(40),"
             " User_FName varchar(80), User_LName varchar(80), Language varchar(20), Created timestamp DEFAULT now());"
             "INSERT INTO sess_two.VOR_Users_UserSessions VALUES ('Twice1', 'first', 'F1', 'L1', 'SE');"
             "INSERT INTO sess_two.VOR_Users_UserSessions VALUES ('Twice1', 'second_user_name_is_long', '" +
             std::string(60, 'f') + "', NULL, 'ENGLISH');");
    run("SET search_path TO sess_two");
    SessionUser user;
    user.sessionId = "Twice1";
    EXPECT_EQ(loadSessionUser(user), 1);
    run("RESET search_path");
    EXPECT_EQ(user.UserName, "second_user_nam");   // 15 characters
    EXPECT_EQ(user.User_FName, std::string(50, 'f'));
    EXPECT_EQ(user.User_LName, "L1");              // NULL keeps the first row's value
    EXPECT_EQ(user.Language, "ENGLI");             // 5 characters
}

TEST_F(SessionLookup, FailedQueryIsLoggedWithTheIdMasked)
{
    db_.exec("DROP SCHEMA IF EXISTS sess_none CASCADE; CREATE SCHEMA sess_none;");
    run("SET search_path TO sess_none");  // the session view cannot be found from here
    SessionUser user;
    user.sessionId = "Secret42";
    EXPECT_EQ(loadSessionUser(user), 0);
    run("RESET search_path");

    const std::string log = logText();
    const std::regex line(
        "[ 0-9]{7}[0-9]\\t\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\t\\d+\\tsession\\.cpp \\( \\d+ \\): "
        "SELECT User_FName,User_LName,UserName,Language FROM VOR_Users_UserSessions "
        "WHERE SessionID = '\\*+' AND [^\\n]*Created[^\\n]* < 43200\\n");
    EXPECT_TRUE(std::regex_match(log, line)) << log;
    EXPECT_EQ(log.find("Secret42"), std::string::npos);
}

TEST_F(SessionLookup, ASessionEndsItsLifetimeAfterSignIn)
{
    struct Case {
        const char* config;   // the SessionHours line, if any
        const char* age;      // how long ago the session was opened
        int found;
    } cases[] = {
        {"", "11 hours 59 minutes", 1},
        {"", "12 hours 1 minute", 0},
        {"", "400 days", 0},
        {"SessionHours 1\n", "50 minutes", 1},
        {"SessionHours 1\n", "61 minutes", 0},
        {"SessionHours 48\n", "47 hours", 1},
        {"SessionHours 8784\n", "365 days", 1},
        // Anything but whole hours from 1 to a year is the default of 12.
        {"SessionHours 0\n", "11 hours", 1},
        {"SessionHours 0\n", "13 hours", 0},
        {"SessionHours -5\n", "13 hours", 0},
        {"SessionHours 8785\n", "13 hours", 0},
        {"SessionHours 99999999999\n", "13 hours", 0},
        {"SessionHours 1.5\n", "13 hours", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config) + c.age);
        testsupport::writeFile(work_ + "/config.ini", std::string("SERVER VOR\n") + c.config);
        db_.exec(std::string("UPDATE VOR_UserSessions SET Created = now() - interval '") + c.age +
                 "' WHERE SessionID = 'Ab12Cd34';");
        SessionUser user;
        user.sessionId = "Ab12Cd34";
        EXPECT_EQ(loadSessionUser(user), c.found);
        EXPECT_EQ(user.UserName, c.found ? "sess_anna" : "");
    }
    EXPECT_EQ(logText(), "");
}

TEST_F(SessionLookup, WithoutConnectionNothingIsFound)
{
    dbDisconnect();
    SessionUser user;
    user.sessionId = "Ab12Cd34";
    EXPECT_EQ(loadSessionUser(user), 0);
}

} // namespace
