// The download folder as programs meet it: the session's folder under EXCELPATH, named with
// the installation's key, the same in every request of the session.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

using testsupport::cgiBody;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

class Downloads : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    std::string write(const std::string& cookie, const std::string& text)
    {
        return cgiBody(env_.post("download_probe", {{"Text", text}}, cookie).out);
    }

    // The folder of a link "../excelfiles/<folder>/report.xls"; empty when it is no such link.
    static std::string folderOf(const std::string& link)
    {
        std::smatch m;
        static const std::regex shape("\\.\\./excelfiles/([0-9a-f]{32})/report\\.xls");
        return std::regex_match(link, m, shape) ? m[1].str() : std::string();
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(Downloads, ASessionWritesIntoOneFolderOfItsOwnWithCrLfLines)
{
    const std::string member = env_.signIn("member");
    const std::string first = write(member, "a\tb\nc\n");
    const std::string folder = folderOf(first);
    ASSERT_FALSE(folder.empty()) << first;
    EXPECT_EQ(testsupport::readFile(env_.excelDir() + folder + "/report.xls"), "a\tb\r\nc\r\n");

    // The next request of the session replaces the file in the same folder.
    EXPECT_EQ(write(member, "second\n"), first);
    EXPECT_EQ(testsupport::readFile(env_.excelDir() + folder + "/report.xls"), "second\r\n");

    // Another session of the same user has a folder of its own.
    const std::string other = folderOf(write(env_.signIn("member"), "x"));
    EXPECT_FALSE(other.empty());
    EXPECT_NE(other, folder);
}

TEST_F(Downloads, WithoutTheInstallationsKeyNoFileIsWritten)
{
    std::string config = env_.defaultConfig();
    config.replace(config.find("DOWNLOADKEYFILE "), 16, "XDOWNLOADKEYFILE ");
    env_.writeConfig(config);
    EXPECT_EQ(write(env_.signIn("member"), "x"), "no folder");
    EXPECT_TRUE(std::filesystem::is_empty(env_.excelDir()));
}

// A user name with letters beyond ASCII (as the users page accepts them) names his files:
// written in his session's folder under his name, and linked percent-encoded, so that the
// web server finds the file by the link.
TEST_F(Downloads, AUserNamedWithAnAccentedLetterWritesAndFindsHisFiles)
{
    const std::string user = "\xE5sa";  // "åsa" in Windows-1252
    db_.exec("SET client_encoding = 'WIN1252';"
             "INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language) VALUES ('" + user +
             "', '\xC5sa', 'Berg', 'UK');"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status, ResultUnit) VALUES ('" + user + "', 3, 1, '100');");
    const std::string cookie = env_.signIn(user);
    for (const char* program : {"QZ_ClientRegistry", "QZ_StaffRegistry"}) {
        const std::string page = cgiBody(env_.post(program, {{"Action", "GetExcel"}}, cookie).out);
        EXPECT_EQ(page.find("ERROR"), std::string::npos) << program << "\n" << page;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(page, m, std::regex("href=\"\\.\\./excelfiles/([0-9a-f]{32})/%E5sa\\.xls")))
            << program << "\n" << page;
        // The web server decodes %E5 to the byte of the file's name.
        const std::string path = env_.excelDir() + m[1].str() + "/" + user + ".xls";
        ASSERT_TRUE(testsupport::fileExists(path)) << program;
        EXPECT_NE(testsupport::readFile(path).find("\r\n"), std::string::npos) << program;
    }
}

} // namespace
