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

} // namespace
