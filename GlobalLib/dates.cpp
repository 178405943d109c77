/*
 * Provides calendar helpers on local time and a strict ISO date parser. The DateParts functions
 * obtain a std::tm from localtime_r, or from mktime and then localtime_r, and pass it to
 * fillFromTm, which derives every field and both text forms. dateAddDays does its arithmetic on a
 * day count from 1970-01-01 and then goes through datePartsFromDate, so the result takes the
 * current time of day. The IsoDate parsers check the fixed layout and digits first and the
 * calendar ranges after, so they return only real days.
 */
#include "dates.h"

#include <cstdlib>
#include <ctime>

namespace {

void appendPadded(std::string& out, long long value, int width)
{
    // The sign is written before the zero padding, so -5 at width 2 gives "-05".
    if (value < 0) {
        out.push_back('-');
        value = -value;
    }
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
    out += digits;
}

std::string dateText(int year, int month, int day)
{
    std::string s;
    appendPadded(s, year, 4);
    s.push_back('-');
    appendPadded(s, month, 2);
    s.push_back('-');
    appendPadded(s, day, 2);
    return s;
}

std::string timeText(int hour, int minute, int second)
{
    std::string s;
    appendPadded(s, hour, 2);
    s.push_back(':');
    appendPadded(s, minute, 2);
    s.push_back(':');
    appendPadded(s, second, 2);
    return s;
}

void fillFromTm(DateParts& p, const std::tm& t, std::time_t when)
{
    p.year = t.tm_year + 1900;
    p.month = t.tm_mon + 1;
    p.day = t.tm_mday;
    p.hour = t.tm_hour;
    p.minute = t.tm_min;
    p.second = t.tm_sec;
    p.weekday = t.tm_wday;
    p.dayOfYear = t.tm_yday + 1;
    // Same rule as strftime's %W: the year's first Monday opens week 1.
    p.week = (t.tm_yday + 7 - (t.tm_wday + 6) % 7) / 7;
    p.timestamp = static_cast<std::int64_t>(when);
    p.date = dateText(p.year, p.month, p.day);
    p.dateTime = p.date + " " + timeText(p.hour, p.minute, p.second);
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from 1 March, so the leap day falls last. Trace for 1970-01-01: y 1969,
    // era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    // The era is floored for negative counts, so days before 0000-03-01 still land in the right
    // 400-year cycle.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

bool isDigits(std::string_view s, std::size_t from, std::size_t count)
{
    for (std::size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

int number(std::string_view s, std::size_t from, std::size_t count)
{
    int v = 0;
    for (std::size_t i = from; i < from + count; ++i) v = v * 10 + (s[i] - '0');
    return v;
}

} // namespace

std::int64_t datePartsNow(DateParts& parts)
{
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    fillFromTm(parts, t, now);
    return parts.timestamp;
}

std::int64_t datePartsFromDate(DateParts& parts, int year, int month, int day)
{
    if (year == 0) return 0;
    if (month == 0 || day == 0) return year;
    std::time_t now = std::time(nullptr);
    std::tm t{};
    // Starting from today's local time keeps the current hour, minute and second in the result.
    localtime_r(&now, &t);
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // Let the conversion decide daylight saving for the target day, not today's.
    t.tm_isdst = -1;
    std::time_t when = std::mktime(&t);
    std::tm back{};
    // When the normalised time cannot be converted back, 0 is returned and parts is left as it
    // was.
    if (!localtime_r(&when, &back)) return 0;
    fillFromTm(parts, back, when);
    return parts.timestamp;
}

std::int64_t dateAddDays(DateParts& parts, int days)
{
    // For an invalid month the raw day plus days goes to datePartsFromDate for mktime to carry
    // over. A zero day stays zero, which keeps the month-or-day-is-0 result.
    if (parts.year == 0 || parts.month < 1 || parts.month > 12 || parts.day < 1)
        return datePartsFromDate(parts, parts.year, parts.month, parts.day == 0 ? 0 : parts.day + days);
    // A valid date moves on the day count, e.g. 2024-02-28 plus 2 becomes serial + 2, which
    // civilFromDays turns into 2024-03-01.
    std::int64_t serial = daysFromCivil(parts.year, static_cast<unsigned>(parts.month),
                                        static_cast<unsigned>(parts.day)) + days;
    std::int64_t y;
    unsigned m, d;
    civilFromDays(serial, y, m, d);
    return datePartsFromDate(parts, static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
}

int daysInMonth(int year, int month)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    // Under the Gregorian leap rule, February has 29 days in 2000 and 28 in 1900.
    case 2: return (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) ? 29 : 28;
    default: return -1;
    }
}

int randomInRange(int low, int high)
{
    if (high < low) return low;
    // The span is computed in long long so that high - low + 1 cannot overflow int, even for
    // INT_MIN to INT_MAX.
    const long long span = static_cast<long long>(high) - low + 1;
    return static_cast<int>(low + std::rand() % span);
}

std::string IsoDate::text() const
{
    std::string s = dateText(year, month, day);
    if (hasTime) s += " " + timeText(hour, minute, second);
    return s;
}

std::optional<IsoDate> parseIsoDate(std::string_view s)
{
    // The length is checked first, so every index read below is in range.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    if (!isDigits(s, 0, 4) || !isDigits(s, 5, 2) || !isDigits(s, 8, 2)) return std::nullopt;
    IsoDate d;
    d.year = number(s, 0, 4);
    d.month = number(s, 5, 2);
    d.day = number(s, 8, 2);
    // The upper bound for the day comes from daysInMonth, so 2023-02-29 is refused while
    // 2024-02-29 passes.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month))
        return std::nullopt;
    return d;
}

std::optional<IsoDate> parseIsoDateTime(std::string_view s)
{
    if (s.size() != 19 || s[10] != ' ' || s[13] != ':' || s[16] != ':') return std::nullopt;
    std::optional<IsoDate> d = parseIsoDate(s.substr(0, 10));
    // The date half has already passed parseIsoDate, so a date-time obeys the same day rules.
    if (!d || !isDigits(s, 11, 2) || !isDigits(s, 14, 2) || !isDigits(s, 17, 2)) return std::nullopt;
    d->hour = number(s, 11, 2);
    d->minute = number(s, 14, 2);
    d->second = number(s, 17, 2);
    if (d->hour > 23 || d->minute > 59 || d->second > 59) return std::nullopt;
    d->hasTime = true;
    return d;
}

std::optional<IsoDate> parseIsoDateOrDateTime(std::string_view s)
{
    // Only the length picks the form: ten characters must be a date, and anything else must be a
    // full date-time.
    return s.size() == 10 ? parseIsoDate(s) : parseIsoDateTime(s);
}
