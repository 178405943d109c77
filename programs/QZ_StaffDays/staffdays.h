#pragma once
// QZ_StaffDays: the working calendar. One user's working minutes per day over the whole
// weeks of a month, the holidays of a user, a group or the company, the default weeks, and
// the month filled from the default weeks. Members keep their own calendar; administrators
// any user's, a group's defaults and the company's.
#include "request/QZ_Global.h"
#include "time/monthweeks.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kStaffDaysKey = "QZ_StaffDays";
inline constexpr std::uint32_t kTextRefused = 40012;
inline constexpr std::uint32_t kTextShowCalendar = 18;
inline constexpr std::uint32_t kTextFillDone = 40;

// Widths of the request's texts (the end of text included).
inline constexpr std::size_t kActionWidth = 30;
inline constexpr std::size_t kTopActionWidth = 50;
inline constexpr std::size_t kHolidayDateWidth = 15;
inline constexpr std::size_t kUserTextWidth = 50;
inline constexpr std::size_t kDayFieldWidth = 20;
inline constexpr std::size_t kGroupNameWidth = 100;
inline constexpr std::size_t kFullNameWidth = 103;
inline constexpr int kDimensionCount = 17;

struct CalendarPage {
    std::string Action;
    std::string UserName;     // a user, or "X" for a group's or the company's defaults
    std::string TopAction;
    std::string HolidayFrom;
    std::string HolidayTo;
    std::string UserText;
    int Month = 0;
    int Year = 0;
    int UserGroupID = -1;     // -1 with "X": the company level
    int TimeFormat = -1;
    int DimensionID = 1;
    int UserHolidayID = -1;

    std::string fullName;
    std::string groupName;
    bool editable = false;
    std::string message;

    int firstWeekDay = 0;
    int minimalDays = 0;
    MonthWeeks weeks;
    std::string monthFirst;
    std::string monthLast;

    std::array<int, 7> defaultWeek{};   // minutes, Sunday first
    std::vector<std::string> dayNames;  // Sunday first
    DayTotalsList dayTotals;
    HolidayList holidays;
    UserHolidayList userHolidays;
    int monthTotal = 0;
    std::string dimensionName;      // read with the calendar's days
    bool dimensionNameRead = false;
};

extern CalendarPage page;

inline bool isGroupLevel() { return page.UserName == kGroupUserName; }
// Weekday (0 Sunday) of the N-th day of a week that starts on FirstWeekDay.
int weekdayAt(int n);
void setPageMessage(std::uint32_t text);

// calendar.cpp
void saveCalendarDays();
// Holds, until the transaction ends, the lock of every month from `first` to `last`, taken in
// order: each change of a month's calendar rows (one user's weeks, everyone's month) takes
// them, so that two changes of one month run one after the other instead of the second
// failing on the first one's new rows. False when a lock could not be taken.
bool lockCalendarMonths(const IsoDate& first, const IsoDate& last);
void loadCalendarMain();
void printCalendarGrid(PageOutput& out);

// holidays.cpp
void saveUserHoliday();
void deleteUserHoliday();
void saveDefaultWeek();
void loadHolidayMain();
void printUserHolidays(PageOutput& out);

// fill.cpp: 0 done; else the fill stopped (progress printed so far).
int fillMonthFromDefaults(PageOutput& out);

// tags.cpp, dispatch.cpp
TagTable staffDaysTags();
void staffDaysDispatch();
void loadDayNames(const char* key);
// The same read added to a batch; the caller makes the list seven names long after the run.
void addDayNames(ReadBatch& batch, const char* key);
