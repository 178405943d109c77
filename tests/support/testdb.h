#pragma once
// A fresh database per test, cloned from the template that the test command loads
// (schema and demo data), so that tests never see each other's rows.
#include <string>

namespace testsupport {

class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return name_; }

    // Runs SQL through psql on this database; a failure fails the test.
    void exec(const std::string& sql);
    // psql -At output without the last line feed: rows separated by \n, columns by |.
    std::string query(const std::string& sql);

    // An odbc.ini whose data source "VOR" points at this database.
    const std::string& odbcIni() const { return odbcIni_; }

    // The database account the programs use.
    static const char* login();
    static const char* password();

    // True when the test command set up a database server for this run.
    static bool available();

private:
    std::string name_;
    std::string odbcIni_;
};

// Runs psql on the named database; returns its exit status and output.
int runPsql(const std::string& database, const std::string& sql, std::string& output);

} // namespace testsupport
