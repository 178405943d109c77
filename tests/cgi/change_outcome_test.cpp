// A change is told as what is known of it. A read of the page that fails after the change
// committed is told as a failed read of a saved change, never as "not saved"; a commit whose
// answer is lost with the connection is told as a change that may have been saved, and the
// same form sent again is then a repeat; a post that stored nothing hands its form back the
// token it was sent with; and a repeated post leaves no key violation in PostgreSQL's log.
#include "change_requests.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using changerequests::formAnswerAttribute;
using changerequests::timeRow;
using testsupport::cgiBody;
using testsupport::CgiResult;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

const std::string kNotSaved = "A database error occurred and the change was not saved.";
const std::string kMaybeSaved =
    "The connection to the database broke after the change was sent to be saved, so it may have been saved.";
const std::string kSaved = "Saved.";
const std::string kReadFailed = "A database error occurred while the page was read after the change";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

FormFields withToken(FormFields fields, const std::string& token)
{
    fields.emplace_back("FormToken", token);
    return fields;
}

class ChangeOutcomes : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }
};

// When the change's table commits, another table that only the read after the change uses
// is renamed with it: the change stands, the read fails. (A change that writes its row twice
// fires the trigger twice: the second finds the table renamed already.)
std::string renameAtCommit(const std::string& changed, const std::string& read)
{
    return "CREATE FUNCTION t_break_read() RETURNS trigger AS $$ BEGIN EXECUTE 'ALTER TABLE IF EXISTS " + read + " RENAME TO "
           + read + "_gone'; RETURN NULL; END $$ LANGUAGE plpgsql;"
             "CREATE CONSTRAINT TRIGGER t_break_read AFTER INSERT OR UPDATE OR DELETE ON " + changed
           + " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION t_break_read();";
}

TEST_F(ChangeOutcomes, AReadThatFailsAfterTheCommitIsToldAsSavedThenTheReadsFailure)
{
    struct Case {
        const char* name;
        FormFields fields;
        const char* fixture;
        std::string breakRead;
        const char* stored;  // a query and what it reads once the change is stored
        const char* expected;
        std::string readFailure;  // what the page says of the failed read
    };
    const Case cases[] = {
        {"the head saved, then read again (Code 9)", changerequests::changeRequest("Invoice_SaveHead").fields,
         changerequests::kInvoiceDocuments, renameAtCommit("QZ_InvoiceBase_Header", "QZ_Customers"),
         "SELECT Comments FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = 5", "x", "SQL-error"},
        {"the state moved, then read again (Code 7)",
         changerequests::changeRequest("Invoice_ApproveBaseOnItsPage").fields, changerequests::kInvoiceDocuments,
         renameAtCommit("QZ_InvoiceBase_Header", "QZ_Customers"),
         "SELECT InvoiceStatus FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = 5", "2", "SQL-error"},
        {"the consistency pass's repairs, then its counts read again", {{"Action", "checkDatabase"}},
         "INSERT INTO QZ_LastProjects (UserName, ProjectID) VALUES ('member', 99);",
         renameAtCommit("QZ_LastProjects", "QZ_ProjectContacts"),
         "SELECT count(*) FROM QZ_LastProjects WHERE ProjectID = 99", "0", kReadFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        ProgramEnv env(db);
        db.exec(c.fixture);
        const std::string cookie = env.signIn("admin");
        db.exec(c.breakRead);
        const bool invoice = c.fields.front().first == "Code";
        const CgiResult r = env.post(invoice ? "QZ_Invoice" : "QZ_DbHealth", c.fields, cookie);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(db.query(c.stored), c.expected) << env.sqlLog();
        const std::string body = cgiBody(r.out);
        EXPECT_FALSE(contains(body, kNotSaved)) << body;
        EXPECT_TRUE(contains(body, kSaved + " " + c.readFailure)) << body;
        EXPECT_NE(env.sqlLog(), "");
    }
}

// Relays a program's connection to PostgreSQL through a socket of its own; after the first
// COMMIT has gone through and its answer has come back, it closes the program's link instead
// of passing the answer on: the commit is made, and the program cannot know.
class CommitAnswerLoser {
public:
    explicit CommitAnswerLoser(const std::string& serverSocket, const std::string& port)
        : serverSocket_(serverSocket)
    {
        char dir[] = "/tmp/vor-proxy.XXXXXX";
        dir_ = mkdtemp(dir);
        const std::string path = dir_ + "/.s.PGSQL." + port;
        listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener_, 8) != 0)
            ADD_FAILURE() << "cannot listen on " << path;
        thread_ = std::thread([this] { serve(); });
    }
    ~CommitAnswerLoser()
    {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
        std::filesystem::remove_all(dir_);
    }
    const std::string& folder() const { return dir_; }
    bool lost() const { return lost_; }

private:
    static int connectTo(const std::string& path)
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }

    void serve()
    {
        while (!stop_) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            const int server = connectTo(serverSocket_);
            if (server >= 0) relay(client, server);
            close(client);
            if (server >= 0) close(server);
        }
    }

    // One connection at a time: a program holds one.
    void relay(int client, int server)
    {
        bool commitSent = false;
        char buffer[65536];
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        while (!stop_) {
            if (poll(fds, 2, 200) < 0) return;
            for (int i = 0; i < 2; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
                if (n <= 0) return;
                if (i == 1 && commitSent) {
                    lost_ = true;
                    return;  // the answer to the COMMIT goes nowhere
                }
                if (i == 0 && !lost_ && std::string(buffer, static_cast<std::size_t>(n)).find("COMMIT") != std::string::npos)
                    commitSent = true;
                if (write(fds[1 - i].fd, buffer, static_cast<std::size_t>(n)) != n) return;
            }
        }
    }

    std::string serverSocket_;
    std::string dir_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> lost_{false};
    std::thread thread_;
};

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string odbcIniThrough(const TestDatabase& db, const std::string& folder)
{
    std::ifstream in(db.odbcIni());
    std::stringstream text;
    text << in.rdbuf();
    std::string ini = text.str();
    const std::string key = "Servername = ";
    const std::size_t at = ini.find(key) + key.size();
    ini.replace(at, ini.find('\n', at) - at, folder);
    const std::string path = folder + "/odbc.ini";
    std::ofstream(path) << ini;
    return path;
}

TEST_F(ChangeOutcomes, ALostCommitAnswerSaysTheChangeMayBeSavedAndTheSameFormSentAgainStoresOnce)
{
    const std::string host = environment("VOR_TEST_PGHOST"), port = environment("VOR_TEST_PGPORT");
    if (host.empty() || host[0] != '/') GTEST_SKIP() << "the test server is not reached through a socket folder";
    TestDatabase db;
    ProgramEnv env(db);
    const std::string cookie = env.signIn("member");
    const std::string token = env.formToken(cookie);
    const FormFields post = withToken(timeRow("Insert"), token);
    std::string page;
    {
        CommitAnswerLoser proxy(host + "/.s.PGSQL." + port, port);
        const CgiResult r = env.post("Time_Entry", post, cookie, {{"ODBCINI", odbcIniThrough(db, proxy.folder())}});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(proxy.lost());
        page = cgiBody(r.out);
    }
    EXPECT_TRUE(contains(page, kMaybeSaved)) << page;
    EXPECT_FALSE(contains(page, kNotSaved)) << page;
    // The form keeps what was typed and the token it sent.
    EXPECT_EQ(formAnswerAttribute(page, "data-outcome"), "refused");
    EXPECT_EQ(formAnswerAttribute(page, "data-token"), token);
    EXPECT_TRUE(contains(env.sqlLog(), "the change may have been saved")) << env.sqlLog();
    EXPECT_EQ(db.query("SELECT count(*) FROM TIME_TimeTable WHERE UserName = 'member'"), "1");

    // The user does as told and sends it again: answered as the first was, stored once.
    const std::string again = cgiBody(env.post("Time_Entry", post, cookie).out);
    EXPECT_EQ(formAnswerAttribute(again, "data-outcome"), "saved");
    EXPECT_NE(formAnswerAttribute(again, "data-token"), token);
    EXPECT_FALSE(contains(again, "saved already")) << again;
    EXPECT_EQ(db.query("SELECT count(*) FROM TIME_TimeTable WHERE UserName = 'member'"), "1");
}

// A post that stored nothing (a refused value, a database that failed) hands back the token
// it was sent with; sent again once it can be, it stores once.
TEST_F(ChangeOutcomes, APostThatStoredNothingHandsBackTheTokenItWasSentWith)
{
    TestDatabase db;
    ProgramEnv env(db);
    const std::string cookie = env.signIn("member");
    const std::string token = env.formToken(cookie);
    FormFields bad = withToken(timeRow("Insert"), token);
    for (auto& [name, value] : bad)
        if (name == "Minutes") value = "x";
    const std::string refused = cgiBody(env.post("Time_Entry", bad, cookie).out);
    EXPECT_EQ(formAnswerAttribute(refused, "data-outcome"), "refused");
    EXPECT_EQ(formAnswerAttribute(refused, "data-token"), token);

    db.exec("ALTER TABLE TIME_TimeTable RENAME COLUMN Comments TO CommentsGone;");
    const FormFields post = withToken(timeRow("Insert"), token);
    const std::string failed = cgiBody(env.post("Time_Entry", post, cookie).out);
    EXPECT_TRUE(contains(failed, kNotSaved)) << failed;
    EXPECT_EQ(formAnswerAttribute(failed, "data-token"), token);
    db.exec("ALTER TABLE TIME_TimeTable RENAME COLUMN CommentsGone TO Comments;");

    const std::string saved = cgiBody(env.post("Time_Entry", post, cookie).out);
    EXPECT_EQ(formAnswerAttribute(saved, "data-outcome"), "saved");
    EXPECT_NE(formAnswerAttribute(saved, "data-token"), token);
    EXPECT_EQ(db.query("SELECT count(*) FROM TIME_TimeTable WHERE UserName = 'member'"), "1");
}

// The repeat of a post finds its token used without a key violation: PostgreSQL's log (where
// the test can read it) holds neither the session's id nor the token.
TEST_F(ChangeOutcomes, ARepeatedPostLeavesNoSessionIdInPostgreSQLsLog)
{
    TestDatabase db;
    ProgramEnv env(db);
    const std::string cookie = env.signIn("member");
    const std::string sessionId = cookie.substr(std::string("SessionID=").size());
    const std::string token = env.formToken(cookie);
    const FormFields post = withToken(timeRow("Insert"), token);
    const std::string first = cgiBody(env.post("Time_Entry", post, cookie).out);
    const std::string again = cgiBody(env.post("Time_Entry", post, cookie).out);
    EXPECT_EQ(formAnswerAttribute(first, "data-outcome"), "saved");
    EXPECT_EQ(formAnswerAttribute(again, "data-outcome"), "saved");
    EXPECT_EQ(db.query("SELECT count(*) FROM TIME_TimeTable WHERE UserName = 'member'"), "1");
    EXPECT_EQ(env.sqlLog(), "");
    const std::string host = environment("VOR_TEST_PGHOST");
    std::ifstream log(std::filesystem::path(host).parent_path() / "postgres.log");
    if (host.empty() || !log) GTEST_SKIP() << "PostgreSQL's log cannot be read here";
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_FALSE(contains(text.str(), sessionId));
    EXPECT_FALSE(contains(text.str(), token));
}

} // namespace
