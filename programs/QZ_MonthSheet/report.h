#pragma once
// QZ_MonthSheet: what the report's tags share while rows are printed. The names and sums
// keep their last row's values after the report, so tags placed after it see that row.
#include "monthsheet.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Display names of the current grouping values.
struct ReportNames {
    std::string userResultUnit;
    std::string userGroup;
    std::string user;  // "last, first"
    std::string projectType;
    std::string projectResultUnit;
    std::string customer;
    std::string projectTitle;
};

// Cleared by printSelectBoxes for each filter it offers as a select box.
struct ShowFlags {
    bool user = true;
    bool userGroup = true;
    bool userResultUnit = true;
    bool project = true;
    bool projectResultUnit = true;
    bool projectType = true;
    bool customer = true;
};

struct ReportState {
    ReportNames names;
    ShowFlags show;
    std::array<int, kDayTotalsSlots> monthSums{};
    DayTotalsList rowDays;  // the current row's days, walked by the calendar
    std::size_t rowDayHead = 0;
    HolidayList holidays;
    UserHolidayList userHolidays;
    TimeDimensionList dimensions;
    bool dimensionsLoaded = false;
    std::vector<std::string> dayNames;
    bool dayNamesLoaded = false;
    // Which report is printing its rows (0 none): what is the same for all of its rows is
    // formatted once for it.
    std::uint64_t reportNumber = 0;
};

extern ReportState reportState;

// A slot number of DayTotals; an id outside the slots is slot 0, which is always 0.
int daySlot(int id);
// The dimension of that id, or one with empty names.
const TimeDimension& findTimeDimension(int id);
// Dimension 2 (a percentage) and the operand of it that is not dimension 1.
int otherOperandId();
void loadTimeDimensions();
// The same read added to a batch (nothing when they are loaded already).
void addTimeDimensionReads(ReadBatch& batch);
