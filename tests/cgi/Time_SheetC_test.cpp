// Time_SheetC run as the web server runs it: a user's month per project and activity, with
// project subtotals and the month total.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::cgiBody;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One activity row of the expected page. Later rows of the same project carry "&nbsp;" in place of
// the title.
std::string row(int lineNo, const std::string& title, const std::string& activity, const std::string& time)
{
    return "<tr class=\"listLine" + std::to_string(lineNo) + "\">\n<td valign=\"top\"><b>" + title +
           "</b></td>\n<td valign=\"top\">" + activity + "</td>\n<td valign=\"top\" align=\"right\">" + time +
           "</td>\n</tr>\n";
}

// The subtotal row carries the same line class as its project's rows.
std::string subtotal(int lineNo, const std::string& time)
{
    return "<tr class=\"listLine" + std::to_string(lineNo) +
           "\">\n<td align=\"right\" colspan=2><b>Project total</b></td>\n<td align=\"right\"><b>" + time +
           "</b></td>\n</tr>\n";
}

// The month total follows an empty spacer row.
std::string total(const std::string& time)
{
    return "<tr><td colspan=3>&nbsp;</td></tr>\n<tr>\n<td class=\"listSumma\" align=\"right\" colspan=2><b>Month "
           "total</b></td>\n<td class=\"listSumma\" align=\"right\">" +
           time + "</td>\n</tr>\n";
}

// Registrations of member in March 2025 on activity (PhaseID) a of project p, RegTime t.
std::string registrations(const std::string& values)
{
    // Builds one INSERT from a list of "(p, a, t)" triples, all dated 2025-03-03 with PartID 2.
    // row_number() gives each row its own DayPos. For example, "(1, 3, 30)" is 30 minutes on
    // activity 3 of project 1.
    return "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID)"
           " SELECT 'member', row_number() OVER (), '2025-03-03', t, p, a, 2, 1 FROM (VALUES " +
           values + ") AS r(p, a, t);";
}

class SheetC : public ::testing::Test {
protected:
    // Project 2's title tests escaping. Project 3 gets the same title as project 1, so a subtotal
    // has to follow the project, not the title.
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
        db_.exec("INSERT INTO QZ_Project (ProjectID, Project_Title, State) VALUES (2, 'Archive <old>', 2),"
                 " (3, 'Web shop for Exempelkunden', 2);");
    }

    // The default query is March 2025.
    std::string page(const std::string& user, const std::string& query = "Action=Report_3&Month=3&Year=2025&FrameSet=SA")
    {
        const auto r = env_.get("Time_SheetC", query, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(SheetC, ActivitiesPerProjectWithSubtotalsAndTotal)
{
    // Two registrations of one activity are summed; activities by name within a project.
    db_.exec(registrations("(1, 3, 30), (1, 1, 60), (1, 1, 15), (2, 2, 120)") +
             "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, TimeTypeID)"
             " VALUES ('member', 9, '2025-04-01', 999, 1, 1, 2, 1), ('leader', 9, '2025-03-05', 999, 1, 1, 2, 1);");
    const std::string p = page("member");
    EXPECT_TRUE(contains(p, row(1, "Archive &lt;old&gt;", "Meeting", "2:00") + subtotal(1, "2:00") +
                                row(2, "Web shop for Exempelkunden", "Development", "1:15") +
                                row(2, "&nbsp;", "Travel", "0:30") + subtotal(2, "1:45") + total("3:45")))
        << p;
    // The program must leave nothing in its SQL log.
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(SheetC, TwoProjectsOfOneTitleKeepTheirOwnSubtotals)
{
    // Projects 1 and 3 share a title but get separate subtotals: 15 + 30 minutes gives 0:45, and
    // 60 minutes gives 1:00.
    db_.exec(registrations("(1, 3, 30), (3, 2, 60), (1, 1, 15)"));
    const std::string title = "Web shop for Exempelkunden";
    EXPECT_TRUE(contains(page("member"), row(1, title, "Development", "0:15") + row(1, "&nbsp;", "Travel", "0:30") +
                                             subtotal(1, "0:45") + row(2, title, "Meeting", "1:00") +
                                             subtotal(2, "1:00") + total("1:45")));
}

TEST_F(SheetC, AnEmptyMonthPrintsNoSums)
{
    // The month heading still shows, but without a single registration there are no sum rows.
    const std::string p = page("member");
    EXPECT_TRUE(contains(p, "March 2025"));
    EXPECT_FALSE(contains(p, "Project total") || contains(p, "Month total")) << p;
}

TEST_F(SheetC, Text16OnlyForThoseWhoChooseUsers)
{
    // Shown to leader and admin, but not to member.
    const std::string text16 = "Choose a user above to see his month.";
    EXPECT_FALSE(contains(page("member"), text16));
    EXPECT_TRUE(contains(page("leader"), text16));
    EXPECT_TRUE(contains(page("admin"), text16));
}

} // namespace
