#include "time/timefmt_user.h"

#include "request/login.h"
#include "records/settings.h"
#include "records/statements.h"
#include "time/timefmt.h"

void addWeekSettings(ReadBatch& batch, WeekSettings& week)
{
    addSettingInts(batch, {"FirstWeekDay", "MinimalDaysInWeek1"}, {&week.firstWeekDay, &week.minimalDays});
}

WeekSettings getWeekSettings()
{
    WeekSettings week;
    ReadBatch batch;
    addWeekSettings(batch, week);
    batch.run();
    return week;
}

int weekNumber(std::int64_t localSeconds, const WeekSettings& week)
{
    return weekNumber(localSeconds, week.firstWeekDay, week.minimalDays);
}

std::int64_t firstWeekStart(std::int64_t januaryFirst, const WeekSettings& week)
{
    return firstWeekStart(januaryFirst, week.firstWeekDay, week.minimalDays);
}

std::int64_t weekStartSeconds(int year, int weekNo, const WeekSettings& week)
{
    return weekStartSeconds(year, weekNo, week.firstWeekDay, week.minimalDays);
}

int weekNumber(std::int64_t localSeconds) { return weekNumber(localSeconds, getWeekSettings()); }

std::int64_t weekStartSeconds(int year, int weekNo) { return weekStartSeconds(year, weekNo, getWeekSettings()); }

std::string formatUserMinutes(int minutes) { return formatMinutes(minutes, currentUser.TimeFormat); }

void printUserMinutes(int minutes, PageOutput& out) { printMinutes(minutes, currentUser.TimeFormat, out); }
