// QZ_ProjectPrint run as the web server runs it: a project's and a customer's head data in a
// print template, and the placeholder that stands in for what was not given.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::FormFields;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

class ProjectPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        const std::string templates = env_.workDir() + "/templates/";
        std::filesystem::create_directories(templates);
        testsupport::writeFile(templates + "sheet.htm",
                               "<%Project_Title%>|<%Customer_Company%>|<%Project_Leader%>|<%Project_Start%>|"
                               "<%Project_End%>|<%Project_No_Of_Payments%>|<%Leader%>|<%ERRORMSG%>");
        std::string config = env_.defaultConfig();
        config = std::regex_replace(config, std::regex("MALLPATH [^\n]*"), "MALLPATH " + templates);
        env_.writeConfig(config);
    }

    std::string page(const std::string& query, const std::string& user = "admin")
    {
        const CgiResult r = env_.get("QZ_ProjectPrint", query, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(ProjectPrint, PlaceholdersStandInForWhatWasNotGiven)
{
    db_.exec("UPDATE QZ_Project SET Project_Title = 'Tom & Jerry' WHERE ProjectID = 1");
    const std::string leader = db_.query("SELECT ProjectLeader_UserName FROM QZ_Project WHERE ProjectID = 1");
    const std::string company = db_.query("SELECT Company FROM QZ_Customers WHERE CustomerID = 1");
    struct Case {
        const char* query;
        const char* user;
        std::string expected;
    };
    const Case cases[] = {
        {"Template=sheet.htm", "admin", "Not given|Not given|admin|2000-01-02|2000-01-01|1|-1|"},
        {"Template=sheet.htm", "member", "Not given|Not given|member|2000-01-02|2000-01-01|1|member|"},
        {"Template=sheet.htm&ProjectID=0", "leader", "|Not given|leader|2000-01-02|2000-01-01|1|leader|"},
        {"Template=sheet.htm&ProjectID=999", "admin", "|Not given|admin|2000-01-02|2000-01-01|1|-1|"},
        {"Template=sheet.htm&ProjectID=1&CustomerID=1", "admin", "Tom &amp; Jerry|" + company + "|" + leader + "|"},
        {"Template=sheet.htm&Code=1", "admin", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query + std::string(" as ") + c.user);
        const std::string body = page(c.query, c.user);
        if (c.expected.empty()) EXPECT_EQ(body, "");
        else EXPECT_TRUE(body.starts_with(c.expected)) << body;
    }
}

TEST_F(ProjectPrint, AMissingCustomerAndAForeignTemplate)
{
    const std::string body = page("Template=sheet.htm&CustomerID=77");
    EXPECT_TRUE(body.starts_with("Not given||admin|")) << body;
    EXPECT_NE(body.find("|SQL-error: SELECT CustomerID,"), std::string::npos) << body;

    const std::string foreign = page("Template=..%2Fconfig.ini");
    EXPECT_NE(foreign.find("kunde inte"), std::string::npos) << foreign;
    EXPECT_EQ(foreign.find("SERVER"), std::string::npos) << foreign;
}

} // namespace
