#include "testdb.h"

#include "cgirun.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

std::string env(const char* name, const char* fallback = "")
{
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

std::string shellQuote(const std::string& s)
{
    std::string o = "'";
    for (char c : s) {
        if (c == '\'') o += "'\\''";
        else o.push_back(c);
    }
    return o + "'";
}

int counter = 0;

} // namespace

bool TestDatabase::available() { return !env("VOR_TEST_PGHOST").empty(); }
const char* TestDatabase::login() { return "vor"; }
const char* TestDatabase::password() { return "vor"; }

int runPsql(const std::string& database, const std::string& sql, std::string& output)
{
    std::string dir = makeTempDir();
    std::string file = dir + "/stmt.sql";
    writeFile(file, sql);
    // The client itself, not the packaging's wrapper script in front of it: a test runs it
    // dozens of times.
    std::string cmd = "PGPASSWORD=vor " + shellQuote(env("VOR_TEST_PSQL", "psql")) + " -X -q -At -v ON_ERROR_STOP=1 -h " + shellQuote(env("VOR_TEST_PGHOST")) +
                      " -p " + shellQuote(env("VOR_TEST_PGPORT", "5432")) + " -U vor -d " + shellQuote(database) +
                      " -f " + shellQuote(file) + " 2>&1";
    output.clear();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
    int status = pclose(p);
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One connection per database a test process uses, opened at its first statement: a test runs
// dozens of statements, and a new client and server process for each would cost more than
// the statements. No client encoding is asked for, so the server's (WIN1252) is used and the
// bytes of a statement are stored as they stand, as psql stores them from a file.
class Connection {
public:
    explicit Connection(const std::string& database)
    {
        const std::string host = env("VOR_TEST_PGHOST"), port = env("VOR_TEST_PGPORT", "5432");
        const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
        const char* values[] = {host.c_str(), port.c_str(), "vor", "vor", database.c_str(), nullptr};
        conn_.reset(PQconnectdbParams(keys, values, 0));
    }

    bool ok() const { return conn_ && PQstatus(conn_.get()) == CONNECTION_OK; }

    // Runs every statement of sql; output as psql -At prints it (rows separated by \n, columns
    // by |, nothing for commands), without the last line feed. False at the first error, whose
    // message is the output.
    bool run(const std::string& sql, std::string& output)
    {
        output.clear();
        if (!ok()) {
            output = conn_ ? PQerrorMessage(conn_.get()) : "out of memory";
            return false;
        }
        bool good = PQsendQuery(conn_.get(), sql.c_str()) == 1;
        if (!good) output = PQerrorMessage(conn_.get());
        std::string error;
        while (PGresult* raw = PQgetResult(conn_.get())) {
            std::unique_ptr<PGresult, decltype(&PQclear)> result(raw, &PQclear);
            const ExecStatusType status = PQresultStatus(raw);
            if (status == PGRES_TUPLES_OK) {
                for (int row = 0; row < PQntuples(raw); ++row) {
                    for (int col = 0; col < PQnfields(raw); ++col) {
                        if (col) output.push_back('|');
                        output += PQgetvalue(raw, row, col);
                    }
                    output.push_back('\n');
                }
            } else if (status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY) {
                good = false;
                error = PQresultErrorMessage(raw);
            }
        }
        if (!good && !error.empty()) output = error;
        // Each call starts as a new session would: no temporary table or setting of the last.
        PQclear(PQexec(conn_.get(), "DISCARD ALL"));
        while (!output.empty() && output.back() == '\n') output.pop_back();
        return good;
    }

private:
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn_{nullptr, &PQfinish};
};

namespace {

// Creates and drops the test databases; tests that make databases from threads wait in turn.
bool runOnServer(const std::string& sql, std::string& output)
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    static Connection connection("postgres");
    return connection.run(sql, output);
}

} // namespace

TestDatabase::TestDatabase()
{
    if (!available()) {
        if (!env("VOR_REQUIRE_DB").empty()) ADD_FAILURE() << "no test database server (VOR_TEST_PGHOST unset)";
        return;
    }
    // The process id alone may come again in a long run, after a test that was stopped before
    // it could drop its database.
    static const std::string kRun = [] {
        std::random_device device;
        return std::to_string(device() % 1000000);
    }();
    name_ = "t_" + std::to_string(getpid()) + "_" + kRun + "_" + std::to_string(++counter);
    std::string out;
    std::string tmpl = env("VOR_TEST_TEMPLATE", "vor_template");
    if (!runOnServer("CREATE DATABASE " + name_ + " TEMPLATE " + tmpl + " STRATEGY FILE_COPY", out))
        ADD_FAILURE() << "cannot create test database: " << out;
    std::string dir = makeTempDir();
    odbcIni_ = dir + "/odbc.ini";
    writeFile(odbcIni_, "[VOR]\n"
                        "Driver = VOR_PostgreSQL\n"
                        "Servername = " + env("VOR_TEST_PGHOST") + "\n"
                        "Port = " + env("VOR_TEST_PGPORT", "5432") + "\n"
                        "Database = " + name_ + "\n"
                        "ConnSettings = SET client_encoding TO 'WIN1252'\n"
                        "UseServerSidePrepare = 0\n");
}

TestDatabase::~TestDatabase()
{
    if (name_.empty()) return;
    idle_.clear();
    std::string out;
    runOnServer("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)", out);
}

bool TestDatabase::run(const std::string& sql, std::string& output)
{
    // A connection serves one statement at a time: threads of a test that run statements at
    // once each take one of their own.
    std::unique_ptr<Connection> connection;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            connection = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    if (!connection) connection = std::make_unique<Connection>(name_);
    const bool good = connection->run(sql, output);
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(std::move(connection));
    return good;
}

void TestDatabase::exec(const std::string& sql)
{
    std::string out;
    if (!run(sql, out)) ADD_FAILURE() << "SQL failed: " << sql << "\n" << out;
}

std::string TestDatabase::query(const std::string& sql)
{
    std::string out;
    if (!run(sql, out)) ADD_FAILURE() << "SQL failed: " << sql << "\n" << out;
    return out;
}

} // namespace testsupport
