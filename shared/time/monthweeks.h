#pragma once
// The whole weeks that cover a month, as the calendar pages show them: one column per week,
// the first one possibly the previous year's last week (numbered 0 here, since the page
// counts its weeks within the shown year) and the last one possibly the next year's week 1.
#include <string>

struct MonthWeeks {
    int firstWeek = 0;     // week number of the 1st; 0 when it belongs to last year's last week
    int lastWeek = 0;      // week number of the day seven days before the month's last day
    int weekCount = 1;     // weeks shown: lastWeek + 1 - firstWeek + 1
    std::string periodStart;  // "%Y-%m-%d" of the first day of the first week
    std::string periodEnd;    // "%Y-%m-%d" of the last day of the last week
};

// An invalid month gives the record as constructed (one week, no period).
MonthWeeks monthWeeks(int year, int month, int firstWeekDay, int minimalDays);
