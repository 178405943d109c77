// A change that the database does not save is told as failed: for every route that a built
// program declares as changing data, the request of the rights matrix is posted by an
// administrator while every commit fails (a deferred constraint trigger on every table, so
// each statement runs and only the commit is refused, as when a connection breaks under
// it). Each answers with the database-failure text (in a reply, after "$error$"), never as
// done, refused or invalid, and nothing changes.
#include "change_requests.h"
#include "route_list.h"

#include <gtest/gtest.h>

#include <string>

using changerequests::ChangeRequest;
using changerequests::databaseFingerprint;
using testsupport::cgiBody;
using testsupport::CgiResult;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;
using namespace routelist;

namespace {

const std::string kFailureText =
    "A database error occurred and the change was not saved. Please try again, and report the error if it persists.";
// What a failed change must never be told as.
const char* const kWrongAnswers[] = {
    "Saved.",
    "You may not do this, or the request did not come from this application's own pages.",
    "The change was not saved: a value is not valid or the change is not allowed.",
};

// Every row written to any table (the sessions' too) is refused when its transaction commits.
constexpr const char* kCommitsFail =
    "CREATE FUNCTION t_refuse_commit() RETURNS trigger AS $$"
    " BEGIN RAISE EXCEPTION 'the commit is refused'; END $$ LANGUAGE plpgsql;"
    "DO $$ DECLARE t text; BEGIN"
    " FOR t IN SELECT table_name FROM information_schema.tables"
    "  WHERE table_schema = 'public' AND table_type = 'BASE TABLE' LOOP"
    "  EXECUTE format('CREATE CONSTRAINT TRIGGER t_refuse_commit AFTER INSERT OR UPDATE OR DELETE ON %I"
    "   DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION t_refuse_commit()', t);"
    " END LOOP; END $$;";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What the user reads after the post: its page, or where a change answers with a redirect
// (the structure store returns to the page that posted it), the page the browser opens next.
std::string pageShown(const ProgramEnv& env, const CgiResult& r, const std::string& cookie)
{
    const std::string headers = testsupport::cgiHeaders(r.out);
    const std::string location = "Location: ";
    const std::size_t at = headers.find(location);
    if (at == std::string::npos) return cgiBody(r.out);
    const std::size_t from = at + location.size();
    const std::string target = headers.substr(from, headers.find('\n', from) - from);
    const std::size_t exe = target.find(".exe");
    if (exe == std::string::npos || contains(target, "VOR_SignIn")) return cgiBody(r.out);
    const std::string query = exe + 5 <= target.size() ? target.substr(exe + 5) : std::string();
    return cgiBody(env.get(target.substr(0, exe), query, cookie).out);
}

class FailedCommits : public ::testing::TestWithParam<ChangingRoute> {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }
};

TEST_P(FailedCommits, AreToldAsDatabaseFailuresAndChangeNothing)
{
    const ChangingRoute& route = GetParam();
    int rows = 0;
    for (const ChangeRequest& c : changerequests::changeRequests()) {
        if (c.program != route.program || c.route != route.route || c.administrator != changerequests::Outcome::Changed)
            continue;
        ++rows;
        TestDatabase db;
        ProgramEnv env(db);
        if (*c.fixture) db.exec(c.fixture);
        if (c.removesLog) changerequests::writeErrorLog(env);
        const std::string cookie = env.signIn("admin");
        db.exec(kCommitsFail);
        const std::string before = databaseFingerprint(db);
        const std::string shownBefore = db.query(c.shows);

        const CgiResult r = changerequests::postChange(env, c, cookie);
        EXPECT_EQ(r.exitCode, 0) << c.name << r.err;
        EXPECT_EQ(databaseFingerprint(db), before) << c.name;
        EXPECT_EQ(db.query(c.shows), shownBefore) << c.name;
        const std::string body = pageShown(env, r, cookie);
        // A file written for download, or the error log deleted, needs no commit: such a
        // change is told as failed only where it also wrote rows, and then it must be.
        const bool writesRows = !c.download && !c.removesLog;
        if (writesRows || !env.sqlLog().empty()) {
            EXPECT_TRUE(contains(body, kFailureText)) << c.name << ": " << body;
            for (const char* wrong : kWrongAnswers) EXPECT_FALSE(contains(body, wrong)) << c.name << ": " << wrong;
        }
        if (writesRows) {
            EXPECT_NE(env.sqlLog(), "") << c.name << ": the failure is not in the SQL error log";
        }
    }
    EXPECT_GT(rows, 0) << "the route changes data and has no row in the rights matrix";
}

INSTANTIATE_TEST_SUITE_P(BuiltPrograms, FailedCommits, ::testing::ValuesIn(changingRoutes()), routeTestName);

// A check made for a change that the database could not answer (here the time types are
// gone) is the database's failure, not a value that is not valid.
TEST(FailedChecks, AreToldAsDatabaseFailures)
{
    if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    TestDatabase db;
    ProgramEnv env(db);
    const std::string cookie = env.signIn("member");
    db.exec("ALTER TABLE QZ_TimeTypes RENAME TO QZ_TimeTypesGone;");
    const CgiResult r = env.post("Time_Entry", changerequests::timeRow("Insert"), cookie);
    EXPECT_EQ(r.exitCode, 0);
    const std::string body = cgiBody(r.out);
    EXPECT_TRUE(contains(body, kFailureText)) << body;
    for (const char* wrong : kWrongAnswers) EXPECT_FALSE(contains(body, wrong)) << wrong;
    EXPECT_EQ(db.query("SELECT count(*) FROM TIME_TimeTable"), "0");
}

// The one-time token cannot be taken because the database fails (here its table is gone, as
// in a database kept from before the table existed): the database-failure text, and neither
// the session's id nor the token reaches the SQL error log, which administrators read.
TEST(FailedTokens, AreToldAsDatabaseFailuresAndNeverLogged)
{
    if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    TestDatabase db;
    ProgramEnv env(db);
    const std::string cookie = env.signIn("member");
    const std::string token = env.formToken(cookie);
    db.exec("ALTER TABLE QZ_FormTokens RENAME TO QZ_FormTokensGone;");
    auto fields = changerequests::timeRow("Insert");
    fields.emplace_back("FormToken", token);
    const CgiResult r = env.post("Time_Entry", fields, cookie);
    EXPECT_EQ(r.exitCode, 0);
    const std::string body = cgiBody(r.out);
    EXPECT_TRUE(contains(body, kFailureText)) << body;
    for (const char* wrong : kWrongAnswers) EXPECT_FALSE(contains(body, wrong)) << wrong;
    EXPECT_EQ(db.query("SELECT count(*) FROM TIME_TimeTable"), "0");
    const std::string log = env.sqlLog();
    EXPECT_TRUE(contains(log, "QZ_FormTokens")) << log;
    EXPECT_FALSE(contains(log, cookie.substr(std::string("SessionID=").size()))) << log;
    EXPECT_FALSE(contains(log, token)) << log;
}

} // namespace
