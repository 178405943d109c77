// Time_SheetA: Top chooses the form page, Action the report.
#include "sheeta.h"

MonthReportRequest report;
HolidayList holidays;
std::vector<std::string> dayNames;
std::vector<std::string> monthNames;

namespace {

std::string chooseReportPage(std::string_view)
{
    if (reportTopRequested()) return "Report_1_top.htm";
    if (report.action != "Report_1") return "wrong.htm";
    holidays = getHolidays(userLanguageColumn(), monthFirstDay(report.year, report.month),
                           monthLastDay(report.year, report.month));
    const std::optional<std::vector<std::string>> days = loadReportNames("Time_Days", 7);
    if (!days) stdoutPage().write("Error in get days");
    dayNames = days.value_or(std::vector<std::string>(7));
    const std::optional<std::vector<std::string>> months = loadReportNames("Time_Months", kMonthCount);
    if (!months) stdoutPage().write("Error in get Months");
    monthNames = months.value_or(std::vector<std::string>(kMonthCount));
    return frameSet == "SA" ? "Report_1_SA.htm" : "Report_1.htm";
}

constexpr PageRoute kPages[] = {
    {"", "", chooseReportPage},
};

} // namespace

const ProgramRoutes programRoutes{{}, kPages};

void sheetADispatch()
{
    report = readMonthReportRequest();
    dispatchRequest(programRoutes, sheetATags());
}
