#pragma once
// In-process page services against the shared test database: the working folder holds a
// config.ini (LOGDIR log/, DEFAULTLANGUAGE UK) and the connection is open.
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

class LoginServicesDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::TestDatabase::available()) GTEST_SKIP() << "no test database server";
        if (const char* ini = std::getenv("ODBCINI")) savedIni_ = ini;
        setenv("ODBCINI", db_.odbcIni().c_str(), 1);
        savedCwd_ = std::filesystem::current_path();
        work_ = testsupport::makeTempDir();
        logDir_ = work_ + "/log/";
        std::filesystem::create_directory(logDir_);
        std::filesystem::current_path(work_);
        writeConfig("LOGDIR " + logDir_ + "\nDEFAULTLANGUAGE UK\n");
        currentUser = UserContext{};
        currentUser.User_FName = "Anna";
        currentUser.User_LName = "Berg";
        currentUser.Language = "UK";
        defaultLanguage = "UK";
        resetUserLanguageColumn();
        ASSERT_EQ(dbConnect(testsupport::TestDatabase::login(), testsupport::TestDatabase::password(), "VOR"), 0);
    }

    void TearDown() override
    {
        dbDisconnect();
        resetUserLanguageColumn();
        resetConfigSource();
        currentUser = UserContext{};
        if (!savedCwd_.empty()) std::filesystem::current_path(savedCwd_);
        if (savedIni_) setenv("ODBCINI", savedIni_->c_str(), 1);
        else unsetenv("ODBCINI");
    }

    void writeConfig(const std::string& text)
    {
        testsupport::writeFile(work_ + "/config.ini", text);
        resetConfigSource();
    }

    std::string sqlLog() const
    {
        std::string path = logDir_ + "QZ_sqllog.log";
        return testsupport::fileExists(path) ? testsupport::readFile(path) : "";
    }

    testsupport::TestDatabase& db_ = sharedTestDatabase();
    std::string work_;
    std::string logDir_;

private:
    std::optional<std::string> savedIni_;
    std::filesystem::path savedCwd_;
};
