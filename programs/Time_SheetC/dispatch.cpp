// Time_SheetC: Top chooses the form page, Action the report.
#include "sheetc.h"

MonthReportRequest report;
std::vector<std::string> monthNames;

namespace {

std::string chooseReportPage(std::string_view)
{
    if (reportTopRequested()) return "Report_3_top.htm";
    if (report.action != "Report_3") return "wrong.htm";
    const std::optional<std::vector<std::string>> months = loadReportNames("Time_Months", kMonthCount);
    if (!months) stdoutPage().write("Error in get Months");
    monthNames = months.value_or(std::vector<std::string>(kMonthCount));
    return "Report_3_SA.htm";
}

constexpr PageRoute kPages[] = {
    {"", "", chooseReportPage},
};

} // namespace

const ProgramRoutes programRoutes{{}, kPages};

void sheetCDispatch()
{
    report = readMonthReportRequest();
    dispatchRequest(programRoutes, sheetCTags());
}
