#pragma once
// A fresh database per test, cloned from the template that the test command loads
// (schema and demo data), so that tests never see each other's rows.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class Connection;

class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return name_; }

    // Runs SQL (one or more statements, as one transaction) on this database; a failure
    // fails the test.
    void exec(const std::string& sql);
    // Output as psql -At prints it, without the last line feed: rows separated by \n,
    // columns by |.
    std::string query(const std::string& sql);

    // An odbc.ini whose data source "VOR" points at this database.
    const std::string& odbcIni() const { return odbcIni_; }

    // The database account the programs use.
    static const char* login();
    static const char* password();

    // True when the test command set up a database server for this run.
    static bool available();

private:
    // Runs sql on a connection of its own; false and the server's message as output when it fails.
    bool run(const std::string& sql, std::string& output);

    std::string name_;
    std::string odbcIni_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

// Runs psql on the named database, for scripts of its own commands (\set, \i); returns its
// exit status and output.
int runPsql(const std::string& database, const std::string& sql, std::string& output);

} // namespace testsupport
