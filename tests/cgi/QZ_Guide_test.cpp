// QZ_Guide run as the web server runs it: the help file by key, language and role.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::cgiBody;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;
using testsupport::writeFile;

namespace {

class Guide : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        const std::vector<std::pair<std::string, std::string>> files = {
            {"TIME_Help_UK_Register.htm", "REGISTER A[<\"AnchorName\">]T[<\"Tagg:1\">]"},
            {"TIME_Help_UK_Admin1.htm", "ADMIN1"},
            {"TIME_Help_SE_Admin1.htm", "SE ADMIN1"},
            {"TIME_Help_UK_Reports2.htm", "REPORTS2"},
            {"TIME_Help_UK_Reports3.htm", "REPORTS3"},
        };
        for (const auto& [name, content] : files) writeFile(env_.helpDir() + name, content);
    }

    std::string page(const std::string& user, const std::string& query)
    {
        return cgiBody(env_.get("QZ_Guide", query, env_.signIn(user)).out);
    }

    std::string cannotOpen(const std::string& name) const
    {
        return "<H5>Filen " + name + " kunde inte \xF6ppnas</H5>\n";
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(Guide, KeyLanguageAndRoleChooseTheHelpFile)
{
    struct Case {
        const char* user;
        const char* query;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"admin", "Program=TIME_Admin", "ADMIN1"},
        {"admin", "Program=QZ_Reports", "REPORTS2"},
        {"leader", "Program=QZ_Reports", "REPORTS2"},
        {"member", "Program=QZ_Reports", "REPORTS3"},
        {"member", "Program=Time_SA_Register&Anchor=change", "REGISTER A[change]T[Help]"},
        {"member", "Program=TIME_Invoice", "REGISTER A[]T[Help]"},
        {"member", "Program=QZ_Invoice&Anchor=%22%3E%3Cb%3E", "REGISTER A[&#34;&gt;&lt;b&gt;]T[Help]"},
        {"member", "Program=TIME_Admin", cannotOpen("TIME_Help_UK_Admin3.htm")},
        {"member", "Program=time_admin", cannotOpen("")},
        {"member", "", cannotOpen("")},
    };
    for (const Case& c : cases) EXPECT_EQ(page(c.user, c.query), c.expected) << c.user << " " << c.query;

    db_.exec("UPDATE VOR_Users SET Language = 'SE' WHERE UserName = 'admin';");
    EXPECT_EQ(page("admin", "Program=TIME_Admin"), "SE ADMIN1");
}

} // namespace
