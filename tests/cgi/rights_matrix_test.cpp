// Who may make which change: every row of the table of changing requests, posted from the
// program's own page by an administrator, a project leader, a member and a visitor who is
// not signed in, against a fresh database each.
#include "change_requests.h"

#include <gtest/gtest.h>

#include <string>

using changerequests::ChangeRequest;
using changerequests::databaseFingerprint;
using changerequests::Outcome;
using testsupport::CgiResult;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

// Each ChangeRequest row from changerequests::changeRequests() becomes its own test. SetUp skips
// the test, rather than failing it, when no test database server can be reached.
class RightsMatrix : public ::testing::TestWithParam<ChangeRequest> {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }
};

TEST_P(RightsMatrix, EachRoleGetsWhatTheTableSays)
{
    const ChangeRequest& c = GetParam();
    struct Run {
        const char* user;  // empty: not signed in
        Outcome expected;
    };
    // There are four runs per row. Administrator, leader and member expect the outcome the row
    // gives them. A visitor who is not signed in always expects Refused, whatever the row says.
    for (const Run run : {Run{"admin", c.administrator}, Run{"leader", c.leader}, Run{"member", c.member},
                          Run{"", Outcome::Refused}}) {
        // Each role gets its own database and environment, so a change made by one role cannot
        // shift the baseline the next role is compared against.
        TestDatabase db;
        ProgramEnv env(db);
        // The row's fixture SQL runs only when its string is non-empty.
        if (*c.fixture) db.exec(c.fixture);
        // For rows that remove the error log, the log is written first, so the test can see
        // whether the post removed it.
        if (c.removesLog) changerequests::writeErrorLog(env);
        // Only named users sign in. The visitor posts with an empty cookie.
        const std::string cookie = *run.user ? env.signIn(run.user) : "";
        // Both snapshots are taken after the fixture, log and sign-in, so any difference comes
        // from the post alone.
        const std::string shownBefore = db.query(c.shows);
        const std::string before = databaseFingerprint(db);

        const CgiResult r = changerequests::postChange(env, c, cookie);
        EXPECT_EQ(r.exitCode, 0) << run.user;
        const std::string who = *run.user ? run.user : "(not signed in)";
        // Changed is checked by a different trace depending on the row: a download file written
        // for that user, the error log gone, or the row's `shows` query returning something new.
        switch (run.expected) {
        case Outcome::Changed:
            if (c.download) {
                EXPECT_TRUE(changerequests::wroteDownload(env.excelDir(), run.user, c.downloadName)) << who;
            } else if (c.removesLog) {
                EXPECT_FALSE(testsupport::fileExists(changerequests::errorLogFile(env))) << who;
            } else {
                EXPECT_NE(db.query(c.shows), shownBefore) << who;
            }
            break;
        // A refusal must leave the whole database fingerprint untouched, write no download and
        // keep the error log. Afterwards the log file is overwritten with an empty string.
        case Outcome::Refused:
            EXPECT_EQ(databaseFingerprint(db), before) << who;
            if (c.download) {
                EXPECT_FALSE(changerequests::wroteDownload(env.excelDir(), run.user, c.downloadName)) << who;
            }
            if (c.removesLog) {
                EXPECT_TRUE(testsupport::fileExists(changerequests::errorLogFile(env))) << who;
                testsupport::writeFile(changerequests::errorLogFile(env), "");
            }
            break;
        // OwnInstead passes only when the `shows` query is unchanged while the fingerprint still
        // differs, so the post must have altered something other than what that query reads.
        case Outcome::OwnInstead:
            EXPECT_EQ(db.query(c.shows), shownBefore) << who;
            EXPECT_NE(databaseFingerprint(db), before) << who;
            break;
        }
        // Whatever the outcome, no run may leave anything in the program's SQL log.
        EXPECT_EQ(env.sqlLog(), "") << who;
    }
}

// Generated test names are each row's `name` field.
INSTANTIATE_TEST_SUITE_P(Programs, RightsMatrix, ::testing::ValuesIn(changerequests::changeRequests()),
                         [](const ::testing::TestParamInfo<ChangeRequest>& info) { return info.param.name; });

} // namespace
