// A period's time read once and summed in memory gives, for every selection, the days that
// timePerday gives with one statement per selection.
#include "time/periodtime.h"

#include "signed_in_db.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// March 2033, away from the demo data. Groups 2 (pt_anna, pt_bo) and 3 (pt_carl, "x"); ghost
// has time but no QZ_Users row; project 2 is of group 2, type 1, customer 1, unit 100, and
// project 77 does not exist. Time type 3 is not debitable and 42 does not exist.
class PeriodTimeInMemory : public SignedInDatabase {
protected:
    void SetUp() override
    {
        SignedInDatabase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        removeFixture();
        exec("INSERT INTO QZ_Users (UserName, User_Role, Active_Status, UserGroupID, ResultUnit) VALUES"
             " ('pt_anna', 3, 1, 2, 'R2'), ('pt_bo', 3, 1, 2, '100'), ('pt_carl', 3, 1, 3, '100'),"
             " ('x', 3, 1, 3, 'R2');"
             "INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectGroup, ProjectType, CustomerID, ResultUnit)"
             " VALUES (2, 'Second project', 2, 1, 1, '100');"
             "UPDATE QZ_Project SET ProjectGroup = 1, ResultUnit = 'R2' WHERE ProjectID = 1;"
             "INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES"
             " ('2033-03-07', 'pt_anna', 480), ('2033-03-07', 'pt_bo', 450), ('2033-03-07', 'pt_carl', 420),"
             " ('2033-03-08', 'pt_anna', 480), ('2033-03-08', 'x', 100), ('2033-03-09', 'ghost', 300),"
             " ('2033-03-10', 'X', 60);"
             "INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime) VALUES"
             " ('2033-03-07', 'pt_anna', 1, 1, 0, 240), ('2033-03-07', 'pt_anna', 2, 1, 1, 30),"
             " ('2033-03-08', 'pt_bo', 77, 1, 0, 90), ('2033-03-11', 'ghost', 2, 1, 0, 15);"
             "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, TimeTypeID) VALUES"
             " ('pt_anna', 1, '2033-03-07', 200, 1, 1, 1), ('pt_anna', 2, '2033-03-07', 100, 1, 2, 3),"
             " ('pt_anna', 3, '2033-03-07', 50, 2, 1, 42), ('pt_bo', 1, '2033-03-07', 60, 2, 1, 1),"
             " ('pt_bo', 2, '2033-03-12', 35, 77, 1, 1), ('pt_carl', 1, '2033-03-09', 120, 1, 1, 1),"
             " ('x', 1, '2033-03-09', 10, 2, 1, 3), ('ghost', 1, '2033-03-10', 25, 1, 1, 1),"
             " ('pt_anna', 4, '2033-04-01', 999, 1, 1, 1);");
    }

    void TearDown() override
    {
        if (!IsSkipped()) removeFixture();
        SignedInDatabase::TearDown();
    }

    void removeFixture()
    {
        exec("DELETE FROM QZ_UserCalendar WHERE RegDate BETWEEN '2033-01-01' AND '2033-12-31';"
             "DELETE FROM QZ_PlannedTime WHERE RegDate BETWEEN '2033-01-01' AND '2033-12-31';"
             "DELETE FROM TIME_TimeTable WHERE RegDate BETWEEN '2033-01-01' AND '2033-12-31';"
             "DELETE FROM QZ_Project WHERE ProjectID = 2;"
             "DELETE FROM QZ_Users WHERE UserName IN ('pt_anna', 'pt_bo', 'pt_carl', 'x');");
    }
};

std::string dayText(const DayTotalsList& days)
{
    std::string text;
    for (const DayTotals& d : days) {
        text += std::to_string(d.date.tm_year + 1900) + "-" + std::to_string(d.date.tm_mon + 1) + "-" +
                std::to_string(d.date.tm_mday) + ":";
        for (int s : d.slots) text += " " + std::to_string(s);
        text += "\n";
    }
    return text;
}

} // namespace

TEST_F(PeriodTimeInMemory, EverySelectionGivesTheDaysOfTimePerday)
{
    PeriodTime time;
    time.load("2033-03-06", "2033-03-31", "");
    int nonEmpty = 0;
    for (const char* user : {"", "X", "pt_anna", "x", "ghost", "nobody"})
        for (int group : {-1, 2, 3})
            for (const char* userUnit : {"", "R2"})
                for (int project : {0, 1, 77})
                    for (int projectGroup : {0, 2})
                        for (int projectType : {0, 1})
                            for (int customer : {0, 1})
                                for (const char* projectUnit : {"", "100"}) {
                                    const DaySelection s{projectGroup, projectType, customer, projectUnit, project,
                                                         userUnit,     group,       user};
                                    const DayTotalsList expected =
                                        timePerday(projectGroup, projectType, customer, projectUnit, project, -1, -1,
                                                   userUnit, group, user, "2033-03-06", "2033-03-31", 15);
                                    ASSERT_EQ(dayText(time.daysFor(s)), dayText(expected))
                                        << "user " << user << ", group " << group << ", user unit " << userUnit
                                        << ", project " << project << ", project group " << projectGroup
                                        << ", type " << projectType << ", customer " << customer
                                        << ", project unit " << projectUnit;
                                    if (!expected.empty()) ++nonEmpty;
                                }
    // The fixture shows something in most selections, not only empty lists.
    EXPECT_GT(nonEmpty, 400);
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(PeriodTimeInMemory, OneUsersTimeAlone)
{
    PeriodTime time;
    time.load("2033-03-06", "2033-03-31", "pt_anna");
    DaySelection anna;
    anna.userName = "pt_anna";
    DaySelection everybody;
    everybody.userName = "X";
    EXPECT_EQ(dayText(time.daysFor(anna)),
              dayText(timePerday(0, 0, 0, "", 0, -1, -1, "", -1, "pt_anna", "2033-03-06", "2033-03-31", 15)));
    EXPECT_EQ(dayText(time.daysFor(everybody)),
              dayText(timePerday(0, 0, 0, "", 0, -1, -1, "", -1, "pt_anna", "2033-03-06", "2033-03-31", 15)));
}

// A place's days come in blocks of 64 days: from 2033-01-05 the fixture's week of March
// spans the end of the first block (day 63 is March 9) and the start of the second.
TEST_F(PeriodTimeInMemory, APeriodLongerThanABlockGivesTheDaysOfTimePerday)
{
    for (const PeriodDetail detail : {PeriodDetail{}, PeriodDetail{true, false, true, true}}) {
        PeriodTime time;
        time.load("2033-01-05", "2033-04-30", "", detail);
        for (const char* user : {"X", "pt_anna", "pt_bo", "ghost"})
            for (int project : {0, 1, 77}) {
                if (project > 0 && !detail.projects) continue;
                const DaySelection s{0, 0, 0, "", project, "", -1, user};
                ASSERT_EQ(dayText(time.daysFor(s)), dayText(timePerday(0, 0, 0, "", project, -1, -1, "", -1, user,
                                                                       "2033-01-05", "2033-04-30", 15)))
                    << "projects " << detail.projects << ", user " << user << ", project " << project;
            }
    }
    EXPECT_EQ(sqlLog(), "");
}

// A side read summed gives, for every selection that does not narrow it, what timePerday
// gives: the ghost without a user row and the project 77 that does not exist included. A side
// read without its users' or projects' rows gives the same for every selection that does not
// narrow it by their group, result unit or customer.
TEST_F(PeriodTimeInMemory, ASideReadSummedGivesTheDaysOfTimePerday)
{
    struct Case {
        bool users;
        bool projects;
        bool userAttributes;
        bool projectAttributes;
    };
    for (const Case c : {Case{false, true, true, true}, Case{true, false, true, true}, Case{false, false, true, true},
                         Case{true, true, false, false}, Case{true, true, true, false}, Case{false, true, false, false},
                         Case{true, false, false, true}}) {
        PeriodTime time;
        time.load("2033-03-06", "2033-03-31", "", PeriodDetail{c.users, c.projects, c.userAttributes, c.projectAttributes});
        for (const char* user : {"", "X", "pt_anna", "ghost"})
            for (int group : {-1, 2})
                for (int project : {0, 1, 77})
                    for (int customer : {0, 1}) {
                        const bool narrowsUsers = (user[0] != '\0' && std::string(user) != "X") || group >= 0;
                        const bool narrowsProjects = project > 0 || customer > 0;
                        if ((narrowsUsers && !c.users) || (narrowsProjects && !c.projects)) continue;
                        if ((group >= 0 && !c.userAttributes) || (customer > 0 && !c.projectAttributes)) continue;
                        const DaySelection s{0, 0, customer, "", project, "", group, user};
                        ASSERT_EQ(dayText(time.daysFor(s)),
                                  dayText(timePerday(0, 0, customer, "", project, -1, -1, "", group, user,
                                                     "2033-03-06", "2033-03-31", 15)))
                            << "users " << c.users << ", projects " << c.projects << ", user attributes "
                            << c.userAttributes << ", project attributes " << c.projectAttributes << ", user " << user
                            << ", group " << group << ", project " << project << ", customer " << customer;
                    }
    }
    EXPECT_EQ(sqlLog(), "");
}

// Asked for some measures only, the period gives what timePerday gives with the same flags:
// the slots of the others computed from zeros, and only the days with rows in those asked for
// (debitable time alone: only the registrations of debitable types).
TEST_F(PeriodTimeInMemory, SomeMeasuresOnlyGiveTheDaysOfTimePerdayWithTheSameFlags)
{
    for (int flags = 1; flags <= 15; ++flags)
        for (const bool projects : {true, false}) {
            PeriodDetail detail;
            detail.projects = detail.projectAttributes = projects;
            detail.measures = flags;
            PeriodTime time;
            time.load("2033-03-06", "2033-03-31", "", detail);
            for (const char* user : {"X", "pt_anna", "ghost"})
                for (int project : {0, 1}) {
                    if (project > 0 && !projects) continue;
                    const DaySelection s{0, 0, 0, "", project, "", -1, user};
                    ASSERT_EQ(dayText(time.daysFor(s)), dayText(timePerday(0, 0, 0, "", project, -1, -1, "", -1, user,
                                                                           "2033-03-06", "2033-03-31", flags)))
                        << "flags " << flags << ", projects " << projects << ", user " << user << ", project "
                        << project;
                }
        }
    EXPECT_EQ(sqlLog(), "");
}

// The monthly report per project reads the projects' days summed over the users (several
// users' registrations of one project and day make one day of it), for each measure asked
// for alone or with others, in one block and across the end of the first.
TEST_F(PeriodTimeInMemory, ProjectsSummedOverTheUsersGiveTheDaysOfTimePerdayForEveryMeasure)
{
    struct Period {
        const char* from;
        const char* to;
    };
    for (const Period period : {Period{"2033-03-06", "2033-03-31"}, Period{"2033-01-05", "2033-04-30"}})
        for (int flags = 1; flags <= 15; ++flags) {
            PeriodDetail detail;
            detail.users = detail.userAttributes = false;
            detail.measures = flags;
            PeriodTime time;
            time.load(period.from, period.to, "", detail);
            for (int project : {0, 1, 2, 77})
                for (int customer : {0, 1}) {
                    const DaySelection s{0, 0, customer, "", project, "", -1, "X"};
                    ASSERT_EQ(dayText(time.daysFor(s)), dayText(timePerday(0, 0, customer, "", project, -1, -1, "", -1,
                                                                           "X", period.from, period.to, flags)))
                        << period.from << ", flags " << flags << ", project " << project << ", customer " << customer;
                }
        }
    EXPECT_EQ(sqlLog(), "");
}
