// The sign-in stand-in and the password tool, run as the web server and an administrator run them.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::cgiHeaders;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kWrongLogin = "Wrong user name or password.";

class SignIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    CgiResult signIn(const std::string& user, const std::string& password)
    {
        return env_.post("VOR_SignIn", {{"Caller", "TIME"}, {"UserName", user}, {"PassWord", password}});
    }

    // The cookie text "SessionID=<id>" of a successful sign-in, or "" when there is none.
    static std::string issuedCookie(const CgiResult& r)
    {
        static const std::regex header(
            "Set-Cookie: (SessionID=[A-Za-z0-9]{30}); Path=/; HttpOnly; SameSite=Lax\nLocation: ../time/start.htm\n\n");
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
    EXPECT_NE(env_.get("QZ_SignOff", "", cookie).out.find("Signed out"), std::string::npos);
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

TEST_F(SignIn, PasswordInTheAddressIsNotAccepted)
{
    CgiResult r = env_.get("VOR_SignIn", "UserName=member&PassWord=member123");
    EXPECT_EQ(r.out.find("Set-Cookie"), std::string::npos);
    EXPECT_EQ(sessionRows("member"), "0");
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
