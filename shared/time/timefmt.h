#pragma once
// Dates, weeks and durations as users see them.
//
// Local seconds: seconds from 1970-01-01 00:00 to a local calendar time, counted as if the
// clock had no time zone and no daylight saving, so every day is exactly 86400 seconds and
// local seconds / 86400 is the day number (day 0 is Thursday 1970-01-01). They are computed
// on the calendar date itself, never through time_t, so a day next to a daylight-saving
// change is the same day as any other.
//
// Weeks follow two settings: the first day of the week (0 Sunday .. 6 Saturday) and the
// minimal number of days of the new year that week 1 must hold (1: the week of 1 January;
// 4: the first week with four days in the new year; 7: the first full week).
#include "dates.h"
#include "request/pageout.h"

#include <sqltypes.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::int64_t kSecondsPerDay = 86400;

// "%d-%02d-%02d" of the record's year, month and day.
std::string formatSqlDate(const DATE_STRUCT& date);

// Copies seconds to year and the daylight-saving flag, then normalises the target on the
// calendar (out-of-range fields carry over; weekday and day of year are filled).
void copyTm(std::tm& target, const std::tm& source);

// The calendar record of an ODBC timestamp, normalised; the daylight-saving flag is -1.
void timestampToTm(std::tm& target, const TIMESTAMP_STRUCT& timestamp);

// Local seconds of a calendar record (its fields may be out of range; they carry over).
std::int64_t tmToLocalSeconds(const std::tm& tm);
std::int64_t timestampToLocalSeconds(const TIMESTAMP_STRUCT& timestamp);

// "YYYY-MM-DD" naming a real day -> the record at 00:00:00 (weekday and day of year not
// filled, daylight-saving flag -1). Anything else -> false, target unchanged.
bool parseDate(std::tm& target, std::string_view text);
// Local seconds of a date text; nothing when parseDate refuses it.
std::optional<std::int64_t> dateToLocalSeconds(std::string_view text);

// The calendar record of local seconds, normalised; the daylight-saving flag is -1.
void timeToTm(std::tm& target, std::int64_t time);
// "%Y-%m-%d" of local seconds.
std::string formatIsoDate(std::int64_t time);
// Writes "%Y-%m-%d" of the record.
void printIsoDate(const std::tm& tm, PageOutput& out = stdoutPage());

// Minutes of a duration text: "h:mm" (7:30 is 450, 1:5 is 65, -1:30 is -90) or decimal hours
// with a point or a comma (7.5 and 7,5 are 450, 0.01 is 1, -0.5 is -30; rounded half away
// from zero). Unreadable text reads as 0, and so does a duration beyond the int range.
int parseDuration(std::string_view text);

// The text of a duration: clock not 0 gives "h:mm" with its sign (450 -> "7:30",
// -30 -> "-0:30"); clock 0 gives decimal hours "%.2f" (450 -> "7.50", 20 -> "0.33").
std::string formatMinutes(int minutes, int clock);
void printMinutes(int minutes, int clock, PageOutput& out = stdoutPage());

// Day number of 1 January of the record's year.
std::int64_t januaryFirstDay(const std::tm& tm);
// Day number of the first day of week 1 of the year whose 1 January is the given day.
// A first week day outside 0..6 is taken modulo 7; minimal days are held within 1..7.
std::int64_t firstWeekStart(std::int64_t januaryFirst, int firstWeekDay, int minimalDays);
// Week number of the day of the given local seconds.
int weekNumber(std::int64_t localSeconds, int firstWeekDay, int minimalDays);
// Local seconds of the first day of the given week of the given year.
std::int64_t weekStartSeconds(int year, int week, int firstWeekDay, int minimalDays);

// The date as eight digits, year, month and day ("2004-03-01" -> "20040301").
std::string compactDate(const DateParts& date);

// "<option value=\"%d\"%s>%d</option>\n" for the years from year - 4 to year + 2,
// " selected" on the year itself.
void printYearOptions(int year, PageOutput& out = stdoutPage());
