// The sign-in stand-in and the password tool, run as the web server and an administrator run them.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::cgiHeaders;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kWrongLogin = "Wrong user name or password.";
const std::string kForeignPost = "Please sign in on this page.";

// What a browser sends with a form posted from the sign-in page itself.
const testsupport::EnvVars kOwnPage = {{"HTTP_HOST", "127.0.0.1:8080"}, {"HTTP_ORIGIN", "http://127.0.0.1:8080"}};

class SignIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    CgiResult signIn(const std::string& user, const std::string& password, const testsupport::EnvVars& from = kOwnPage)
    {
        return env_.post("VOR_SignIn", {{"Caller", "TIME"}, {"UserName", user}, {"PassWord", password}}, "", from);
    }

    // The message paragraph of the sign-in form, or "<no form>".
    static std::string message(const CgiResult& r)
    {
        static const std::regex paragraph("<p class=\"error\">([^<]*)</p>");
        std::smatch m;
        return std::regex_search(r.out, m, paragraph) ? m[1].str() : "<no form>";
    }

    std::string failures(const std::string& user)
    {
        return db_.query("SELECT Failures FROM VOR_SignInFailures WHERE UserName = '" + user + "'");
    }

    void holdJustFailed(const std::string& user)
    {
        db_.exec("UPDATE VOR_SignInFailures SET LastFailure = now() + interval '10 minutes' WHERE UserName = '" + user + "';");
    }

    void endWait(const std::string& user, int seconds)
    {
        db_.exec("UPDATE VOR_SignInFailures SET LastFailure = now() - interval '" + std::to_string(seconds) +
                 " seconds' WHERE UserName = '" + user + "';");
    }

    // The cookie text "SessionID=<id>" of a successful sign-in, or "" when there is none.
    static std::string issuedCookie(const CgiResult& r, const std::string& secure = "")
    {
        const std::regex header("Set-Cookie: (SessionID=[A-Za-z0-9]{30}); Path=/" + secure +
                                "; HttpOnly; SameSite=Lax\nLocation: ../time/start.htm\n\n");
        std::smatch m;
        return std::regex_match(r.out, m, header) ? m[1].str() : "";
    }

    std::string sessionRows(const std::string& user)
    {
        return db_.query("SELECT count(*) FROM VOR_UserSessions WHERE UserName = '" + user + "'");
    }

    // The password tool with its arguments, run in the programs' working folder. The process
    // runner takes no arguments, so a small script carries them.
    CgiResult setPassword(const std::string& args, const std::string& input)
    {
        std::string script = testsupport::makeTempDir() + "/run.sh";
        testsupport::writeFile(script, "#!/bin/sh\nexec '" + ProgramEnv::programPath("vor_setpassword") + "' " + args + "\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return testsupport::runCgi({script, {{"ODBCINI", db_.odbcIni()}}, input, env_.workDir()});
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

} // namespace

TEST_F(SignIn, FormRemembersTheCallerAndExplainsCheckFailed)
{
    CgiResult plain = env_.get("VOR_SignIn", "Caller=TIME");
    EXPECT_EQ(cgiHeaders(plain.out), "Content-type: text/html\n\n");
    EXPECT_NE(plain.out.find("name=\"Caller\" value=\"TIME\""), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("<p class=\"error\"></p>"), std::string::npos);

    CgiResult failed = env_.get("VOR_SignIn", "CheckFailed=1&Caller=TIME");
    EXPECT_NE(failed.out.find("<p class=\"error\">Your session has ended. Please sign in again.</p>"), std::string::npos);

    CgiResult hostile = env_.get("VOR_SignIn", "Caller=%22%3E%3Cscript%3E");
    // The page's own frame-breaking script is the only one.
    EXPECT_EQ(hostile.out.find("\"><script>"), std::string::npos);
    EXPECT_EQ(hostile.out.find("<script>"), hostile.out.rfind("<script>"));
    EXPECT_NE(hostile.out.find("name=\"Caller\" value=\"TIME\""), std::string::npos);
}

TEST_F(SignIn, RightPasswordOpensASessionThatThePagesAccept)
{
    for (const auto& [user, password] : {std::pair{"admin", "admin123"}, {"leader", "leader123"}, {"member", "member123"}}) {
        CgiResult r = signIn(user, password);
        std::string cookie = issuedCookie(r);
        ASSERT_NE(cookie, "") << r.out;
        EXPECT_EQ(sessionRows(user), "1");
        CgiResult page = env_.get("login_probe", "", cookie);
        EXPECT_NE(page.out.find("\nUserName=" + std::string(user) + "\n"), std::string::npos) << page.out;
    }
}

TEST_F(SignIn, SignInSeeAPageAndSignOut)
{
    std::string cookie = issuedCookie(signIn("member", "member123"));
    ASSERT_NE(cookie, "");
    EXPECT_EQ(env_.get("login_probe", "", cookie).out.substr(0, 25), "Content-type: text/html\n\n");
    EXPECT_NE(env_.post("QZ_SignOff", {{"Action", "SignOff"}}, cookie).out.find("Signed out"), std::string::npos);
    EXPECT_EQ(env_.get("login_probe", "", cookie).out,
              "Location: ../../cgi-bin/VOR_SignIn.exe?CheckFailed=1&Caller=TIME\n\n");
    EXPECT_EQ(sessionRows("member"), "0");
}

TEST_F(SignIn, WrongPasswordOrUserGetsOneMessageAndIsLoggedWithoutThePassword)
{
    db_.exec("UPDATE QZ_Users SET Active_Status = 0 WHERE UserName = 'leader';");
    struct Case {
        std::string user, password;
    };
    const Case cases[] = {
        {"member", "Wrong-Secret-1"}, {"nobody", "Wrong-Secret-2"}, {"member", ""},
        {"", "Wrong-Secret-3"},       {"leader", "leader123"},      {"member' OR ''='", "Wrong-Secret-4"},
        {"MEMBER", "member123"},      {"member", "member123 "},
    };
    for (const Case& c : cases) {
        CgiResult r = signIn(c.user, c.password);
        EXPECT_EQ(cgiHeaders(r.out), "Content-type: text/html\n\n") << c.user;
        EXPECT_NE(r.out.find("<p class=\"error\">" + kWrongLogin + "</p>"), std::string::npos) << c.user;
    }
    EXPECT_EQ(db_.query("SELECT count(*) FROM VOR_UserSessions"), "0");

    std::string log = testsupport::readFile(env_.workDir() + "/logfile.log");
    EXPECT_NE(log.find("Sign-in refused for user nobody"), std::string::npos) << log;
    EXPECT_EQ(log.find("Wrong-Secret"), std::string::npos) << log;
    EXPECT_EQ(log.find("leader123"), std::string::npos) << log;
}

TEST_F(SignIn, PasswordIsTakenOnlyFromAPostOfThisApplicationsOwnOrigin)
{
    CgiResult get = env_.get("VOR_SignIn", "UserName=member&PassWord=member123", "", kOwnPage);
    EXPECT_EQ(get.out.find("Set-Cookie"), std::string::npos);
    EXPECT_EQ(message(get), "");

    struct Case {
        const char* why;
        testsupport::EnvVars env;
    };
    const Case foreign[] = {
        {"another site", {{"HTTP_HOST", "127.0.0.1:8080"}, {"HTTP_ORIGIN", "http://evil.example"}}},
        {"another port of this host", {{"HTTP_HOST", "127.0.0.1:8080"}, {"HTTP_ORIGIN", "http://127.0.0.1:9090"}}},
        {"neither Origin nor Referer", {{"HTTP_HOST", "127.0.0.1:8080"}, {"HTTP_ORIGIN", ""}}},
        {"a sandboxed frame", {{"HTTP_HOST", "127.0.0.1:8080"}, {"HTTP_ORIGIN", "null"}}},
        {"the browser says cross-site",
         {{"HTTP_HOST", "127.0.0.1:8080"}, {"HTTP_ORIGIN", "http://127.0.0.1:8080"}, {"HTTP_SEC_FETCH_SITE", "cross-site"}}},
        {"a referer elsewhere", {{"HTTP_HOST", "127.0.0.1:8080"}, {"HTTP_ORIGIN", ""}, {"HTTP_REFERER", "http://evil.example/x"}}},
    };
    for (const Case& c : foreign) {
        SCOPED_TRACE(c.why);
        CgiResult r = signIn("member", "member123", c.env);
        EXPECT_EQ(cgiHeaders(r.out), "Content-type: text/html\n\n");
        EXPECT_EQ(message(r), kForeignPost);
    }
    EXPECT_EQ(sessionRows("member"), "0");
    EXPECT_EQ(failures("member"), "") << "a foreign post is no try";

    // Without Origin, the Referer of our own sign-in page counts.
    CgiResult referer = signIn("member", "member123",
                               {{"HTTP_HOST", "127.0.0.1:8080"},
                                {"HTTP_ORIGIN", ""},
                                {"HTTP_REFERER", "http://127.0.0.1:8080/cgi-bin/VOR_SignIn.exe"}});
    EXPECT_NE(issuedCookie(referer), "") << referer.out;
}

TEST_F(SignIn, TheCookieIsSecureWhenServedOverHttps)
{
    CgiResult r = signIn("member", "member123",
                         {{"HTTPS", "on"}, {"HTTP_HOST", "time.example"}, {"HTTP_ORIGIN", "https://time.example"}});
    const std::string cookie = issuedCookie(r, "; Secure");
    ASSERT_NE(cookie, "") << r.out;
    CgiResult signOff = env_.post("QZ_SignOff", {{"Action", "SignOff"}}, cookie,
                                  {{"HTTPS", "on"}, {"HTTP_HOST", "time.example"}, {"HTTP_ORIGIN", "https://time.example"}});
    EXPECT_NE(signOff.out.find("Set-Cookie: SessionID=; Path=/; Secure; Max-Age=0"), std::string::npos) << signOff.out;
}

TEST_F(SignIn, AfterFiveFailuresTheNameWaitsWithoutAPasswordCheck)
{
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(message(signIn("member", "Wrong-" + std::to_string(i))), kWrongLogin) << i;
        EXPECT_EQ(failures("member"), std::to_string(i));
    }
    // The waits are seconds long, and a slow test run could outlast them. So the tests move
    // the last failure: later than now holds the name at "just failed" (a last failure later
    // than now counts as now), earlier than now ends the wait.
    holdJustFailed("member");
    CgiResult waiting = signIn("member", "member123");
    EXPECT_EQ(message(waiting), "Too many failed sign-ins for this user name. Please try again in 1 second.");
    EXPECT_EQ(issuedCookie(waiting), "") << "the right password during the wait is not even checked";
    EXPECT_EQ(failures("member"), "5") << "a refused try is no failure";
    EXPECT_EQ(sessionRows("member"), "0");

    // Other names are not held up.
    EXPECT_NE(issuedCookie(signIn("leader", "leader123")), "");

    // The wait over, a wrong password counts once more, and the wait doubles.
    endWait("member", 1);
    EXPECT_EQ(message(signIn("member", "Wrong-6")), kWrongLogin);
    EXPECT_EQ(failures("member"), "6");
    holdJustFailed("member");
    EXPECT_EQ(message(signIn("member", "member123")),
              "Too many failed sign-ins for this user name. Please try again in 2 seconds.");

    // The right password after the wait signs in and clears the count.
    endWait("member", 2);
    EXPECT_NE(issuedCookie(signIn("member", "member123")), "");
    EXPECT_EQ(failures("member"), "");
    EXPECT_EQ(message(signIn("member", "Wrong-7")), kWrongLogin);
    EXPECT_EQ(failures("member"), "1");
}

TEST_F(SignIn, TheWaitDoublesUpToAMinuteAlsoForUnknownNames)
{
    struct Case {
        int failures;
        const char* wait;
    } cases[] = {{7, "4 seconds"}, {8, "8 seconds"}, {10, "32 seconds"}, {11, "60 seconds"}, {40, "60 seconds"}};
    for (const Case& c : cases) {
        // A name that does not exist waits like one that does: the wait tells nothing.
        for (const std::string user : {"member", "nobody"}) {
            SCOPED_TRACE(user + " " + std::to_string(c.failures));
            db_.exec("DELETE FROM VOR_SignInFailures; INSERT INTO VOR_SignInFailures (UserName, Failures) VALUES ('" +
                     user + "', " + std::to_string(c.failures) + ");");
            holdJustFailed(user);
            EXPECT_EQ(message(signIn(user, "whatever")),
                      std::string("Too many failed sign-ins for this user name. Please try again in ") + c.wait + ".");
            EXPECT_EQ(failures(user), std::to_string(c.failures));
        }
    }
}

TEST_F(SignIn, ParallelTriesAfterAWaitGetOneCheck)
{
    db_.exec("INSERT INTO VOR_SignInFailures (UserName, Failures) VALUES ('member', 11);");
    endWait("member", 60);
    constexpr int kTries = 16;
    std::vector<CgiResult> results(kTries);
    std::vector<std::thread> threads;
    for (int i = 0; i < kTries; ++i)
        threads.emplace_back([&, i] { results[i] = signIn("member", "Wrong-" + std::to_string(i)); });
    for (std::thread& t : threads) t.join();
    int checked = 0;
    for (const CgiResult& r : results) {
        if (message(r) == kWrongLogin) ++checked;
        else EXPECT_NE(message(r).find("Please try again in "), std::string::npos) << r.out;
    }
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(failures("member"), "12");
}

// Only a wrong password counts: a try still being checked is no failure, so parallel sign-ins
// of one user with the right password all go through, also after a few wrong ones.
TEST_F(SignIn, ParallelRightSignInsAllSucceed)
{
    db_.exec("INSERT INTO VOR_SignInFailures (UserName, Failures) VALUES ('member', 3);");
    constexpr int kTries = 16;
    std::vector<CgiResult> results(kTries);
    std::vector<std::thread> threads;
    for (int i = 0; i < kTries; ++i) threads.emplace_back([&, i] { results[i] = signIn("member", "member123"); });
    for (std::thread& t : threads) t.join();
    for (const CgiResult& r : results) EXPECT_NE(issuedCookie(r), "") << message(r);
    EXPECT_EQ(sessionRows("member"), std::to_string(kTries));
    EXPECT_EQ(failures("member"), "");
}

TEST_F(SignIn, ASignInRemovesSessionsPastTheirLifetime)
{
    db_.exec("INSERT INTO VOR_UserSessions (SessionID, UserName, Created) VALUES"
             " ('OldOne1', 'admin', now() - interval '400 days'), ('OldOne2', 'member', now() - interval '13 hours'),"
             " ('Recent1', 'admin', now() - interval '11 hours');"
             "INSERT INTO VOR_SignInFailures (UserName, Failures, LastFailure) VALUES"
             " ('nobody', 9, now() - interval '25 hours'), ('someone', 2, now() - interval '1 hour');");
    ASSERT_NE(issuedCookie(signIn("leader", "leader123")), "");
    EXPECT_EQ(db_.query("SELECT SessionID FROM VOR_UserSessions WHERE UserName <> 'leader' ORDER BY 1"), "Recent1");
    EXPECT_EQ(db_.query("SELECT UserName FROM VOR_SignInFailures ORDER BY 1"), "someone");
}

TEST_F(SignIn, PasswordToolStoresANewHash)
{
    CgiResult tool = setPassword("member", "N3w-Passw0rd\n");
    EXPECT_EQ(tool.exitCode, 0) << tool.err;
    EXPECT_EQ(tool.out + tool.err, "");
    std::string stored = db_.query("SELECT PassWord FROM VOR_Users WHERE UserName = 'member'");
    EXPECT_EQ(stored.substr(0, 3), "$y$");
    EXPECT_EQ(stored.find("N3w-Passw0rd"), std::string::npos);

    EXPECT_NE(issuedCookie(signIn("member", "N3w-Passw0rd")), "");
    EXPECT_EQ(issuedCookie(signIn("member", "member123")), "");
}

TEST_F(SignIn, PasswordToolRefusesWhatItCannotDo)
{
    EXPECT_EQ(setPassword("nobody", "whatever\n").exitCode, 2);
    EXPECT_EQ(setPassword("member", "").exitCode, 1);
    EXPECT_EQ(setPassword("", "x\n").exitCode, 1);
    EXPECT_EQ(setPassword("member extra", "x\n").exitCode, 1);

    CgiResult hash = setPassword("--hash", "admin123\n");
    EXPECT_EQ(hash.exitCode, 0);
    EXPECT_TRUE(std::regex_match(hash.out, std::regex("\\$y\\$[^\n]+\n"))) << hash.out;
}
