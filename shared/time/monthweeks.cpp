// The whole weeks of a month.
#include "time/monthweeks.h"

#include "request/pageout.h"
#include "time/timefmt.h"

#include <cstdint>
#include <optional>

MonthWeeks monthWeeks(int year, int month, int firstWeekDay, int minimalDays)
{
    MonthWeeks w;
    const std::optional<std::int64_t> first = dateToLocalSeconds(formatString("%d-%02d-01", year, month));
    const std::optional<std::int64_t> last =
        dateToLocalSeconds(formatString("%d-%02d-%02d", year, month, daysInMonth(year, month)));
    if (!first || !last) return w;
    w.firstWeek = weekNumber(*first, firstWeekDay, minimalDays);
    // The 1st in the last week of the previous year: the column before week 1.
    if (w.firstWeek > 50) w.firstWeek = 0;
    // A week back from the last day keeps December's last days, which may lie in week 1 of
    // the next year, at the end of this year's numbering.
    w.lastWeek = weekNumber(*last - 7 * kSecondsPerDay, firstWeekDay, minimalDays);
    w.weekCount = w.lastWeek - w.firstWeek + 2;
    if (w.weekCount < 1) w.weekCount = 1;
    const std::int64_t start = weekStartSeconds(year, w.firstWeek, firstWeekDay, minimalDays);
    w.periodStart = formatIsoDate(start);
    w.periodEnd = formatIsoDate(start + (7 * static_cast<std::int64_t>(w.weekCount) - 1) * kSecondsPerDay);
    return w;
}
