#pragma once
// Registered work read back: time rows (TIME_TimeTable), material rows (TIME_Extra) and, per
// project and activity, the registered, debitable and planned minutes with the material cost
// and price. Pages run in time-registration mode: the phase column of a registration holds
// an activity of TIME_Activity, which names it. Names of time types, activities and articles
// come from the signed-in user's language column.
//
// Each loader runs one statement and reads it to its end, so it must not be called while the
// caller is reading another result. A failed statement is logged and gives the rows read
// before the failure; nothing reaches the page. A date argument that is not empty must be a
// real "YYYY-MM-DD" day; any other text matches nothing and runs no statement.
#include "request/login.h"
#include "sqlbuilder.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ReadBatch;

// Text widths of the records (the end of text included, as the bound columns count them).
inline constexpr std::size_t kRowPersonNameWidth = 51;     // first and last names
inline constexpr std::size_t kRowCommentsWidth = 255;
inline constexpr std::size_t kRowTimeTypeNameWidth = 255;
inline constexpr std::size_t kRowProjectTitleWidth = 151;
inline constexpr std::size_t kRowActivityNameWidth = 101;
inline constexpr std::size_t kRowPartNameWidth = 260;
inline constexpr std::size_t kRowDelivNameWidth = 101;
inline constexpr std::size_t kRowArticleWidth = 101;
inline constexpr std::size_t kRowUnitWidth = 11;

// One time registration. The part name is empty for a row without a part (PartID 0) and
// the material count 0 from the loader (time entry sets the count). A NULL date leaves its
// record zero-filled. RowID names the row for good: its DayPos changes when the day is
// renumbered.
struct TimeRow {
    std::string UserName;
    std::string User_FName;
    std::string User_LName;
    std::string Comments;
    std::string TimeTypeName;
    std::string Project_Title;
    std::string ActivityName;
    std::string PartName;
    int RegTime = 0;  // minutes
    int User_Role = 0;
    int DayPos = 0;
    int ProjectID = 0;
    int PhaseID = 0;  // the activity
    int PartID = 0;
    int InvoiceStatus = 0;
    int ExportStatus = 0;
    int InvoiceBaseNumber = 0;
    int InvoiceNumber = 0;
    int TimeTypeID = 0;
    int MaterialCount = 0;
    std::int64_t RowID = 0;
    std::tm RegDate{};
    std::tm LastEdited{};
};
using TimeRowList = std::vector<TimeRow>;

// One material registration. The article is the free text Article while ArtID is below 1,
// else the catalogue name; the part name repeats the activity name.
struct ExtraRow {
    std::string UserName;
    std::string User_FName;
    std::string User_LName;
    std::string DelivName;
    std::string Article;
    std::string Unit;
    std::string Project_Title;
    std::string ActivityName;
    std::string PartName;
    int MKey = 0;
    int ProjectID = 0;
    int PhaseID = 0;  // the activity
    int PartID = 0;
    int User_Role = 0;
    int ArtID = 0;
    int DelivID = 0;
    int InvoiceStatus = 0;
    int ExportStatus = 0;
    int InvoiceBaseNumber = 0;
    int InvoiceNumber = 0;
    double Price = 0;
    double Quantity = 0;
    std::tm RegDate{};
};
using ExtraRowList = std::vector<ExtraRow>;

// Which rows the registration pages may change, by InvoiceStatus: time rows while free (0)
// or written off (7), material rows only while free. Rows on an invoice base or invoice
// (1 to 6) are changed by invoicing alone.
inline constexpr int kChangeableTimeStatus[] = {0, 7};
inline constexpr int kChangeableMaterialStatus[] = {0};
bool isChangeableTimeRow(const TimeRow& row);
bool isChangeableMaterialRow(const ExtraRow& row);
// The same as conditions on a statement's InvoiceStatus: " AND InvoiceStatus IN (0, 7)".
SqlBuilder changeableTimeRows();
SqlBuilder changeableMaterialRows();

// Sums of one project and activity. The description is not set by getActivityTotals; the
// activity list page keeps its search results here with only the id, name and description.
struct ActivityTotals {
    int ProjectID = 0;
    int ActivityID = 0;
    std::string ActivityName;
    std::optional<std::string> Description;
    int Registered = 0;  // minutes
    int Debitable = 0;   // minutes of debitable time types
    int Planned = 0;     // minutes of QZ_PlannedTime
    double ExtraCost = 0;
    double ExtraPrice = 0;
};
using ActivityList = std::vector<ActivityTotals>;

// Time rows ordered by project, activity, part, date, user and DayPos. Ids of 0 or less,
// empty dates and an empty user name filter nothing.
TimeRowList getTimeRows(int projectId, int phaseId, int partId, std::string_view fromDate,
                        std::string_view toDate, std::string_view userName);
// The same read added to `batch`, its rows appended to `rows` (which must live until it runs);
// nothing is added for a date that is not a day.
void addTimeRows(ReadBatch& batch, int projectId, int phaseId, int partId, std::string_view fromDate,
                 std::string_view toDate, std::string_view userName, TimeRowList& rows);
void freeTimeRows(TimeRowList& rows);

// Material rows ordered by project, activity, part, date, user and MKey; arguments as for
// getTimeRows. Rows join the supplier and the article register, so DelivID 0 and ArtID 0
// need the reserved id-0 rows of those registers.
ExtraRowList getExtraRows(int projectId, int phaseId, int partId, std::string_view fromDate,
                          std::string_view toDate, std::string_view userName);
void freeExtraRows(ExtraRowList& rows);
// The material report's read of one project (id above 0) and period, added to `batch`: the
// rows getExtraRows reads, in its order, into `rows` with the fields the report prints (MKey,
// ProjectID, PhaseID, PartID, UserName, RegDate, DelivName, Article, Unit, Quantity, Price,
// ActivityName and PartName, the activity's name as getExtraRows reads it). False, and
// nothing added, when a date given is not a real day.
bool addMaterialReportRows(ReadBatch& batch, ExtraRowList& rows, int projectId, std::string_view fromDate,
                           std::string_view toDate);

// One record per project and activity, ordered by project and activity; a project id of 0
// or less means all projects.
ActivityList getActivityTotals(int projectId, std::string_view fromDate, std::string_view toDate);
void freeActivityList(ActivityList& list);
