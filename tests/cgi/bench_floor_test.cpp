// The benchmark's floor program run as the web server runs it: the page it prints for each
// way a request can end, since the benchmark measures every page against it and a floor
// that silently failed to connect or to query would make every ratio a lie.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::CgiResult;
using testsupport::makeTempDir;
using testsupport::ProgramEnv;
using testsupport::runCgi;
using testsupport::TestDatabase;

namespace {

const std::string kPageStart = "Content-type: text/html\n\n<html><head><title>Floor</title></head><body>\n";

std::string floorBin() { return std::string(VOR_BIN_DIR) + "/../benchbin/vor_bench_floor"; }

class BenchFloor : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    CgiResult get(const std::string& query, const std::string& cookie = "", std::string workDir = "") const
    {
        if (workDir.empty()) workDir = env_.workDir();
        return runCgi({floorBin(),
                       {{"REQUEST_METHOD", "GET"},
                        {"QUERY_STRING", query},
                        {"HTTP_COOKIE", cookie},
                        {"ODBCINI", db_.odbcIni()}},
                       "",
                       workDir});
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

}  // namespace

TEST_F(BenchFloor, SignedInRequestConnectsQueriesAndNamesTheUser)
{
    CgiResult r = get("", env_.signIn("member"));
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.out.rfind(kPageStart, 0), 0u) << r.out;
    EXPECT_NE(r.out.find("<p>Signed in: Maria Martinsson (member)</p>\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("<!-- phases ms: config "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("</body></html>\n"), std::string::npos);
}

TEST_F(BenchFloor, UnknownOrMalformedSessionShowsNoSession)
{
    for (const std::string cookie : {"", "SessionID=NoSuchSession42", "SessionID=x'; DROP TABLE VOR_Users; --"}) {
        CgiResult r = get("", cookie);
        EXPECT_EQ(r.exitCode, 0) << cookie;
        EXPECT_NE(r.out.find("<p>No session</p>\n"), std::string::npos) << cookie << "\n" << r.out;
    }
    EXPECT_EQ(db_.query("SELECT count(*) FROM VOR_Users WHERE UserName = 'member'"), "1");
}

TEST_F(BenchFloor, StoredNamesAreEscapedForHtml)
{
    db_.exec("UPDATE VOR_Users SET User_FName = '<b>Maria & Co</b>' WHERE UserName = 'member';");
    CgiResult r = get("", env_.signIn("member"));
    EXPECT_NE(r.out.find("<p>Signed in: &lt;b&gt;Maria &amp; Co&lt;/b&gt; Martinsson (member)</p>"),
              std::string::npos)
        << r.out;
}

TEST_F(BenchFloor, StopFieldEndsTheRequestAtEachPhase)
{
    std::string cookie = env_.signIn("member");
    CgiResult connected = get("Stop=connect", cookie);
    EXPECT_NE(connected.out.find("<p>Connected</p>\n"), std::string::npos) << connected.out;
    EXPECT_EQ(connected.out.find("Signed in"), std::string::npos);

    // Before any configuration: a folder without config.ini still gets the page, and no
    // message about the missing file.
    CgiResult started = get("Stop=start", cookie, makeTempDir());
    EXPECT_EQ(started.out, kPageStart + "<p>Started</p>\n</body></html>\n");
}

TEST_F(BenchFloor, FailedConnectionIsAPageNotACrash)
{
    env_.writeConfig("SERVER NOSUCHDSN\nLOGIN vor\nPWD vor\nSessionIDName SessionID\n");
    CgiResult r = get("", env_.signIn("member"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kPageStart + "<p>No database connection</p>\n</body></html>\n");
}
