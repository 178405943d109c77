// QZ_SignOff run as the web server runs it.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::cgiHeaders;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kCheckFailedRedirect = "Location: ../../cgi-bin/VOR_SignIn.exe?CheckFailed=1&Caller=TIME\n\n";
const std::string kHeaders = "Set-Cookie: SessionID=; Path=/; Max-Age=0; Expires=Thu, 01 Jan 1970 00:00:00 GMT; "
                             "HttpOnly; SameSite=Lax\nContent-type: text/html\n\n";

class SignOff : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    std::string sessionCount(const std::string& cookie)
    {
        return db_.query("SELECT count(*) FROM VOR_UserSessions WHERE SessionID = '" + cookie.substr(10) + "'");
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

} // namespace

TEST_F(SignOff, EndsOnlyThisSessionAndShowsTheSignedOutPage)
{
    std::string mine = env_.signIn("member");
    std::string otherDevice = env_.signIn("member");

    CgiResult r = env_.get("QZ_SignOff", "", mine);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(cgiHeaders(r.out), kHeaders);
    std::string page = cgiBody(r.out);
    EXPECT_NE(page.find("<title>Signed out</title>"), std::string::npos) << page;
    EXPECT_NE(page.find("You are now signed out"), std::string::npos);
    EXPECT_NE(page.find("../../cgi-bin/VOR_SignIn.exe?Caller=TIME"), std::string::npos);

    EXPECT_EQ(sessionCount(mine), "0");
    EXPECT_EQ(sessionCount(otherDevice), "1");
    EXPECT_EQ(env_.get("QZ_SignOff", "", mine).out, kCheckFailedRedirect);
    EXPECT_EQ(env_.get("login_probe", "", mine).out, kCheckFailedRedirect);
    EXPECT_EQ(env_.get("login_probe", "", otherDevice).out.substr(0, 25), "Content-type: text/html\n\n");
}

TEST_F(SignOff, SwedishUserGetsTheSwedishPage)
{
    db_.exec("UPDATE VOR_Users SET Language = 'SE' WHERE UserName = 'leader';");
    CgiResult r = env_.get("QZ_SignOff", "", env_.signIn("leader"));
    EXPECT_NE(r.out.find("<h1>Utloggad</h1>"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Du \xE4r nu utloggad"), std::string::npos);
}

TEST_F(SignOff, WithoutSessionNothingIsDeleted)
{
    env_.signIn("member");
    EXPECT_EQ(env_.get("QZ_SignOff", "").out, "Location: ../../cgi-bin/VOR_SignIn.exe?Caller=TIME\n\n");
    EXPECT_EQ(env_.get("QZ_SignOff", "", "SessionID=' OR ''='").out, kCheckFailedRedirect);
    EXPECT_EQ(db_.query("SELECT count(*) FROM VOR_UserSessions"), "1");
}

TEST_F(SignOff, UserNameWithApostropheIsSignedOut)
{
    db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language) VALUES ('o''hara', 'Kim', 'O''Hara', 'UK');"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status) VALUES ('o''hara', 3, 1);");
    std::string cookie = env_.signIn("o'hara");
    CgiResult r = env_.get("QZ_SignOff", "", cookie);
    EXPECT_EQ(r.out.find("Error in deleting SessionID"), std::string::npos) << r.out;
    EXPECT_EQ(sessionCount(cookie), "0");
}

TEST_F(SignOff, MissingTemplateShowsTheOpenFailure)
{
    std::string cookie = env_.signIn("member");
    std::string folder = testsupport::makeTempDir() + "/";
    env_.writeConfig(env_.defaultConfig() + "MALLPATH " + folder + "\n");
    CgiResult r = env_.get("QZ_SignOff", "", cookie);
    EXPECT_EQ(cgiBody(r.out), "<H5>Filen " + folder + "loggedOut.htm kunde inte \xF6ppnas</H5>\n");
    EXPECT_EQ(sessionCount(cookie), "0");
}
