// QZ_InfoPage run as the web server runs it, from a program folder with manuals beside it.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using testsupport::CgiRequest;
using testsupport::cgiBody;
using testsupport::makeTempDir;
using testsupport::ProgramEnv;
using testsupport::runCgi;
using testsupport::TestDatabase;
using testsupport::writeFile;

namespace {

class InfoPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        // The manuals are looked for in ../wwwroot/ and ../../wwwroot/ of the program folder.
        root_ = makeTempDir();
        programDir_ = root_ + "/site/cgi";
        std::filesystem::create_directories(programDir_);
        std::filesystem::create_directories(root_ + "/site/wwwroot");
        std::filesystem::create_directories(root_ + "/wwwroot");
        const std::string templates = makeTempDir() + "/";
        writeFile(templates + "QZ_InfoPage_main.htm",
                  "MAIN L[<\"LANG:1\">]H[<\"HelpPage\">]M[<\"DownloadManual\">]A[<\"DownloadAcrobat\">]");
        writeFile(templates + "QZ_InfoPage_top.htm", "TOP <\"Language\">");
        std::string config = env_.defaultConfig();
        const std::string mallPath = "MALLPATH " VOR_SOURCE_DIR "/templates/";
        config.replace(config.find(mallPath), mallPath.size(), "MALLPATH " + templates);
        writeFile(programDir_ + "/config.ini", config);
        cookie_ = env_.signIn("member");
    }

    std::string get(const std::string& query)
    {
        CgiRequest request;
        request.program = ProgramEnv::programPath("QZ_InfoPage");
        request.env = {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query}, {"HTTP_COOKIE", cookie_},
                       {"ODBCINI", db_.odbcIni()}, {"SCRIPT_NAME", "/time/cgi/QZ_InfoPage.exe"}};
        request.workDir = programDir_;
        return cgiBody(runCgi(request).out);
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
    std::string root_, programDir_, cookie_;
};

TEST_F(InfoPage, ActionChoosesTopOrMain)
{
    EXPECT_EQ(get("Action=LoadTop"), "TOP UK");
    EXPECT_EQ(get("Action=loadtop").substr(0, 4), "MAIN");
    const std::string main = get("");
    EXPECT_NE(main.find("L[About time registration]H[TIME_Admin]"), std::string::npos) << main;
    EXPECT_NE(main.find("A[]"), std::string::npos);
}

TEST_F(InfoPage, ManualLinksListActiveLanguagesWithTheirFileSizes)
{
    db_.exec("INSERT INTO VOR_Languages (LanguageID, SE, UK, Is_Active) VALUES ('DE', 'Tyska', 'German', NULL),"
             " ('FI', 'Finska', 'Finnish', 0);");
    writeFile(root_ + "/site/wwwroot/manual_TIME_SE.pdf", std::string(123456, 'x'));
    writeFile(root_ + "/wwwroot/manual_TIME_UK.pdf", std::string(2999, 'x'));
    const std::string main = get("");
    EXPECT_NE(main.find("M[<a href=\"javascript:void(0)\" onClick=\"openManual('../manual_TIME_UK.pdf')\">English  (2 kb)</a><br>\n"
                        "<a href=\"javascript:void(0)\" onClick=\"openManual('../manual_TIME_DE.pdf')\">German  (0 kb)</a><br>\n"
                        "<a href=\"javascript:void(0)\" onClick=\"openManual('../manual_TIME_SE.pdf')\">Swedish  (123 kb)</a><br>\n]"),
              std::string::npos)
        << main;
}

TEST_F(InfoPage, BuiltManualsAreListedWithTheirSize)
{
    // The manuals as the build makes them, where the install step puts them.
    struct Manual {
        const char* file;
        const char* language;
    };
    for (const Manual& manual : {Manual{"manual_TIME_SE.pdf", "Swedish"}, Manual{"manual_TIME_UK.pdf", "English"}}) {
        const std::string installed = root_ + "/site/wwwroot/" + manual.file;
        std::filesystem::copy_file(std::string(VOR_MANUAL_DIR "/") + manual.file, installed);
        const std::uintmax_t size = std::filesystem::file_size(installed);
        ASSERT_GE(size, 1000u) << manual.file;
        const std::string line = std::string("openManual('../") + manual.file + "')\">" + manual.language + "  (" +
                                 std::to_string(size / 1000) + " kb)</a>";
        const std::string main = get("");
        EXPECT_NE(main.find(line), std::string::npos) << line << "\n" << main;
    }
}

} // namespace
