#pragma once
// QZ_MonthSheet: saved monthly report definitions and the month's working, planned,
// registered and debitable time per day and week, grouped by up to eight dimensions.
#include "request/QZ_Global.h"
#include "time/monthweeks.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kMonthSheetKey = "QZ_MonthSheet";
inline constexpr const char* kDayNameKey = "Time_ShortDay";  // the calendars' day names
inline constexpr std::uint32_t kTextFailed = 40012;   // shared: a save or read failed
inline constexpr std::uint32_t kTextProject = 40008;  // shared: "Project"
inline constexpr std::uint32_t kTextAll = 40011;      // shared: "All"

// Widths of QZ_MonthSheet's texts (the end of text included). A user name keeps the 15
// characters that user names have everywhere else, so that no saved name is cut into another.
inline constexpr std::size_t kReportTitleWidth = 51;
inline constexpr std::size_t kReportUserNameWidth = 16;
inline constexpr std::size_t kReportResultUnitWidth = 9;

// One row of QZ_MonthSheet; the initial values are those of a definition not (yet) found.
struct ReportDefinition {
    int ReportID = 1;
    std::string ReportTitle;
    std::string ReportOwner;
    int ReportCode = 0;  // 2 every user, 1 every user but members, else only the owner
    std::string UserResultUnit;
    int UserGroupID = -1;
    std::string UserName;  // "X": no single user; empty: the viewer
    int ProjectGroup = -1;
    std::string ProjectResultUnit;
    int ProjectType = -1;
    int CustomerID = -1;
    int ProjectID = -1;
    int TimeFormat = -1;
    int PerUserResultUnit = 0;
    int PerUserGroupID = 0;
    int PerUserName = 0;
    int PerProjectGroup = 0;
    int PerProjectResultUnit = 0;
    int PerProjectType = 0;
    int PerCustomerID = 0;
    int PerProjectID = 0;
    int DimensionID1 = 4;
    int DimensionID2 = 0;
    int DepartmentID = -1;
    int PerDepartment = 0;
};

// What one request shows.
struct MonthPage {
    int Year = 0;
    int Month = 0;
    std::string MonthName;
    std::string projectGroupName;
    int firstWeekDay = 0;
    int minimalDays = 0;
    MonthWeeks weeks;
    std::string message;  // the ErrorMsg tag
    // What the editor's frame shows after a change (the tag MainAfterChange): the saved
    // report, or nothing once the report is deleted; empty leaves the frame as it is.
    std::string mainAfterChange;
};

extern ReportDefinition report;
extern MonthPage monthPage;

int monthSheetMain();
void monthSheetDispatch();

// 0 read (also when there is no such row: the definition stays as it was), 1 failed.
int loadReportDefinition();
// The same read with the reads of `batch`, which it runs (its reads then have their rows).
int loadReportDefinition(ReadBatch& batch);
// 0 saved; 1 to 3 a failed statement; 4 refused (a member, another's definition, no row).
int saveReportDefinition();
// 0 deleted; 1 failed; 4 refused or no such row.
int deleteReportDefinition();

// A month outside 1..12 or a year outside 1901..2099 is no month: both become today's.
void settleReportMonth(int& year, int& month);

// The report (tags PrintReport, Calendar, BottomLines and the names they set).
void printMonthReport(PageOutput& out);
void printMonthCalendar(PageOutput& out);
void printBottomLines(PageOutput& out);
void printSelectBoxes(PageOutput& out);
void printUserSelection(PageOutput& out);
void printProjectSelection(PageOutput& out);
void printMonthTime(PageOutput& out);
void printDimension1Name(PageOutput& out, bool tiny);
void printDayName(PageOutput& out, int n);
// Loads the week day names once per request.
void loadDayNames();
// The day names from texts already read (the page's words statement brings them).
void takeDayNames(const WordList& names);

// The definition editor's pieces.
void printReportCodeOptions(PageOutput& out);
// The editor's option lists and arrays as its tags print them, read in one request.
void readEditorListsAhead();
// The editor's arrays read with the reads of `batch` (readEditorListsAhead); each array then
// prints from there once.
void addEditorArrays(ReadBatch& batch);
void printUserArray(PageOutput& out);
void printPercentArray(PageOutput& out);

// A member sees his own time: the user side of any definition becomes him alone.
void keepMemberToOwnTime();

TagTable monthSheetTags();
bool monthSheetTemplate(std::string_view name, PageOutput& out = stdoutPage());
