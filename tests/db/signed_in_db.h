#pragma once
// In-process tests of the page services' loaders: the shared test database connected as a
// page would have it after the login check (dbmsName, a signed-in user whose language is
// UK), in a working folder whose config.ini sends the SQL error log to a folder of its own.
// A test lays out its own rows with `exec` and removes them in its TearDown.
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

class SignedInDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::TestDatabase::available()) GTEST_SKIP() << "no test database server";
        if (const char* ini = std::getenv("ODBCINI")) savedIni_ = ini;
        setenv("ODBCINI", db_.odbcIni().c_str(), 1);
        iniSet_ = true;
        savedCwd_ = std::filesystem::current_path();
        work_ = testsupport::makeTempDir();
        testsupport::writeFile(work_ + "/config.ini", "LOGDIR " + work_ + "/\n");
        std::filesystem::current_path(work_);
        resetConfigSource();
        ASSERT_EQ(dbConnect(testsupport::TestDatabase::login(), testsupport::TestDatabase::password(), "VOR"), 0);
        dbmsName = dbDbmsNameCopy();
        currentUser = UserContext{};
        currentUser.UserName = "admin";
        currentUser.User_FName = "Alice";
        currentUser.User_LName = "Andersson";
        currentUser.Language = "UK";
        currentUser.User_Role = 1;
        defaultLanguage = "UK";
        resetUserLanguageColumn();
        connected_ = true;
    }

    void TearDown() override
    {
        if (connected_) dbDisconnect();
        resetUserLanguageColumn();
        if (!savedCwd_.empty()) std::filesystem::current_path(savedCwd_);
        resetConfigSource();
        if (savedIni_) setenv("ODBCINI", savedIni_->c_str(), 1);
        else if (iniSet_) unsetenv("ODBCINI");
    }

    void exec(const std::string& sql) { db_.exec(sql); }

    // The SQL error log written during the test (empty when nothing was logged).
    std::string sqlLog() const
    {
        const std::string path = work_ + "/QZ_sqllog.log";
        return testsupport::fileExists(path) ? testsupport::readFile(path) : "";
    }

    testsupport::TestDatabase& db_ = sharedTestDatabase();
    std::string work_;

private:
    bool connected_ = false;
    bool iniSet_ = false;
    std::optional<std::string> savedIni_;
    std::filesystem::path savedCwd_;
};
