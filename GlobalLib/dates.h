#pragma once
// Calendar helpers on the server's local time, and the strict date parser that every date
// must pass before it may reach SQL.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A date split into its parts and its two text forms.
struct DateParts {
    std::string date;      // "%Y-%m-%d"
    std::string dateTime;  // "%Y-%m-%d %H:%M:%S"
    int year = 0;
    int week = 0;          // Monday weeks: days before the year's first Monday are week 0
    int month = 0;         // 1..12
    int day = 0;           // 1..31
    int hour = 0, minute = 0, second = 0;
    int weekday = 0;       // 0 Sunday .. 6 Saturday
    int dayOfYear = 0;     // 1..366
    std::int64_t timestamp = 0;  // seconds since 1970-01-01 00:00 UTC
};

// Fills every field from the current local time; returns the timestamp.
std::int64_t datePartsNow(DateParts& parts);

// Fills every field for the given date at the current time of day (out-of-range days and
// months are carried over as the platform's local-time conversion does). Returns the
// timestamp; without filling anything, 0 when year is 0 and the year itself when month or
// day is 0.
std::int64_t datePartsFromDate(DateParts& parts, int year, int month, int day);

// Moves the date by `days` (negative moves back) and refills every field; returns the new
// timestamp. A record without a valid month is handed to datePartsFromDate unchanged.
std::int64_t dateAddDays(DateParts& parts, int days);

// 28 to 31, or -1 for a month outside 1 to 12.
int daysInMonth(int year, int month);

// low + rand() % (high - low + 1); an empty range (high < low) gives low. The caller seeds.
int randomInRange(int low, int high);

// A date (and perhaps a time of day) that has passed the strict parser: it names a real day.
struct IsoDate {
    int year = 0, month = 0, day = 0;
    bool hasTime = false;
    int hour = 0, minute = 0, second = 0;

    // "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" when hasTime.
    std::string text() const;
};

// Exactly "YYYY-MM-DD" naming a real day (year 0001 to 9999), nothing before or after.
std::optional<IsoDate> parseIsoDate(std::string_view s);
// Exactly "YYYY-MM-DD HH:MM:SS" with a real day and a time from 00:00:00 to 23:59:59.
std::optional<IsoDate> parseIsoDateTime(std::string_view s);
// Either of the two forms.
std::optional<IsoDate> parseIsoDateOrDateTime(std::string_view s);
