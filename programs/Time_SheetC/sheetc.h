#pragma once
// Time_SheetC: one user's month summed per project and activity, with a subtotal per
// project and the month total. Reads only.
#include "request/QZ_Global.h"
#include "time/monthreport.h"

#include <string>
#include <vector>

extern MonthReportRequest report;
extern std::vector<std::string> monthNames;  // January first

int sheetCMain();
void sheetCDispatch();
// The summary per project and activity, and the variant per project, phase and part.
void printProjectSummary(PageOutput& out);
void printProjectSummaryWithParts(PageOutput& out);
TagTable sheetCTags();
