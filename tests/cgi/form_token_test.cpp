// The one-time token of the posts that create rows, as a person meets it: the page says that
// a repeated post was saved already, two tabs posting one page's form at once create once,
// and a post that changed nothing (a refused value) leaves its token for the corrected post.
#include "change_requests.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

using changerequests::timeRow;
using testsupport::cgiBody;
using testsupport::CgiResult;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kSavedAlready = "This was saved already: the form was sent once more, and nothing more was changed.";

class FormTokens : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    int timeRows() { return std::stoi(db_.query("SELECT count(*) FROM TIME_TimeTable WHERE UserName = 'member'")); }

    static FormFields withToken(FormFields fields, const std::string& token)
    {
        fields.emplace_back("FormToken", token);
        return fields;
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(FormTokens, ARepeatedPostSaysItWasSavedAndShowsTheFirstRow)
{
    const std::string cookie = env_.signIn("member");
    const FormFields post = withToken(timeRow("Insert"), env_.formToken(cookie));
    const CgiResult first = env_.post("Time_Entry", post, cookie);
    EXPECT_EQ(cgiBody(first.out).find(kSavedAlready), std::string::npos);
    const CgiResult again = env_.post("Time_Entry", post, cookie);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_NE(cgiBody(again.out).find(kSavedAlready), std::string::npos);
    EXPECT_EQ(timeRows(), 1);
    // The page that answers a creating post prints a fresh token for the next one.
    EXPECT_NE(cgiBody(first.out).find("name=\"FormToken\""), std::string::npos);
}

TEST_F(FormTokens, TwoPostsOfOneTokenAtOnceCreateOnce)
{
    const std::string cookie = env_.signIn("member");
    const FormFields post = withToken(timeRow("Insert"), env_.formToken(cookie));
    std::vector<CgiResult> results(4);
    std::vector<std::thread> threads;
    for (CgiResult& r : results) threads.emplace_back([&] { r = env_.post("Time_Entry", post, cookie); });
    for (std::thread& t : threads) t.join();
    for (const CgiResult& r : results) EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(timeRows(), 1);
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(FormTokens, APostThatChangedNothingKeepsItsTokenForTheCorrectedPost)
{
    const std::string cookie = env_.signIn("member");
    const std::string token = env_.formToken(cookie);
    FormFields wrong = withToken(timeRow("Insert"), token);
    for (auto& [name, value] : wrong)
        if (name == "RegDate") value = "2025-02-30";
    env_.post("Time_Entry", wrong, cookie);
    EXPECT_EQ(timeRows(), 0);
    const CgiResult corrected = env_.post("Time_Entry", withToken(timeRow("Insert"), token), cookie);
    EXPECT_EQ(cgiBody(corrected.out).find(kSavedAlready), std::string::npos);
    EXPECT_EQ(timeRows(), 1);
}

TEST_F(FormTokens, AScriptCountsItsPostsOnOnePagesToken)
{
    const std::string cookie = env_.signIn("member");
    const std::string token = env_.formToken(cookie);
    for (const char* n : {".1", ".2", ".2", ".3"}) env_.post("Time_Entry", withToken(timeRow("Insert"), token + n), cookie);
    EXPECT_EQ(timeRows(), 3);
    for (const char* bad : {".", ".x", ".1234567890", "-1"})
        env_.post("Time_Entry", withToken(timeRow("Insert"), token + bad), cookie);
    EXPECT_EQ(timeRows(), 3);
}

// A create form sent twice (a double click, a reload) shows the second time what the first
// one made: the new project's page, not an empty form for another new one.
TEST_F(FormTokens, ARepeatedCreateShowsWhatTheFirstOneMade)
{
    const std::regex shownProject("name=\"ProjectID\" value=\"([0-9]+)\"");
    for (const char* name : {"ProjectFinder_Create", "ProjectCard_Create"}) {
        TestDatabase db;
        ProgramEnv env(db);
        const changerequests::ChangeRequest& c = changerequests::changeRequest(name);
        const std::string cookie = env.signIn("leader");
        const FormFields post = withToken(c.fields, env.formToken(cookie));
        const std::string first = cgiBody(env.post(c.program, post, cookie).out);
        const std::string again = cgiBody(env.post(c.program, post, cookie).out);
        std::smatch made, shown;
        ASSERT_TRUE(std::regex_search(first, made, shownProject)) << name << "\n" << first;
        EXPECT_NE(made[1], "0") << name;
        EXPECT_NE(again.find(kSavedAlready), std::string::npos) << name << "\n" << again;
        ASSERT_TRUE(std::regex_search(again, shown, shownProject)) << name << "\n" << again;
        EXPECT_EQ(shown[1], made[1]) << name << "\n" << again;
        EXPECT_EQ(db.query("SELECT count(*) FROM QZ_Project"), "2") << name;
    }
}

TEST_F(FormTokens, SignInForgetsTheTokensOfEndedSessions)
{
    const std::string cookie = env_.signIn("member");
    env_.post("Time_Entry", timeRow("Insert"), cookie);
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_FormTokens"), "1");
    db_.exec("DELETE FROM VOR_UserSessions");
    env_.post("VOR_SignIn", {{"Caller", "TIME"}, {"UserName", "member"}, {"PassWord", "member123"}});
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_FormTokens"), "0");
}

} // namespace
