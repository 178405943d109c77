// Time_SheetA: Top chooses the form page, Action the report.
#include "sheeta.h"

MonthReportRequest report;
HolidayList holidays;
std::vector<std::string> dayNames;
std::vector<std::string> monthNames;

namespace {

// The Time_Days and Time_Months texts when they came with the page's texts.
std::vector<WordList> reportWords;
bool reportNamesRead = false;

bool reportShown()
{
    return !reportTopRequested() && report.action == "Report_1";
}

// The first `count` names as loadReportNames gives them: cut to its width, missing ones empty.
std::vector<std::string> reportNames(const WordList& texts, std::size_t count)
{
    std::vector<std::string> names(count);
    for (std::size_t i = 0; i < count && i < texts.size(); ++i) names[i] = texts[i].text.substr(0, kReportNameWidth - 1);
    return names;
}

std::string chooseReportPage(std::string_view)
{
    if (reportTopRequested()) return "Report_1_top.htm";
    if (!reportShown()) return "wrong.htm";
    holidays = getHolidays(userLanguageColumn(), monthFirstDay(report.year, report.month),
                           monthLastDay(report.year, report.month));
    if (reportNamesRead) {
        dayNames = reportNames(reportWords[0], 7);
        monthNames = reportNames(reportWords[1], kMonthCount);
        return frameSet == "SA" ? "Report_1_SA.htm" : "Report_1.htm";
    }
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

void loadPageWords()
{
    if (!reportShown()) {
        words = getWords("Time_SheetA", 1);
        return;
    }
    // The report's day and month names come in the statement of the page's texts.
    static constexpr std::string_view kNameKeys[] = {"Time_Days", "Time_Months"};
    reportNamesRead = getWordsWith("Time_SheetA", 1, kNameKeys, words, reportWords);
}

void sheetADispatch()
{
    dispatchRequest(programRoutes, sheetATags());
}
