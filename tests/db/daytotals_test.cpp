// Time per day against the real database: which users and projects a choice selects, and
// the measured and derived slots of each day.
#include "time/daytotals.h"

#include "records/statements.h"
#include "signed_in_db.h"

#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Users of two groups (anna and bo in group 2, carl and the user "x" in group 3) with
// calendars, planned and registered time in March 2031, so that nothing of the demo data
// or of other tests falls in the period. Project 2 is of project group 2.
//
//              calendar  planned       registered (type 1 debitable, type 3 not)
// 2031-03-03   anna 480  anna 240 (p1) anna 200 t1 + 100 t3 (p1), bo 60 t1 (p2)
//              bo 480, carl 420
// 2031-03-04   anna 480, x 100
// 2031-03-05                           carl 120 t1 (p1)
class TimePerDay : public SignedInDatabase {
protected:
    void SetUp() override
    {
        SignedInDatabase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        removeFixture();
        exec("INSERT INTO QZ_Users (UserName, User_Role, Active_Status, UserGroupID, ResultUnit) VALUES"
             " ('dt_anna', 3, 1, 2, 'R2'), ('dt_bo', 3, 1, 2, '100'), ('dt_carl', 3, 1, 3, '100'),"
             " ('x', 3, 1, 3, '100');"
             "INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectGroup, CustomerID) VALUES"
             " (2, 'Second project', 2, 1);"
             "INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES"
             " ('2031-03-03', 'dt_anna', 480), ('2031-03-03', 'dt_bo', 480), ('2031-03-03', 'dt_carl', 420),"
             " ('2031-03-04', 'dt_anna', 480), ('2031-03-04', 'x', 100);"
             "INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime) VALUES"
             " ('2031-03-03', 'dt_anna', 1, 1, 0, 240);"
             "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, TimeTypeID) VALUES"
             " ('dt_anna', 1, '2031-03-03', 200, 1, 1, 1), ('dt_anna', 2, '2031-03-03', 100, 1, 2, 3),"
             " ('dt_bo', 1, '2031-03-03', 60, 2, 1, 1), ('dt_carl', 1, '2031-03-05', 120, 1, 1, 1);");
    }

    void TearDown() override
    {
        if (!IsSkipped()) removeFixture();
        SignedInDatabase::TearDown();
    }

    void removeFixture()
    {
        exec("DELETE FROM QZ_UserCalendar WHERE RegDate BETWEEN '2031-01-01' AND '2031-12-31';"
             "DELETE FROM QZ_PlannedTime WHERE RegDate BETWEEN '2031-01-01' AND '2031-12-31';"
             "DELETE FROM TIME_TimeTable WHERE RegDate BETWEEN '2031-01-01' AND '2031-12-31';"
             "DELETE FROM QZ_Project WHERE ProjectID = 2;"
             "DELETE FROM QZ_Users WHERE UserName IN ('dt_anna', 'dt_bo', 'dt_carl', 'x');");
    }
};

std::string isoDate(const std::tm& tm)
{
    char buf[11];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

// One day as a test expects it: the date and the four measured slots.
struct Day {
    std::string date;
    int working, planned, registered, debitable;
};

std::vector<Day> measured(const DayTotalsList& days)
{
    std::vector<Day> out;
    for (const DayTotals& d : days)
        out.push_back({isoDate(d.date), d.slots[kSlotWorking], d.slots[kSlotPlanned], d.slots[kSlotRegistered],
                       d.slots[kSlotDebitable]});
    return out;
}

bool operator==(const Day& a, const Day& b)
{
    return a.date == b.date && a.working == b.working && a.planned == b.planned && a.registered == b.registered &&
           a.debitable == b.debitable;
}

void PrintTo(const Day& d, std::ostream* os)
{
    *os << d.date << " W" << d.working << " P" << d.planned << " R" << d.registered << " D" << d.debitable;
}

struct Selection {
    const char* what;
    int projectGroup, projectId;
    const char* userResultUnit;
    int userGroupId;
    const char* userName;
    const char* from;
    const char* to;
    int flags;
    std::vector<Day> expected;
};

TEST_F(TimePerDay, SelectsUsersProjectsAndDates)
{
    const std::vector<Selection> cases = {
        {"one user, all measures", 0, 0, "", -1, "dt_anna", "2031-01-01", "2031-12-31", 15,
         {{"2031-03-03", 480, 240, 300, 200}, {"2031-03-04", 480, 0, 0, 0}}},
        {"one user ignores the group given", 0, 0, "", 3, "dt_anna", "2031-01-01", "2031-12-31", 15,
         {{"2031-03-03", 480, 240, 300, 200}, {"2031-03-04", 480, 0, 0, 0}}},
        {"group X", 0, 0, "", 2, "X", "2031-01-01", "2031-12-31", 15,
         {{"2031-03-03", 960, 240, 360, 260}, {"2031-03-04", 480, 0, 0, 0}}},
        {"group with an empty user name", 0, 0, "", 3, "", "2031-01-01", "2031-12-31", 15,
         {{"2031-03-03", 420, 0, 0, 0}, {"2031-03-04", 100, 0, 0, 0}, {"2031-03-05", 0, 0, 120, 120}}},
        {"a small x is a user", 0, 0, "", 2, "x", "2031-01-01", "2031-12-31", 15, {{"2031-03-04", 100, 0, 0, 0}}},
        {"the company", 0, 0, "", -1, "X", "2031-01-01", "2031-12-31", 15,
         {{"2031-03-03", 1380, 240, 360, 260}, {"2031-03-04", 580, 0, 0, 0}, {"2031-03-05", 0, 0, 120, 120}}},
        {"user result unit", 0, 0, "R2", -1, "X", "2031-01-01", "2031-12-31", 5,
         {{"2031-03-03", 480, 0, 300, 0}, {"2031-03-04", 480, 0, 0, 0}}},
        {"group and result unit together", 0, 0, "100", 2, "", "2031-01-01", "2031-12-31", 5,
         {{"2031-03-03", 480, 0, 60, 0}}},
        {"a project does not narrow working time", 0, 1, "", -1, "dt_anna", "2031-01-01", "2031-12-31", 3,
         {{"2031-03-03", 480, 240, 0, 0}, {"2031-03-04", 480, 0, 0, 0}}},
        {"project group", 2, 0, "", -1, "X", "2031-01-01", "2031-12-31", 12, {{"2031-03-03", 0, 0, 60, 60}}},
        {"dates bound inclusively", 0, 0, "", -1, "X", "2031-03-04", "2031-03-05", 15,
         {{"2031-03-04", 580, 0, 0, 0}, {"2031-03-05", 0, 0, 120, 120}}},
        {"only the measures asked for", 0, 0, "", -1, "X", "2031-01-01", "2031-12-31", 2,
         {{"2031-03-03", 0, 240, 0, 0}}},
        {"no flags, no list", 0, 0, "", -1, "X", "2031-01-01", "2031-12-31", 0, {}},
        {"a date that is no day", 0, 0, "", -1, "X", "2031-02-30", "2031-12-31", 15, {}},
    };
    for (const Selection& c : cases) {
        DayTotalsList days = timePerday(c.projectGroup, 0, 0, "", c.projectId, 0, 0, c.userResultUnit, c.userGroupId,
                                        c.userName, c.from, c.to, c.flags);
        EXPECT_EQ(measured(days), c.expected) << c.what;
        freeDayTotals(days);
        EXPECT_TRUE(days.empty());
    }
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(TimePerDay, ABatchGivesEachChoiceItsOwnDays)
{
    // Two choices read together, one of them with the derived slots: each list is the one
    // that timePerday gives alone, a choice that runs nothing leaves its list empty.
    DayTotalsList company, anna, none;
    ReadBatch batch;
    addTimePerday(batch, company, DayChoice{.userName = "X"}, "2031-03-03", "2031-03-05", 15);
    addTimePerday(batch, anna, DayChoice{.projectId = 1, .userName = "dt_anna"}, "2031-01-01", "2031-12-31", 3);
    addTimePerday(batch, none, DayChoice{.userName = "X"}, "2031-02-30", "2031-12-31", 15);
    EXPECT_EQ(batch.size(), 2u);
    EXPECT_TRUE(batch.run());
    const DayTotalsList alone = timePerday(0, 0, 0, "", 0, 0, 0, "", -1, "X", "2031-03-03", "2031-03-05", 15);
    ASSERT_EQ(company.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) EXPECT_EQ(company[i].slots, alone[i].slots) << i;
    EXPECT_EQ(measured(anna), (std::vector<Day>{{"2031-03-03", 480, 240, 0, 0}, {"2031-03-04", 480, 0, 0, 0}}));
    EXPECT_EQ(anna[0].slots[kSlotWorkMinusPlanned], 240);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(TimePerDay, DerivesDifferencesAndPercentages)
{
    DayTotalsList days = timePerday(0, 0, 0, "", 0, 0, 0, "", -1, "X", "2031-03-03", "2031-03-05", 15);
    ASSERT_EQ(days.size(), 3u);
    // W 1380, P 240, R 360, D 260.
    const std::array<int, kDayTotalsSlots> first = {0,   1380, 240, 1140, 360, 1020, -120, 17, 260,
                                                    1120, -20, 150, 100,  26,  18,   72,   108, -1020};
    EXPECT_EQ(days[0].slots, first);
    // Registered time without working time: 999 per cent of nothing.
    EXPECT_EQ(days[2].slots[kSlotRegisteredPercentOfWork], 999);
    EXPECT_EQ(days[2].slots[kSlotRegisteredPercentOfPlanned], 999);
    EXPECT_EQ(days[2].slots[kSlotRegisteredMinusWork], 120);
    // A day with only working time has no percentages.
    EXPECT_EQ(days[1].slots[kSlotPlannedPercentOfWork], 0);
    EXPECT_EQ(days[1].slots[kSlotDebitablePercentOfRegistered], 0);
}

TEST_F(TimePerDay, QuotesUserNamesAndResultUnits)
{
    DayTotalsList days = timePerday(0, 0, 0, "", 0, 0, 0, "", -1, "dt_anna' OR 'a' = 'a", "2031-01-01", "2031-12-31", 15);
    EXPECT_TRUE(days.empty());
    days = timePerday(0, 0, 0, "x' OR 'a' = 'a", 0, 0, 0, "R2' OR 'a' = 'a", -1, "X", "2031-01-01", "2031-12-31", 15);
    EXPECT_TRUE(days.empty());
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(TimePerDay, FailedStatementIsLogged)
{
    exec("ALTER TABLE QZ_UserCalendar RENAME COLUMN WorkingTime TO WorkingTimeGone;");
    DayTotalsList days = timePerday(0, 0, 0, "", 0, 0, 0, "", -1, "X", "2031-01-01", "2031-12-31", 1);
    exec("ALTER TABLE QZ_UserCalendar RENAME COLUMN WorkingTimeGone TO WorkingTime;");
    EXPECT_TRUE(days.empty());
    EXPECT_NE(sqlLog().find("SUM(a.WorkingTime)"), std::string::npos) << sqlLog();
}

} // namespace
