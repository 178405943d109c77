// The bare address of a program (no fields at all, as a bookmark or a typed address sends
// it) answers with the program's start page, never with an empty page.
#include "pageenv.h"
#include "route_list.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using testsupport::CgiResult;
using testsupport::cgiBody;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class StartPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(StartPages, TheBareAddressShowsTheProgramsStartPage)
{
    struct Case {
        const char* program;
        const char* query;
        const char* shows;  // what only the start page holds
    };
    const std::vector<Case> cases = {
        {"QZ_HolidayPlan", "", "id=\"newHolidayButton\""},
        {"QZ_Invoice", "", "<h1>"},
        {"QZ_MonthSheet", "", "id=\"reportList\""},
        {"QZ_MonthSheet", "Action=showAll", "id=\"reportList\""},
        {"QZ_ProjectPrint", "", "<title>"},
        {"QZ_StaffDays", "", "id=\"ErrorMsg\""},
        {"QZ_StaffImport", "", "name=\"userFile\""},
        {"QZ_TeamAdmin", "", "id=\"ErrorMsg\""},
    };
    const std::string cookie = env_.signIn("admin");
    for (const Case& c : cases) {
        const CgiResult r = env_.get(c.program, c.query, cookie);
        EXPECT_EQ(r.exitCode, 0) << c.program;
        const std::string page = cgiBody(r.out);
        EXPECT_TRUE(contains(page, c.shows)) << c.program << " " << c.query << ": " << page;
        EXPECT_TRUE(contains(page, "</html>")) << c.program;
        EXPECT_FALSE(contains(page, "kunde inte")) << c.program << ": " << page;
    }
}

// An action that no route knows (an old bookmark, an address typed wrong) answers with the
// program's start page, as its bare address does, never with an empty page.
TEST_F(StartPages, AnUnknownActionShowsTheStartPage)
{
    // The field that chooses the action, where it is not Action.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"QZ_Invoice", "Code=99"},    {"QZ_InvoiceJournal", "ListType=99"},
        {"QZ_ProjectContacts", "ToDo=99"}, {"QZ_StructureStore", "Source=NoSuchSource"},
    };
    const std::regex title("<title>[^<]*</title>");
    const std::string cookie = env_.signIn("admin");
    for (const std::string& program : routelist::builtPrograms()) {
        std::string query = "Action=NoSuchAction";
        for (const auto& [name, unknown] : fields)
            if (name == program) query = unknown;
        const std::string bare = cgiBody(env_.get(program, "", cookie).out);
        const CgiResult r = env_.get(program, query, cookie);
        EXPECT_EQ(r.exitCode, 0) << program;
        const std::string page = cgiBody(r.out);
        EXPECT_FALSE(page.empty()) << program;
        std::smatch shown, start;
        if (std::regex_search(bare, start, title)) {
            EXPECT_TRUE(std::regex_search(page, shown, title) && shown.str() == start.str()) << program << ": " << page;
        }
    }
}

// Who may not use a program's start page still gets a page that says so.
TEST_F(StartPages, AMemberGetsAPageWithTheRefusal)
{
    const std::string cookie = env_.signIn("member");
    for (const char* program : {"QZ_HolidayPlan", "QZ_Invoice", "QZ_TeamAdmin"}) {
        const std::string page = cgiBody(env_.get(program, "", cookie).out);
        EXPECT_TRUE(contains(page, "</html>")) << program << ": " << page;
        EXPECT_TRUE(contains(page, "class=\"error\"")) << program;
    }
}

} // namespace
