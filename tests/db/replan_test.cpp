// The re-plan of a user's memberships as the database runs it writes, for every membership,
// the rows that spreadPlannedTime gives for its days, its P and the user's calendar.
#include "time/replan.h"

#include "signed_in_db.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Days count from 1 May 2034 (day 0), away from the demo data; project 61 runs all year.
constexpr const char* kBase = "2034-05-01";

struct ReplanCase {
    const char* what;
    std::vector<std::pair<int, int>> memberships;  // first and last day; part = place in the list + 1
    std::vector<int> planned;                      // P of each membership, a row on its first day
    std::map<std::int64_t, int> working;
};

class Replan : public SignedInDatabase {
protected:
    void SetUp() override
    {
        SignedInDatabase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        removeFixture();
        exec("INSERT INTO QZ_Project (ProjectID, Project_Title, ProjectStart, ProjectEnd) VALUES"
             " (61, 'Replan', '2034-01-01', '2034-12-31');"
             "INSERT INTO QZ_Project_Phase (ProjectID, PhaseID, StartDate, EndDate) VALUES"
             " (61, 1, '2034-01-01', '2034-12-31');"
             "INSERT INTO QZ_Project_Phase_Part (ProjectID, PhaseID, PartID, StartDate, EndDate)"
             " SELECT 61, 1, n, '2034-01-01', '2034-12-31' FROM generate_series(1, 3) n;");
    }

    void TearDown() override
    {
        if (!IsSkipped()) removeFixture();
        SignedInDatabase::TearDown();
    }

    void removeFixture()
    {
        exec("DELETE FROM QZ_UserCalendar WHERE UserName LIKE 'rp%';"
             "DELETE FROM QZ_PlannedTime WHERE UserName LIKE 'rp%';"
             "DELETE FROM QZ_Project_Phase_Part_Members WHERE ProjectID = 61;"
             "DELETE FROM QZ_Project_Phase_Part WHERE ProjectID = 61;"
             "DELETE FROM QZ_Project_Phase WHERE ProjectID = 61;"
             "DELETE FROM QZ_Project WHERE ProjectID = 61;"
             "DELETE FROM QZ_Users WHERE UserName LIKE 'rp%';");
    }

    static std::string day(std::int64_t n) { return "DATE '" + std::string(kBase) + "' + " + std::to_string(n); }

    // The user's rows of a part as "day:minutes,...".
    std::string rows(const std::string& user, int part)
    {
        return db_.query("SELECT coalesce(string_agg((RegDate - DATE '" + std::string(kBase) +
                         "') || ':' || PlannedTime, ',' ORDER BY RegDate), '') FROM QZ_PlannedTime WHERE UserName = '" +
                         user + "' AND ProjectID = 61 AND PartID = " + std::to_string(part));
    }
};

std::string text(const std::vector<PlanDay>& rows)
{
    std::string out;
    for (const PlanDay& r : rows)
        out += (out.empty() ? "" : ",") + std::to_string(r.day) + ":" + std::to_string(r.minutes);
    return out;
}

TEST_F(Replan, EachMembershipGetsTheRowsOfItsSpread)
{
    const std::map<std::int64_t, int> fullWeek{{10, 480}, {11, 480}, {12, 480}, {13, 480}, {14, 480}};
    const ReplanCase cases[] = {
        {"even shares", {{10, 14}}, {1000}, fullWeek},
        {"proportional, the rest on the first row", {{10, 12}}, {101}, {{10, 480}, {11, 480}, {12, 240}}},
        {"no working time: calendar days", {{10, 16}}, {600}, {}},
        {"no working time, P below the days", {{10, 16}}, {5}, {}},
        {"only zero days: calendar days", {{10, 12}}, {7}, {{10, 0}, {11, 0}}},
        {"the rest on the first row, not the first day", {{10, 12}}, {101}, {{11, 300}, {12, 300}, {10, 0}}},
        {"working time outside the membership is not counted", {{11, 12}}, {100}, {{10, 480}, {11, 480}, {12, 480}}},
        {"a negative P", {{10, 12}}, {-100}, fullWeek},
        {"a product beyond 32 bits", {{10, 12}}, {3000000}, {{10, 1440}, {11, 1440}, {12, 1440}}},
        {"P = 0 writes nothing", {{10, 14}}, {0}, fullWeek},
        // One calendar, three memberships over it: each its own days, P and W.
        {"memberships that share the calendar", {{10, 12}, {11, 14}, {5, 20}}, {100, 50, 999},
         {{10, 480}, {11, 240}, {12, 480}, {13, 0}, {14, 480}, {30, 480}}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const ReplanCase& c = cases[i];
        const std::string user = "rp" + std::to_string(i);
        std::string setup = "INSERT INTO QZ_Users (UserName, Active_Status, PlanSavedTime) VALUES ('" + user + "', 1, 0);";
        for (const auto& [d, minutes] : c.working)
            setup += "INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime) VALUES (" + day(d) + ", '" + user +
                     "', " + std::to_string(minutes) + ");";
        for (std::size_t m = 0; m < c.memberships.size(); ++m) {
            const std::string part = std::to_string(m + 1);
            setup += "INSERT INTO QZ_Project_Phase_Part_Members (ProjectID, PhaseID, PartID, UserName, StartDate,"
                     " EndDate) VALUES (61, 1, " + part + ", '" + user + "', " + day(c.memberships[m].first) + ", " +
                     day(c.memberships[m].second) + ");"
                     // A row outside the membership: not part of P, and gone after the re-plan.
                     "INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime) VALUES (" +
                     day(40) + ", '" + user + "', 61, 1, " + part + ", 30);";
            if (c.planned[m] != 0)
                setup += "INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime)"
                         " VALUES (" + day(c.memberships[m].first) + ", '" + user + "', 61, 1, " + part + ", " +
                         std::to_string(c.planned[m]) + ");";
        }
        exec(setup);
        EXPECT_EQ(replanPlannedTime("2034-05-01", "2034-05-31", user), 0) << c.what;
        for (std::size_t m = 0; m < c.memberships.size(); ++m)
            EXPECT_EQ(rows(user, static_cast<int>(m + 1)),
                      text(spreadPlannedTime(c.memberships[m].first, c.memberships[m].second, c.working, c.planned[m])))
                << c.what << ", membership " << m + 1;
        EXPECT_NE(db_.query("SELECT PlanSavedTime FROM QZ_Users WHERE UserName = '" + user + "'"), "0") << c.what;
    }
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(Replan, WithoutAMembershipAcrossThePeriodNothingChanges)
{
    exec("INSERT INTO QZ_Users (UserName, Active_Status, PlanSavedTime) VALUES ('rpnone', 1, 0);"
         "INSERT INTO QZ_Project_Phase_Part_Members (ProjectID, PhaseID, PartID, UserName, StartDate, EndDate) VALUES"
         " (61, 1, 1, 'rpnone', '2034-07-01', '2034-07-31');"
         "INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime) VALUES"
         " ('2034-07-01', 'rpnone', 61, 1, 1, 100), ('2034-05-10', 'rpnone', 61, 1, 1, 30);");
    EXPECT_EQ(replanPlannedTime("2034-05-01", "2034-05-31", "rpnone"), 0);
    EXPECT_EQ(rows("rpnone", 1), "9:30,61:100");
    EXPECT_EQ(db_.query("SELECT PlanSavedTime FROM QZ_Users WHERE UserName = 'rpnone'"), "0");
}

} // namespace
