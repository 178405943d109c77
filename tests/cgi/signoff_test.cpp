// QZ_SignOff run as the web server runs it.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::cgiHeaders;
using testsupport::EnvVars;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kCheckFailedRedirect = "Location: ../../cgi-bin/VOR_SignIn.exe?CheckFailed=1&Caller=TIME\n\n";
const FormFields kSignOff = {{"Action", "SignOff"}};
const std::string kAccessText =
    "You may not do this, or the request did not come from this application's own pages. Nothing was changed.";
const std::string kHeaders = "Set-Cookie: SessionID=; Path=/; Max-Age=0; Expires=Thu, 01 Jan 1970 00:00:00 GMT; "
                             "HttpOnly; SameSite=Lax\nContent-type: text/html\n\n";

class SignOff : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    CgiResult signOff(const std::string& cookie) { return env_.post("QZ_SignOff", kSignOff, cookie); }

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
    // The one-time tokens its pages used end with the session.
    db_.exec("INSERT INTO QZ_FormTokens (SessionID, Token) VALUES ('" + mine.substr(10) + "', 'a'), ('" +
             mine.substr(10) + "', 'b'), ('" + otherDevice.substr(10) + "', 'c')");

    CgiResult r = signOff(mine);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(cgiHeaders(r.out), kHeaders);
    std::string page = cgiBody(r.out);
    EXPECT_NE(page.find("<title>Signed out</title>"), std::string::npos) << page;
    EXPECT_NE(page.find("You are now signed out"), std::string::npos);
    EXPECT_NE(page.find("../../cgi-bin/VOR_SignIn.exe?Caller=TIME"), std::string::npos);

    EXPECT_EQ(sessionCount(mine), "0");
    EXPECT_EQ(sessionCount(otherDevice), "1");
    EXPECT_EQ(db_.query("SELECT string_agg(Token, ',') FROM QZ_FormTokens"), "c");
    EXPECT_EQ(signOff(mine).out, kCheckFailedRedirect);
    EXPECT_EQ(env_.get("login_probe", "", mine).out, kCheckFailedRedirect);
    EXPECT_EQ(env_.get("login_probe", "", otherDevice).out.substr(0, 25), "Content-type: text/html\n\n");
}

TEST_F(SignOff, SwedishUserGetsTheSwedishPage)
{
    db_.exec("UPDATE VOR_Users SET Language = 'SE' WHERE UserName = 'leader';");
    CgiResult r = signOff(env_.signIn("leader"));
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
    CgiResult r = signOff(cookie);
    EXPECT_EQ(r.out.find("A database error occurred"), std::string::npos) << r.out;
    EXPECT_EQ(sessionCount(cookie), "0");
}

TEST_F(SignOff, MissingTemplateShowsTheOpenFailure)
{
    std::string cookie = env_.signIn("member");
    std::string folder = testsupport::makeTempDir() + "/";
    env_.writeConfig(env_.defaultConfig() + "MALLPATH " + folder + "\n");
    CgiResult r = signOff(cookie);
    EXPECT_EQ(cgiBody(r.out), "<H5>Filen loggedOut.htm kunde inte \xF6ppnas</H5>\n");
    EXPECT_EQ(sessionCount(cookie), "0");
}

// A link, an address typed or another site's page reach the program as well: they get the
// page with the sign-out button, and the session and its cookie stay.
TEST_F(SignOff, OnlyThePostOfTheApplicationsOwnPagesSignsOut)
{
    struct Case {
        const char* what;
        bool get;
        const char* query;  // a GET's query
        EnvVars headers;    // a post's headers where they differ from our own page's
        bool refused;
    };
    const std::vector<Case> cases = {
        {"a GET from the menu's old link", true, "", {}, false},
        {"a GET that names the sign-out", true, "Action=SignOff", {}, true},
        {"a post from another site", false, "", {{"HTTP_ORIGIN", "http://evil.example"}}, true},
        {"a post with neither Origin nor Referer", false, "", {{"HTTP_ORIGIN", ""}}, true},
        {"a post of our origin that another site's frame sent",
         false, "", {{"HTTP_SEC_FETCH_SITE", "cross-site"}}, true},
    };
    const std::string cookie = env_.signIn("member");
    for (const Case& c : cases) {
        const CgiResult r = c.get ? env_.get("QZ_SignOff", c.query, cookie) : env_.post("QZ_SignOff", kSignOff, cookie, c.headers);
        EXPECT_EQ(r.exitCode, 0) << c.what;
        EXPECT_EQ(cgiHeaders(r.out), "Content-type: text/html\n\n") << c.what;
        const std::string page = cgiBody(r.out);
        EXPECT_NE(page.find("<form method=\"post\" action=\"QZ_SignOff.exe\""), std::string::npos) << c.what << page;
        EXPECT_NE(page.find("name=\"Action\" value=\"SignOff\""), std::string::npos) << c.what;
        EXPECT_NE(page.find("value=\"Sign out\""), std::string::npos) << c.what;
        EXPECT_EQ(page.find("You are now signed out"), std::string::npos) << c.what;
        EXPECT_EQ(page.find(kAccessText) != std::string::npos, c.refused) << c.what;
        EXPECT_EQ(sessionCount(cookie), "1") << c.what;
    }
    // The page's own button then signs out.
    EXPECT_NE(cgiBody(signOff(cookie).out).find("You are now signed out"), std::string::npos);
    EXPECT_EQ(sessionCount(cookie), "0");
}
