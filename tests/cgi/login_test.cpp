// The login check run as the web server runs a program, through the login_probe test page.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using testsupport::CgiResult;
using testsupport::cgiHeaders;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kSignInRedirect = "Location: ../../cgi-bin/VOR_SignIn.exe?Caller=TIME\n\n";
const std::string kCheckFailedRedirect = "Location: ../../cgi-bin/VOR_SignIn.exe?CheckFailed=1&Caller=TIME\n\n";
const std::string kPageHeader = "Content-type: text/html\n\n";

class LoginCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    CgiResult probe(const std::string& cookie, const std::string& query = "",
                    const testsupport::EnvVars& extraEnv = {}) const
    {
        return env_.get("login_probe", query, cookie, extraEnv);
    }

    // The probe's line "<name>=<value>".
    static std::string field(const CgiResult& r, const std::string& name)
    {
        std::string key = "\n" + name + "=";
        std::size_t at = r.out.find(key);
        if (at == std::string::npos) return "<missing>";
        at += key.size();
        return r.out.substr(at, r.out.find('\n', at) - at);
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

}  // namespace

TEST_F(LoginCheck, NoCookieRedirectsToSignInWithoutCheckFailed)
{
    for (const std::string cookie : {"", "Other=1", "SessionIDx=3"}) {
        CgiResult r = probe(cookie);
        EXPECT_EQ(r.out, kSignInRedirect) << cookie;
        EXPECT_EQ(r.exitCode, 0);
    }
}

// A signed-in user whose database cannot be reached is told so, in the default language (no
// user's is known without the session), and is not sent to sign in again; a client
// component reads the same after "$error$".
TEST_F(LoginCheck, DatabaseOutOfReachAnswers503)
{
    const std::string cookie = env_.signIn("member");
    const std::string unavailable = "Status: 503 Service Unavailable\nRetry-After: 5\n";
    struct Case {
        const char* program;
        const char* language;
        std::string answer;
    };
    const Case cases[] = {
        {"login_probe", "UK",
         unavailable + "Content-type: text/html\n\n<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\">"
                       "<title>The database does not answer</title></head>\n<body>\n<h1>The database does not answer"
                       "</h1>\n<p class=\"error\">The database cannot be reached just now, and nothing was saved. "
                       "Please try again in a moment.</p>\n</body></html>\n"},
        {"login_probe", "SE",
         unavailable + "Content-type: text/html\n\n<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\">"
                       "<title>Databasen svarar inte</title></head>\n<body>\n<h1>Databasen svarar inte</h1>\n"
                       "<p class=\"error\">Databasen kan inte n\xE5s just nu, och ingenting sparades. F\xF6rs\xF6k igen "
                       "om en stund.</p>\n</body></html>\n"},
        {"QZ_TableView", "UK",
         unavailable + "Content-type: text/plain; charset=windows-1252\n\n$new$\n$error$\nThe database cannot be "
                       "reached just now, and nothing was saved. Please try again in a moment.\n$end$\n"},
    };
    for (const Case& c : cases) {
        env_.writeConfig("SERVER NOSUCHDSN\nLOGIN vor\nPWD vor\nDEFAULTLANGUAGE " + std::string(c.language) + "\n");
        const CgiResult r = env_.get(c.program, "", cookie);
        EXPECT_EQ(r.out, c.answer) << c.program << " " << c.language;
        EXPECT_EQ(r.exitCode, 0);
    }
    // Without a session there is nothing to tell: the sign-in page, as ever.
    EXPECT_EQ(probe("").out, kSignInRedirect);
}

// A post answered 503 hands its form the answer at once: not saved, and the token it was
// sent with (a resend is refused if the first post was stored after all). Only a token's
// form goes back into the page.
TEST_F(LoginCheck, DatabaseOutOfReachAnswersThePostsForm)
{
    const std::string cookie = env_.signIn("member");
    env_.writeConfig("SERVER NOSUCHDSN\nLOGIN vor\nPWD vor\nDEFAULTLANGUAGE UK\n");
    const std::string token = std::string(64, 'a') + ".3";
    struct Case {
        std::string sent;
        std::string answered;
    };
    const Case cases[] = {{token, token}, {"", ""}, {"\"><script>x</script>", ""}};
    for (const Case& c : cases) {
        const CgiResult r = env_.post("Time_Entry", {{"Action", "Insert"}, {"FormToken", c.sent}}, cookie);
        EXPECT_EQ(cgiHeaders(r.out), "Status: 503 Service Unavailable\nRetry-After: 5\nContent-type: text/html\n\n");
        EXPECT_NE(r.out.find("<script src=\"../scripts/formanswer.js\"></script></head>\n"
                             "<body onload=\"handOverToWaitingForm()\">\n<span id=\"FormAnswer\" hidden data-token=\"" +
                             c.answered + "\" data-outcome=\"refused\"></span>\n<h1>The database does not answer</h1>"),
                  std::string::npos)
            << r.out;
    }
}

TEST_F(LoginCheck, NoSessionRowOrHostileCookieRedirectsWithCheckFailed)
{
    env_.signIn("member");
    for (const std::string& cookie : std::vector<std::string>{"SessionID=", "SessionID=NoSuchSession123", "SessionID=' OR ''='", "SessionID=x' OR '1'='1",
          "SessionID=abc'; DELETE FROM VOR_UserSessions; --", "SessionID=" + std::string(31, 'a')}) {
        EXPECT_EQ(probe(cookie).out, kCheckFailedRedirect) << cookie;
    }
    EXPECT_EQ(db_.query("SELECT count(*) FROM VOR_UserSessions"), "1");
}

TEST_F(LoginCheck, LookAlikeCookieNamesAreNoSession)
{
    const std::string id = env_.signIn("member").substr(std::string("SessionID=").size());
    for (const std::string& cookie : {"XSessionID=" + id, "fooSessionID=" + id, "SessionIDx=" + id, "sessionid=" + id,
                                      "a=SessionID=" + id}) {
        EXPECT_EQ(probe(cookie).out, kSignInRedirect) << cookie;
    }
    // A look-alike in front of the real cookie is passed over, whatever it holds.
    const std::string leader = env_.signIn("leader");
    CgiResult r = probe("XSessionID=" + id + "; fooSessionID=" + id + "; " + leader);
    EXPECT_EQ(field(r, "UserName"), "leader") << r.out;
}

TEST_F(LoginCheck, ExpiredSessionRedirectsWithCheckFailed)
{
    const std::string old = env_.signIn("member");
    db_.exec("UPDATE VOR_UserSessions SET Created = now() - interval '400 days';");
    EXPECT_EQ(probe(old).out, kCheckFailedRedirect);

    // SessionHours sets the lifetime; the default is 12 hours.
    const std::string recent = env_.signIn("leader");
    db_.exec("UPDATE VOR_UserSessions SET Created = now() - interval '2 hours' WHERE UserName = 'leader';");
    EXPECT_EQ(field(probe(recent), "UserName"), "leader");
    env_.writeConfig(env_.defaultConfig() + "SessionHours 1\n");
    EXPECT_EQ(probe(recent).out, kCheckFailedRedirect);
}

TEST_F(LoginCheck, InactiveOrMissingQzUserRedirectsWithCheckFailed)
{
    std::string inactive = env_.signIn("member");
    db_.exec("UPDATE QZ_Users SET Active_Status = 0 WHERE UserName = 'member';");
    EXPECT_EQ(probe(inactive).out, kCheckFailedRedirect);

    std::string noRow = env_.signIn("leader");
    db_.exec("DELETE FROM QZ_Users WHERE UserName = 'leader';");
    EXPECT_EQ(probe(noRow).out, kCheckFailedRedirect);
}

TEST_F(LoginCheck, AnyActiveStatusButZeroLetsTheUserIn)
{
    std::string cookie = env_.signIn("member");
    db_.exec("UPDATE QZ_Users SET Active_Status = -1 WHERE UserName = 'member';");
    CgiResult r = probe(cookie);
    ASSERT_EQ(r.out.substr(0, kPageHeader.size()), kPageHeader) << r.out;
    EXPECT_EQ(field(r, "Active_Status"), "-1");
}

TEST_F(LoginCheck, ValidSessionLoadsTheUserRecord)
{
    std::string cookie = env_.signIn("leader");
    db_.exec("UPDATE QZ_Users SET ProjectOrder = 2, DepartmentID = 4, UserGroupID = 7, PlanSavedTime = 1700000000,"
             " ResultUnit = 'R&D', CostPerHour = 380.5, EmployeType = 2, TimeFormat = 0 WHERE UserName = 'leader';");
    CgiResult r = probe("Other=1; " + cookie + "; More=2");
    ASSERT_EQ(r.out.substr(0, kPageHeader.size()), kPageHeader) << r.out;
    EXPECT_EQ(field(r, "SessionID"), cookie.substr(std::string("SessionID=").size()));
    EXPECT_EQ(field(r, "UserName"), "leader");
    EXPECT_EQ(field(r, "User_FName") + " " + field(r, "User_LName"),
              db_.query("SELECT User_FName || ' ' || User_LName FROM VOR_Users WHERE UserName = 'leader'"));
    EXPECT_EQ(field(r, "Language"), "UK");
    EXPECT_EQ(field(r, "User_Role"), "2");
    EXPECT_EQ(field(r, "ProjectOrder"), "2");
    EXPECT_EQ(field(r, "DepartmentID"), "4");
    EXPECT_EQ(field(r, "UserGroupID"), "7");
    EXPECT_EQ(field(r, "PlanSavedTime"), "1700000000");
    EXPECT_EQ(field(r, "ResultUnit"), "R&D");
    EXPECT_EQ(field(r, "CostPerHour"), "380.50");
    EXPECT_EQ(field(r, "PricePerHour"), "900.00");
    EXPECT_EQ(field(r, "EmployeNumber"), "1002");
    EXPECT_EQ(field(r, "EmployeType"), "2");
    EXPECT_EQ(field(r, "TimeFormat"), "0");
    EXPECT_EQ(field(r, "appName"), "TIME");
    EXPECT_EQ(field(r, "dbmsName"), "PostgreSQL");
    EXPECT_EQ(field(r, "defaultLanguage"), "UK");
}

TEST_F(LoginCheck, UserNameWithApostropheIsQuoted)
{
    db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language) VALUES ('o''brien', 'Ann', 'O''Brien', 'SE');"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status) VALUES ('o''brien', 3, 1);");
    CgiResult r = probe(env_.signIn("o'brien"));
    ASSERT_EQ(r.out.substr(0, kPageHeader.size()), kPageHeader) << r.out;
    EXPECT_EQ(field(r, "UserName"), "o'brien");
    EXPECT_EQ(field(r, "User_LName"), "O'Brien");
    EXPECT_EQ(field(r, "Language"), "SE");
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(LoginCheck, NullResultUnitStaysEmpty)
{
    std::string cookie = env_.signIn("member");
    db_.exec("UPDATE QZ_Users SET ResultUnit = NULL WHERE UserName = 'member';");
    EXPECT_EQ(field(probe(cookie), "ResultUnit"), "");
}

TEST_F(LoginCheck, LanguageFallsBackToTheDefaultUnlessInstalled)
{
    struct Case {
        std::string sessionLanguage;  // as an SQL literal
        std::string language;
    };
    const Case cases[] = {
        {"NULL", "UK"}, {"''", "UK"}, {"'SE'", "SE"}, {"'XX'", "UK"}, {"'U K'", "UK"}, {"'UK''--'", "UK"},
    };
    for (const Case& c : cases) {
        db_.exec("UPDATE VOR_Users SET Language = " + c.sessionLanguage + " WHERE UserName = 'member';");
        CgiResult r = probe(env_.signIn("member"));
        EXPECT_EQ(field(r, "Language"), c.language) << c.sessionLanguage;
        EXPECT_EQ(field(r, "languageColumn"), c.language) << c.sessionLanguage;
    }
}

TEST_F(LoginCheck, LanguageFollowsTheDefaultLanguageOfTheConfiguration)
{
    struct Case {
        std::string defaultLanguage;
        std::string sessionLanguage;  // as an SQL literal
        std::string language;
        std::string column;
    };
    const Case cases[] = {
        {"XX", "'SE'", "SE", "SE"},  {"XX", "NULL", "XX", ""},     {"SE", "'XX'", "SE", "SE"},
        {"SE", "NULL", "SE", "SE"},  {"SE", "'UKABC'", "SE", "SE"}, {"S'E", "NULL", "S'E", ""},
        {"S'E", "'UK'", "UK", "UK"}, {"XX", "'U''K'", "U'K", ""},
    };
    for (const Case& c : cases) {
        std::string config = env_.defaultConfig();
        config.replace(config.find("DEFAULTLANGUAGE UK\n"), 19, "DEFAULTLANGUAGE " + c.defaultLanguage + "\n");
        env_.writeConfig(config);
        db_.exec("UPDATE VOR_Users SET Language = " + c.sessionLanguage + " WHERE UserName = 'member';");
        CgiResult r = probe(env_.signIn("member"));
        const std::string what = c.defaultLanguage + " " + c.sessionLanguage;
        EXPECT_EQ(field(r, "Language"), c.language) << what << r.out;
        EXPECT_EQ(field(r, "languageColumn"), c.column) << what;
    }
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(LoginCheck, FrameSetChoosesTheFrameNames)
{
    const std::string qz = "QZ|main|uppe2|nav||uppe.|QZ_Invoice";
    struct Case {
        std::string query;
        std::string frames;
    };
    const Case cases[] = {
        {"", qz},
        {"FrameSet=", qz},
        {"FrameSet=QZ", qz},
        {"FrameSet=SA", "SA|Page4|uppe2|Page3|Set3.|parent.Set2.|TIME_Invoice"},
        {"FrameSet=Top_Set_14chr", "Top_Set_14chr|Page4|uppe2|Page3|Set3.|parent.Set2.|TIME_Invoice"},
        {"FrameSet=Top_Set_15chars", qz},
        {"FrameSet=a%27b", qz},
        {"FrameSet=%3Cscript%3E", qz},
    };
    std::string cookie = env_.signIn("member");
    for (const Case& c : cases) EXPECT_EQ(field(probe(cookie, c.query), "frames"), c.frames) << c.query;
}

TEST_F(LoginCheck, BrowserFlagsComeFromTheUserAgent)
{
    std::string cookie = env_.signIn("member");
    CgiResult r = probe(cookie, "", {{"HTTP_USER_AGENT", "Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 5.0)"}});
    EXPECT_EQ(field(r, "browser"), "11001100");
}

// A session read that fails for a database error is no ended session: the 503 answer, and
// the statement in the SQL error log and in the library log, with the id masked in both.
TEST_F(LoginCheck, FailedSessionReadAnswers503AndIsLoggedMasked)
{
    std::string cookie = env_.signIn("member");
    db_.exec("ALTER TABLE QZ_Users RENAME COLUMN EmployeType TO EmployeKind;");
    const CgiResult r = probe(cookie);
    EXPECT_EQ(cgiHeaders(r.out), "Status: 503 Service Unavailable\nRetry-After: 5\nContent-type: text/html\n\n");
    const std::string id = cookie.substr(std::string("SessionID=").size());
    const std::string statement = "FROM VOR_Users_UserSessions WHERE SessionID = '********' AND";
    const std::string log = env_.sqlLog();
    EXPECT_NE(log.find("login.cpp  line:"), std::string::npos) << log;
    EXPECT_NE(log.find("FROM VOR_Users_UserSessions WHERE SessionID = '***' AND"), std::string::npos)
        << log;
    // The id lets anyone who reads the logs act as the user.
    EXPECT_EQ(log.find(id), std::string::npos) << log;
    // One line: processor clock, local time, then "<clock>\tlogin.cpp ( <line> ): <statement>".
    const std::string library = testsupport::readFile(env_.workDir() + "/logfile.log");
    EXPECT_TRUE(std::regex_match(library, std::regex("[ 0-9]{8}\t\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\t"
                                                     "\\d+\tlogin\\.cpp \\( \\d+ \\): SELECT [^\n]*\n")))
        << library;
    EXPECT_NE(library.find(statement), std::string::npos) << library;
    EXPECT_EQ(library.find(id), std::string::npos) << library;
}

// The session id comes from the session cookie only: the client components' old form field
// "Cookie" (in a post or an address) is no session, and a program that once took it sends the
// visitor to sign in.
TEST_F(LoginCheck, ACookieFieldIsNoSession)
{
    const std::string cookie = env_.signIn("admin");
    const std::string field = "Cookie=" + testsupport::formEncode({{"x", cookie}}).substr(2);
    for (const char* program : {"QZ_TableView", "QZ_Invoice", "QZ_InvoicePrint"}) {
        EXPECT_EQ(env_.get(program, "Code=3&Col=5&" + field).out, kSignInRedirect) << program;
        EXPECT_EQ(env_.post(program, {{"Code", "2"}, {"IsApplet", "1"}, {"Cookie", cookie}}).out, kSignInRedirect)
            << program;
    }
}
