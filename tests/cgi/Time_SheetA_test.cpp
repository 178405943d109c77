// Time_SheetA run as the web server runs it: a user's month day by day, with holidays and
// Sundays marked and the day and month totals; and whose month both month reports show.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

using testsupport::cgiBody;
using testsupport::ProgramEnv;
using testsupport::TestDatabase;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string heading(const char* cls, const std::string& text)
{
    return std::string("<tr><td class=\"") + cls + "\" colspan=4>" + text + "</td></tr>";
}

std::string row(int lineNo, const std::string& project, const std::string& activity, const std::string& comment,
                const std::string& time)
{
    return "<tr class=\"listLine" + std::to_string(lineNo) + "\">\n<td valign=\"top\">" + project +
           "</td>\n<td valign=\"top\">" + activity + "</td>\n<td valign=\"top\">" + comment +
           "&nbsp;</td>\n<td valign=\"center\" align=\"right\">" + time + "</td>\n</tr>\n";
}

std::string dayTotal(const std::string& time)
{
    return "<tr class=\"listSumma\">\n<td align =\"right\" colspan=3>Day total</td>\n<td align=\"right\">" + time +
           "</td>\n</tr>\n<tr><td class=\"listLine1\" colspan=4>&nbsp;</td></tr>\n";
}

class SheetA : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::available()) GTEST_SKIP() << "no test database server";
    }

    std::string page(const std::string& user, const std::string& query)
    {
        const auto r = env_.get("Time_SheetA", query, env_.signIn(user));
        EXPECT_EQ(r.exitCode, 0);
        return cgiBody(r.out);
    }

    TestDatabase db_;
    ProgramEnv env_{db_};
};

TEST_F(SheetA, ALeapFebruaryDayByDayWithHolidayAndTotals)
{
    db_.exec("INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, Comments,"
             " TimeTypeID) VALUES ('member', 2, '2024-02-13', 90, 1, 2, 2, 'second', 1),"
             " ('member', 1, '2024-02-13', 60, 1, 1, 2, 'a <b> & c', 1),"
             " ('member', 1, '2024-02-29', 45, 1, 3, 2, '', 2),"
             " ('leader', 1, '2024-02-13', 600, 1, 1, 2, 'not hers', 1),"
             " ('member', 1, '2024-01-31', 300, 1, 1, 2, 'last month', 1),"
             " ('member', 1, '2024-03-01', 300, 1, 1, 2, 'next month', 1);"
             "DELETE FROM QZ_Holidays;"
             "INSERT INTO QZ_Holidays (HolidayID, HolidayDate, SE, UK) VALUES (1, '2024-02-14', 'Hjartans', 'Hearts');");
    const std::string p = page("member", "Action=Report_1&Month=2&Year=2024&FrameSet=SA");

    EXPECT_TRUE(contains(p, "Maria Martinsson")) << p;
    EXPECT_TRUE(contains(p, "February 2024"));
    // Two rows of one day alternate their classes and add up; the next day starts again at 1.
    EXPECT_TRUE(contains(p, heading("listLabel", "Tuesday 13 February&nbsp;&nbsp;&nbsp;") +
                                row(1, "Web shop for Exempelkunden", "Development", "a &lt;b&gt; &amp; c", "1:00") +
                                row(2, "Web shop for Exempelkunden", "Meeting", "second", "1:30") + dayTotal("2:30")))
        << p;
    // A holiday on a Wednesday and a Sunday are red; a Saturday is not.
    EXPECT_TRUE(contains(p, heading("listLabelRed", "Wednesday 14 February&nbsp;&nbsp;&nbsp;Hearts") + dayTotal("0:00")));
    EXPECT_TRUE(contains(p, heading("listLabelRed", "Sunday 4 February&nbsp;&nbsp;&nbsp;")));
    EXPECT_TRUE(contains(p, heading("listLabel", "Saturday 3 February&nbsp;&nbsp;&nbsp;")));
    // The leap day is the last; the month total is hers alone.
    EXPECT_TRUE(contains(p, heading("listLabel", "Thursday 29 February&nbsp;&nbsp;&nbsp;") +
                                row(1, "Web shop for Exempelkunden", "Travel", "", "0:45") + dayTotal("0:45") +
                                "<tr class=\"listSumma\"><td align =\"right\" colspan=3>Month total</td>\n"
                                "<td align=\"right\">3:15</td>\n</tr>\n"));
    EXPECT_FALSE(contains(p, "30 February"));
    EXPECT_FALSE(contains(p, "last month") || contains(p, "next month"));
    EXPECT_EQ(env_.sqlLog(), "");
}

TEST_F(SheetA, TheRequestChoosesThePage)
{
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    const std::string thisYear = std::to_string(today.tm_year + 1900);
    const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                            "July",    "August",   "September", "October", "November", "December"};
    const std::string thisMonth = months[today.tm_mon];
    struct Case {
        std::string query;
        std::string shows;
    };
    const Case cases[] = {
        // Without a month and year, or with ones out of range: the current ones.
        {"Action=Report_1&FrameSet=SA", thisMonth + " " + thisYear},
        {"Action=Report_1&Month=13&Year=2024&FrameSet=SA", thisMonth + " 2024"},
        {"Action=Report_1&Month=0&Year=1900&FrameSet=SA", thisMonth + " " + thisYear},
        {"Action=Report_1&Month=3&Year=2024", "March 2024"},
        {"Action=Other&Month=3&Year=2024", "The page cannot be shown"},
        {"Month=3&Year=2024", "The page cannot be shown"},
        // The form page; a Top of five characters is no Top.
        {"Top=1&Action=Report_1&Month=3&Year=2024", "<option value='3' selected>March</option>"},
        {"Top=12345&Action=Report_1&Month=3&Year=2024&FrameSet=SA", "March 2024"},
    };
    for (const Case& c : cases) EXPECT_TRUE(contains(page("member", c.query), c.shows)) << c.query;

    // The years run from five back to two ahead; only leaders get the user list.
    const std::string top = page("member", "Top=1&Month=3&Year=2024");
    EXPECT_TRUE(contains(top, "<option value=\"2019\" >2019</option>\n"));
    EXPECT_TRUE(contains(top, "<option value=\"2024\" selected>2024</option>\n"));
    EXPECT_TRUE(contains(top, "<option value=\"2026\" >2026</option>\n<"));
    EXPECT_FALSE(contains(top, "2018") || contains(top, "2027"));
    EXPECT_FALSE(contains(top, "name=\"UserName\""));
    EXPECT_TRUE(contains(page("leader", "Top=1"), "<select name=\"UserName\""));
}

// Both month reports show the signed-in user's own month unless a leader or administrator
// names a known user, active or not.
TEST_F(SheetA, WhoseMonthBothReportsShow)
{
    db_.exec("INSERT INTO VOR_Users (UserName, User_FName, User_LName, Language) VALUES ('former', 'Frida', 'Former', 'UK');"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status) VALUES ('former', 3, 0);");
    struct Case {
        const char* user;
        const char* named;
        const char* shown;
    };
    const Case cases[] = {
        {"member", "leader", "Maria Martinsson"},  {"member", "admin", "Maria Martinsson"},
        {"leader", "member", "Maria Martinsson"},  {"admin", "former", "Frida Former"},
        {"leader", "nobody", "Lars Larsson"},      {"leader", "member'--", "Lars Larsson"},
        {"leader", "memberXXXXXXXXXXXX", "Lars Larsson"},
    };
    for (const char* program : {"Time_SheetA", "Time_SheetC"})
        for (const Case& c : cases) {
            const std::string action = std::string(program) == "Time_SheetA" ? "Report_1" : "Report_3";
            const std::string p = cgiBody(
                env_.get(program, "Action=" + action + "&FrameSet=SA&UserName=" + c.named, env_.signIn(c.user)).out);
            EXPECT_TRUE(contains(p, std::string("<h2>") + c.shown)) << program << " " << c.user << " " << c.named;
        }
}

} // namespace
