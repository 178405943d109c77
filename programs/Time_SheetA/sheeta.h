#pragma once
// Time_SheetA: one user's month day by day: every day's heading (holidays and Sundays
// marked), his registrations of the day, the day totals and the month total. Reads only.
#include "request/QZ_Global.h"
#include "time/monthreport.h"

#include <string>
#include <vector>

extern MonthReportRequest report;
extern HolidayList holidays;
extern std::vector<std::string> dayNames;    // Sunday first
extern std::vector<std::string> monthNames;  // January first

int sheetAMain();
// The page's texts (and the report's day and month names with them); the request is read first.
void loadPageWords();
void sheetADispatch();
// The day list with activity names, and the variant with phase and part names.
void printDayList(PageOutput& out);
void printDayListWithParts(PageOutput& out);
TagTable sheetATags();
