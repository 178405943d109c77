// QZ_MonthSheet: the Action field chooses at most one change and then one page.
#include "monthsheet.h"
#include "report.h"

#include "request/formtoken.h"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>

ReportDefinition report;
MonthPage monthPage;

namespace {

inline constexpr std::size_t kActionWidth = 30;
inline constexpr std::size_t kMonthNameWidth = 50;
inline constexpr int kNewReportTitle = 40;

// The editor opened on the saved report: its number and a fresh token for the next save.
void showSavedReportInEditor()
{
    monthPage.mainAfterChange = "QZ_MonthSheet.exe?Action=editReport&ReportID=" + std::to_string(report.ReportID) +
                                "&FrameSet=" + escapeUrlValue(frameSet);
}

// Definitions are made, changed and deleted by those who may report: a member's change is
// refused with the access text above his list, and the editor answers him with the access
// text alone.
void saveReport()
{
    if (!mayReport()) {
        refuseRequest();
        return;
    }
    if (saveReportDefinition() != 0 || !keepCreatedKey(report.ReportID)) {
        monthPage.message = getWord(kTextFailed);
        return;
    }
    monthPage.message = getWord(kSavedText);
    showSavedReportInEditor();
}

void deleteReport()
{
    if (!mayReport()) {
        refuseRequest();
        return;
    }
    if (deleteReportDefinition() != 0) {
        monthPage.message = getWord(kTextFailed);
        return;
    }
    monthPage.message = getWord(kDeletedText);
    monthPage.mainAfterChange = "../blank.htm";
}

// The same save sent again shows the report the first one saved.
std::string loadTopAfterSave(std::string_view templateName)
{
    if (requestRepeated()) {
        if (const std::optional<int> saved = repeatedCreatedKey()) {
            report.ReportID = *saved;
            showSavedReportInEditor();
        }
    }
    return std::string(templateName);
}

// A member only reads definitions: the editor is not his.
std::string loadEditor(std::string_view templateName)
{
    if (!mayReport()) return printAccessTextAlone();
    if (report.ReportID == 0) report.ReportTitle = getWord(kNewReportTitle);
    else if (loadReportDefinition() != 0) monthPage.message = getWord(kTextFailed);
    readEditorListsAhead();
    return std::string(templateName);
}

std::string loadReportPage(std::string_view templateName)
{
    // The definition, the week rules and the dimensions in one request.
    WeekSettings week;
    ReadBatch batch;
    addWeekSettings(batch, week);
    addTimeDimensionReads(batch);
    if (loadReportDefinition(batch) != 0) monthPage.message = getWord(kTextFailed);
    monthPage.projectGroupName = report.ProjectGroup > 0 ? getWord(static_cast<std::uint32_t>(report.ProjectGroup + 25))
                                                         : getWord(kTextAll);
    if (report.TimeFormat < 0) report.TimeFormat = currentUser.TimeFormat;
    monthPage.firstWeekDay = week.firstWeekDay;
    monthPage.minimalDays = week.minimalDays;
    monthPage.weeks = monthWeeks(monthPage.Year, monthPage.Month, week.firstWeekDay, week.minimalDays);
    keepMemberToOwnTime();
    return std::string(templateName);
}

constexpr ActionRoute kActions[] = {
    {"saveReport", saveReport, Route::CreatesRows},
    {"deleteReport", deleteReport, Route::ChangesData},
};

constexpr PageRoute kPages[] = {
    {"Action", "QZ_MonthSheet_top.htm", loadTopAfterSave, "saveReport"},
    {"Action", "QZ_MonthSheet_top.htm", nullptr, "deleteReport"},
    {"Action", "QZ_MonthSheet_top.htm", nullptr, "loadTop"},
    {"Action", "QZ_MonthSheet_settings.htm", nullptr, "loadSettings"},
    {"Action", "QZ_MonthSheet_main.htm", loadEditor, "editReport"},
    {"Action", "QZ_MonthSheet_report.htm", loadReportPage, "loadReport"},
    // The bare address, or an Action of no row, opens the list of reports.
    {"", "QZ_MonthSheet_top.htm"},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void settleReportMonth(int& year, int& month)
{
    if (month >= 1 && month <= 12 && year >= 1901 && year <= 2099) return;
    // The local date: just after midnight on the 1st the month is already the new one.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
}

void monthSheetDispatch()
{
    getFormString("MonthName", monthPage.MonthName, kMonthNameWidth);
    getFormInt("Month", monthPage.Month, 0);
    getFormInt("Year", monthPage.Year, 0);
    settleReportMonth(monthPage.Year, monthPage.Month);
    getFormInt("ReportID", report.ReportID, 1);
    // The report list gives other users' definitions as negative numbers.
    if (report.ReportID < 0) report.ReportID = report.ReportID == INT_MIN ? INT_MAX : -report.ReportID;
    dispatchRequest(programRoutes, monthSheetTags());
}
