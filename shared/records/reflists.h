#pragma once
// The small registers many pages read: public holidays, user, group and company holidays,
// the time dimensions of the calendar reports, time types and languages. Each loader runs
// one statement and reads it to its end (so it must not be called while the caller reads
// another result); a failed statement is logged and gives the rows read before it. A NULL
// column reads as 0 or the empty text, and a text is cut to its width less one.
//
// A date argument that is not empty must be a real "YYYY-MM-DD" day; any other text runs no
// statement and gives the empty list. A language code used as a name column must be a
// LanguageID of VOR_Languages made of letters.
#include "request/pageout.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

class ReadBatch;

// Widths (the end of text included, as the bound columns count them).
inline constexpr std::size_t kHolidayNameWidth = 256;
inline constexpr std::size_t kUserHolidayTextWidth = 51;
inline constexpr std::size_t kDimensionTinyNameWidth = 20;
inline constexpr std::size_t kDimensionShortNameWidth = 51;
inline constexpr std::size_t kDimensionLongNameWidth = 257;
inline constexpr std::size_t kTimeTypeNameWidth = 51;
inline constexpr std::size_t kLanguageIDWidth = 11;
inline constexpr std::size_t kLanguageNameWidth = 51;
inline constexpr std::size_t kLanguageTextWidth = 260;
inline constexpr std::size_t kLanguageLongTextWidth = 5002;

// The user name that stands for a whole group (with UserGroupID -1: the company).
inline constexpr std::string_view kGroupUserName = "X";

struct Holiday {
    int HolidayID = 0;
    int IsHalfHoliday = 0;  // 1 for a half day
    std::string Name;       // from the name column asked for
    std::tm HolidayDate{};
};
using HolidayList = std::vector<Holiday>;

struct UserHoliday {
    int UserHolidayID = 0;
    int UserGroupID = 0;   // below 0: the whole company
    std::string UserName;  // "X" for a whole group
    std::string UserText;
    std::tm DateFrom{};
    std::tm DateTo{};
};
using UserHolidayList = std::vector<UserHoliday>;

// One measure of the calendar reports; DimensionID is the slot of DayTotals (daytotals.h).
struct TimeDimension {
    int DimensionID = 0;
    int DimensionType = 0;  // 1 measure, 2 difference, 4 percentage
    int OrderBy = 0;
    int CalcID1 = 0;
    int CalcID2 = 0;
    std::string TinyName;
    std::string ShortName;
    std::string LongName;
};
using TimeDimensionList = std::vector<TimeDimension>;

struct TimeType {
    int TimeTypeID = 0;
    int TypeNumber = 0;
    int IsDebitable = 0;
    int OnSalary = 0;
    std::string Name;
    double CostPercent = 0;
    double CostPerHour = 0;
    double PricePercent = 0;
    double PricePerHour = 0;
};
using TimeTypeList = std::vector<TimeType>;

// Text and LongText are empty from the loader; the article and activity register pages fill
// them with that language's name and description of the entry being edited.
struct LanguageEntry {
    std::string LanguageID;
    std::string Name;
    std::string Text;      // at most kLanguageTextWidth - 1 characters
    std::string LongText;  // at most kLanguageLongTextWidth - 1 characters
};
using LanguageList = std::vector<LanguageEntry>;

// Public holidays dated within the dates (an empty date is no bound), in the order the
// database returns them, named from the column of the language code `nameColumn` (callers
// pass the signed-in user's code; a code that is no language gives the user's column).
HolidayList getHolidays(std::string_view nameColumn, std::string_view fromDate, std::string_view toDate);
// The same read added to a batch: `list` is filled when the batch runs.
void addHolidays(ReadBatch& batch, HolidayList& list, std::string_view nameColumn, std::string_view fromDate,
                 std::string_view toDate);
void freeHolidays(HolidayList& list);

// Holidays of QZ_UserHolidays by DateFrom, then DateTo: every company-wide holiday
// (UserGroupID below 0); with a group id of 0 or more that group's ("X") holidays; with a
// user name other than "" and "X" the user's own and, when the group id is below 0, those
// of the user's group. Of these, those overlapping the dates (DateTo >= from, DateFrom <=
// to, each when given).
UserHolidayList getUserHolidays(int userGroupId, std::string_view userName, std::string_view fromDate,
                                std::string_view toDate);
void addUserHolidays(ReadBatch& batch, UserHolidayList& list, int userGroupId, std::string_view userName,
                     std::string_view fromDate, std::string_view toDate);
void freeUserHolidays(UserHolidayList& list);

// The dimension of that id (0 or more) or all of them (below 0), by OrderBy, named from the
// user's language columns (<code>tiny, <code>short, <code>long).
TimeDimensionList getTimeDimensions(int dimensionId);
void addTimeDimensions(ReadBatch& batch, TimeDimensionList& list, int dimensionId);

// Time types by TypeNumber; each argument of 0 or more filters TimeTypeID, IsEditable or
// OnSalary by that value, a negative one filters nothing. Named in the user's language.
TimeTypeList getTimeTypes(int timeTypeId, int editable, int onSalary);
void freeTimeTypes(TimeTypeList& list);

// Languages ordered by the name column (the code `nameColumn`, callers pass the user's;
// shorter than 2 characters, or no language code, gives the column Language); with
// activeOnly set only rows with Is_Active = 1. A failed statement also prints
// "Error in getLanguages()".
LanguageList getLanguages(std::string_view nameColumn, int activeOnly, PageOutput& out = stdoutPage());
void freeLanguages(LanguageList& list);
