// The calendar's arithmetic: the whole weeks a month page shows under each week rule, and
// planned time spread anew over a membership's working days.
#include "time/monthweeks.h"
#include "time/replan.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

struct PeriodCase {
    const char* what;
    int year, month, firstWeekDay, minimalDays;
    int firstWeek, weekCount;
    const char* start;
    const char* end;
};

TEST(MonthWeeks, WholeWeeksAcrossTheYearsEnds)
{
    const PeriodCase cases[] = {
        // 1 January 2021 is a Friday: with Monday weeks of four days it lies in 2020's week 53.
        {"January, last year's week first", 2021, 1, 1, 4, 0, 5, "2020-12-28", "2021-01-31"},
        {"January, Sunday weeks of 1 January", 2021, 1, 0, 1, 1, 6, "2020-12-27", "2021-02-06"},
        {"January, full Saturday weeks", 2022, 1, 6, 7, 1, 5, "2022-01-01", "2022-02-04"},
        // 30 December 2024 starts 2025's week 1 under the Monday rule: it ends the page.
        {"December, next year's week 1 last", 2024, 12, 1, 4, 48, 6, "2024-11-25", "2025-01-05"},
        {"December, Sunday weeks", 2024, 12, 0, 1, 49, 5, "2024-12-01", "2025-01-04"},
        {"February from a Monday", 2021, 2, 1, 4, 5, 4, "2021-02-01", "2021-02-28"},
        {"February from a Sunday", 2026, 2, 0, 1, 6, 4, "2026-02-01", "2026-02-28"},
        {"February from a Saturday", 2025, 2, 6, 7, 5, 4, "2025-02-01", "2025-02-28"},
    };
    for (const PeriodCase& c : cases) {
        const MonthWeeks w = monthWeeks(c.year, c.month, c.firstWeekDay, c.minimalDays);
        EXPECT_EQ(w.firstWeek, c.firstWeek) << c.what;
        EXPECT_EQ(w.weekCount, c.weekCount) << c.what;
        EXPECT_EQ(w.periodStart, c.start) << c.what;
        EXPECT_EQ(w.periodEnd, c.end) << c.what;
    }
}

struct SpreadCase {
    const char* what;
    std::int64_t first, last;
    std::map<std::int64_t, int> working;
    std::int64_t planned;
    std::vector<PlanDay> rows;
};

TEST(SpreadPlannedTime, KeepsTheTotalOnTheWorkingDays)
{
    const std::map<std::int64_t, int> fullWeek{{10, 480}, {11, 480}, {12, 480}, {13, 480}, {14, 480}};
    const SpreadCase cases[] = {
        {"even shares", 10, 14, fullWeek, 1000, {{10, 200}, {11, 200}, {12, 200}, {13, 200}, {14, 200}}},
        {"proportional", 10, 12, {{10, 480}, {11, 480}, {12, 240}}, 100, {{10, 40}, {11, 40}, {12, 20}}},
        {"the rest on the first row", 10, 12, {{10, 480}, {11, 480}, {12, 480}}, 100, {{10, 34}, {11, 33}, {12, 33}}},
        {"no working time: calendar days", 10, 16, {}, 600,
         {{10, 90}, {11, 85}, {12, 85}, {13, 85}, {14, 85}, {15, 85}, {16, 85}}},
        {"no working time, P below the days", 10, 16, {}, 5, {{10, 5}}},
        {"days without working time get no row", 10, 12, {{10, 480}, {12, 480}}, 100, {{10, 50}, {12, 50}}},
        {"working time outside the membership is not counted", 11, 12, {{10, 480}, {11, 480}, {12, 480}}, 100,
         {{11, 50}, {12, 50}}},
        {"the rest on the first row, not the first day", 10, 12, {{11, 300}, {12, 300}, {10, 0}}, 101,
         {{11, 51}, {12, 50}}},
        {"P = 0 writes nothing", 10, 14, fullWeek, 0, {}},
        {"ends before it starts: P on its first day", 14, 10, fullWeek, 70, {{14, 70}}},
        {"a product beyond 32 bits", 10, 12, {{10, 1440}, {11, 1440}, {12, 1440}}, 3000000,
         {{10, 1000000}, {11, 1000000}, {12, 1000000}}},
    };
    for (const SpreadCase& c : cases)
        EXPECT_EQ(spreadPlannedTime(c.first, c.last, c.working, c.planned), c.rows) << c.what;
}

} // namespace
