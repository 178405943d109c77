// Time_SheetE run as the web server runs it: the active activities by name, narrowed by a
// search word in the name or the description.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::cgiBody;
using testsupport::formEncode;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

// The activity names of the list, in page order.
std::vector<std::string> listed(const std::string& page)
{
    std::vector<std::string> names;
    const std::string open = "<td valign=\"top\">";
    for (std::size_t at = page.find("<tr class=\"Line1\">"); at != std::string::npos;
         at = page.find("<tr class=\"Line1\">", at + 1)) {
        const std::size_t start = page.find(open, at) + open.size();
        names.push_back(page.substr(start, page.find("</td>", start) - start));
    }
    return names;
}

class SheetE : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        // Besides the demo's Development, Meeting and Travel: a deleted one, one of another
        // state, and one with an apostrophe, a percent sign and a two-line description.
        db_.exec("INSERT INTO TIME_Activity (ActivityID, State, SE, UK, SEActivity_Description, UKActivity_Description)"
                 " VALUES (4, 0, 'Borta', 'Gone', '', 'deleted'), (5, 2, 'Annan', 'Other state', '', ''),"
                 " (6, 1, 'Kunds', 'Customer''s 50% <day>', '', E'first line\\nsecond line');");
    }

    std::string page(const std::string& query)
    {
        const auto r = env_.get("Time_SheetE", query, env_.signIn("member"));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(SheetE, ActiveActivitiesByNameNarrowedBySearchWord)
{
    using Names = std::vector<std::string>;
    struct Case {
        std::string search;
        Names names;
    };
    const Case cases[] = {
        {"", {"Customer's 50% &lt;day&gt;", "Development", "Meeting", "Travel"}},
        {"ELOP", {"Development"}},                        // in the name, any letter case
        {"the customer", {"Meeting"}},                     // in the description
        {"customer's", {"Customer's 50% &lt;day&gt;"}},    // an apostrophe
        {"50%", {"Customer's 50% &lt;day&gt;"}},           // a percent sign
        {"Mee%ng", {"Meeting"}},                           // % stays a wildcard
        {"deleted", {}},
        {"state", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(page(formEncode({{"SearchVar", c.search}}))), c.names) << c.search;
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(SheetE, DescriptionLinesAndTheFormPage)
{
    EXPECT_NE(page("SearchVar=line").find("first line<br>\tsecond line"), std::string::npos);
    // With Top the list is neither searched nor printed; an empty Top is no Top.
    const std::string top = page("Top=1");
    EXPECT_NE(top.find("name=\"SearchVar\""), std::string::npos);
    EXPECT_TRUE(listed(top).empty());
    EXPECT_EQ(listed(page("Top=")).size(), 4u);
}

} // namespace
