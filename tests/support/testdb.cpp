#include "testdb.h"

#include "cgirun.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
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
    std::string cmd = "PGPASSWORD=vor psql -X -q -At -v ON_ERROR_STOP=1 -h " + shellQuote(env("VOR_TEST_PGHOST")) +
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

TestDatabase::TestDatabase()
{
    if (!available()) {
        if (!env("VOR_REQUIRE_DB").empty()) ADD_FAILURE() << "no test database server (VOR_TEST_PGHOST unset)";
        return;
    }
    name_ = "t_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    std::string out;
    std::string tmpl = env("VOR_TEST_TEMPLATE", "vor_template");
    if (runPsql("postgres", "CREATE DATABASE " + name_ + " TEMPLATE " + tmpl + " STRATEGY FILE_COPY;", out) != 0)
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
    std::string out;
    runPsql("postgres", "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE);", out);
}

void TestDatabase::exec(const std::string& sql)
{
    std::string out;
    if (runPsql(name_, sql, out) != 0) ADD_FAILURE() << "SQL failed: " << sql << "\n" << out;
}

std::string TestDatabase::query(const std::string& sql)
{
    std::string out;
    if (runPsql(name_, sql, out) != 0) ADD_FAILURE() << "SQL failed: " << sql << "\n" << out;
    return out;
}

} // namespace testsupport
