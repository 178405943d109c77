#pragma once
// A page's surroundings for the page-service tests: connected to the shared test database,
// a signed-in demo user in currentUser (administrator "admin", language UK), and a working
// folder whose config.ini sends the SQL error log to a folder of its own. A test names the
// tables it changes with keepTables, and they are put back as they were when it ends.
#include "config.h"
#include "db.h"
#include "request/login.h"

#include "cgirun.h"
#include "shared_database.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class PageServicesDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::TestDatabase::available()) GTEST_SKIP() << "no test database server";
        if (const char* ini = std::getenv("ODBCINI")) savedIni_ = ini;
        setenv("ODBCINI", db_.odbcIni().c_str(), 1);
        savedCwd_ = std::filesystem::current_path();
        work_ = testsupport::makeTempDir();
        testsupport::writeFile(work_ + "/config.ini", "LOGDIR " + work_ + "/\nDEFAULTLANGUAGE UK\n");
        std::filesystem::current_path(work_);
        resetConfigSource();
        ASSERT_EQ(dbConnect(testsupport::TestDatabase::login(), testsupport::TestDatabase::password(), "VOR"), 0);
        savedDbmsName_ = dbmsName;
        savedDefaultLanguage_ = defaultLanguage;
        dbmsName = dbDbmsNameCopy();
        defaultLanguage = "UK";
        signIn("admin", 1, "UK");
    }

    void TearDown() override
    {
        dbDisconnect();
        for (const std::string& table : kept_)
            db_.exec("DELETE FROM " + table + "; INSERT INTO " + table + " SELECT * FROM t_kept_" + table +
                     "; DROP TABLE t_kept_" + table + ";");
        kept_.clear();
        resetUserLanguageColumn();
        currentUser = UserContext{};
        dbmsName = savedDbmsName_;
        defaultLanguage = savedDefaultLanguage_;
        if (!savedCwd_.empty()) std::filesystem::current_path(savedCwd_);
        if (savedIni_) setenv("ODBCINI", savedIni_->c_str(), 1);
        else unsetenv("ODBCINI");
    }

    // The signed-in user as the login check would leave it (only the fields the services read).
    static void signIn(const std::string& userName, int role, const std::string& language)
    {
        currentUser = UserContext{};
        currentUser.UserName = userName;
        currentUser.User_Role = role;
        currentUser.Active_Status = 1;
        currentUser.Language = language;
        resetUserLanguageColumn();
    }

    // Copies the tables now, to be put back after the test.
    void keepTables(std::initializer_list<std::string> tables)
    {
        for (const std::string& table : tables) {
            db_.exec("DROP TABLE IF EXISTS t_kept_" + table + "; CREATE TABLE t_kept_" + table + " AS SELECT * FROM " +
                     table + ";");
            kept_.push_back(table);
        }
    }

    std::string sqlLog() const
    {
        const std::string path = work_ + "/QZ_sqllog.log";
        return testsupport::fileExists(path) ? testsupport::readFile(path) : "";
    }

    testsupport::TestDatabase& db_ = sharedTestDatabase();
    std::string work_;

private:
    std::vector<std::string> kept_;
    std::string savedDbmsName_;
    std::string savedDefaultLanguage_;
    std::optional<std::string> savedIni_;
    std::filesystem::path savedCwd_;
};
