#pragma once
// Time per day: for a period and a choice of users and projects, one record per date with
// the users' working time (their calendars), planned, registered and debitable time, and
// the differences and percentages between them. The slot numbers are the DimensionID values
// of QZ_TimeDimensions, so a page that shows one dimension prints that slot.
//
//   DayTotalsList days = timePerday(0, 0, 0, "", 0, 0, 0, "", -1, "anna", "2025-01-01",
//                                   "2025-01-31", kDayWorking | kDayRegistered);
//   for (const DayTotals& d : days) printMinutes(d.slots[kSlotWorkMinusRegistered], 1);
//
// Like the row loaders it runs one statement and reads it to its end: it must not be
// called while the caller is reading another result.
#include <array>
#include <ctime>
#include <string_view>
#include <vector>

class ReadBatch;

// The measures a caller asks for (the flags of timePerday); a slot whose measures were not
// asked for is computed from zeros.
inline constexpr int kDayWorking = 1;     // WorkingTime of QZ_UserCalendar
inline constexpr int kDayPlanned = 2;     // PlannedTime of QZ_PlannedTime
inline constexpr int kDayRegistered = 4;  // RegTime of TIME_TimeTable
inline constexpr int kDayDebitable = 8;   // RegTime of debitable time types

// The eighteen slots (minutes, or whole percents for the percentages).
inline constexpr int kDayTotalsSlots = 18;
inline constexpr int kSlotWorking = 1;
inline constexpr int kSlotPlanned = 2;
inline constexpr int kSlotWorkMinusPlanned = 3;
inline constexpr int kSlotRegistered = 4;
inline constexpr int kSlotWorkMinusRegistered = 5;
inline constexpr int kSlotPlannedMinusRegistered = 6;
inline constexpr int kSlotPlannedPercentOfWork = 7;
inline constexpr int kSlotDebitable = 8;
inline constexpr int kSlotWorkMinusDebitable = 9;
inline constexpr int kSlotPlannedMinusDebitable = 10;
inline constexpr int kSlotRegisteredPercentOfPlanned = 11;
inline constexpr int kSlotRegisteredMinusDebitable = 12;
inline constexpr int kSlotRegisteredPercentOfWork = 13;
inline constexpr int kSlotDebitablePercentOfWork = 14;
inline constexpr int kSlotDebitablePercentOfRegistered = 15;
inline constexpr int kSlotDebitablePercentOfPlanned = 16;
inline constexpr int kSlotRegisteredMinusWork = 17;

// One date. Slot 0 is always 0.
struct DayTotals {
    std::array<int, kDayTotalsSlots> slots{};
    std::tm date{};
};
using DayTotalsList = std::vector<DayTotals>;

// The days of the period that have rows in any measure asked for, in date order (days
// without rows are absent, not zero). With no flag set nothing runs and the list is empty.
//
// Users: a user name other than "" and "X" (exactly; "x" is a user name) selects that user
// and the group and result unit are ignored; otherwise a user group id of 0 or more selects
// that group's users and a non-empty user result unit the users of that unit, both together
// when both are given, all users when neither.
// Projects (planned, registered and debitable time; working time ignores them): project,
// phase and part ids above 0; project group, project type and customer id above 0 and a
// non-empty project result unit through the registration's project.
// Dates: "YYYY-MM-DD" bounds on RegDate, inclusive; empty for no bound. A date that is not
// a real day runs nothing and gives the empty list.
// A failed statement is logged and gives the days read before the failure.
DayTotalsList timePerday(int projectGroup, int projectType, int customerId, std::string_view projectResultUnit,
                         int projectId, int phaseId, int partId, std::string_view userResultUnit, int userGroupId,
                         std::string_view userName, std::string_view fromDate, std::string_view toDate, int flags);

// The choice of users and projects of timePerday, in its order.
struct DayChoice {
    int projectGroup = 0;
    int projectType = 0;
    int customerId = 0;
    std::string_view projectResultUnit;
    int projectId = 0;
    int phaseId = 0;
    int partId = 0;
    std::string_view userResultUnit;
    int userGroupId = -1;
    std::string_view userName;
};

// The same read added to a batch, with the page's other reads: `days` (empty before) is
// filled when the batch runs.
void addTimePerday(ReadBatch& batch, DayTotalsList& days, const DayChoice& choice, std::string_view fromDate,
                   std::string_view toDate, int flags);

void freeDayTotals(DayTotalsList& list);

// Fills slots 3, 5, 6, 7 and 9 to 17 from slots 1, 2, 4 and 8.
void completeDayTotals(DayTotals& record);
// The measures (timePerday's flags) that a slot is computed from; 0 for slot 0 and for a
// number that is no slot.
int measuresOfSlot(int slot);

// a * 100 / b, truncated toward zero; 999 when b is 0 and a is not; 0 when both are 0.
int percentOf(int a, int b);
