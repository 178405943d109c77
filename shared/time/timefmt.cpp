#include "time/timefmt.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace {

constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
constexpr std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

// Day number of a proleptic Gregorian date (month 1..12); day 0 is 1970-01-01.
constexpr std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year;
    int month; // 1..12
    int day;   // 1..31
};

constexpr Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

// Day number of day 1 of a month given as years since 1900 and a month 0..11 that may be
// out of range.
std::int64_t monthStartDay(std::int64_t tmYear, std::int64_t tmMon) {
    const std::int64_t year = 1900 + tmYear + floorDiv(tmMon, 12);
    const int month = static_cast<int>(floorMod(tmMon, 12)) + 1;
    return daysFromCivil(year, month, 1);
}

void fillFromLocalSeconds(std::tm& target, std::int64_t seconds) {
    const std::int64_t day = floorDiv(seconds, kSecondsPerDay);
    const std::int64_t inDay = seconds - day * kSecondsPerDay;
    const Civil c = civilFromDays(day);
    target.tm_year = static_cast<int>(c.year - 1900);
    target.tm_mon = c.month - 1;
    target.tm_mday = c.day;
    target.tm_hour = static_cast<int>(inDay / 3600);
    target.tm_min = static_cast<int>(inDay % 3600 / 60);
    target.tm_sec = static_cast<int>(inDay % 60);
    target.tm_wday = static_cast<int>(floorMod(day + 4, 7));
    target.tm_yday = static_cast<int>(day - daysFromCivil(c.year, 1, 1));
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view skipBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    return s;
}

// Leading blanks, a sign and digits, as atoi reads them; 0 when there are no digits.
// Saturates instead of overflowing.
std::int64_t readWhole(std::string_view s) {
    s = skipBlanks(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    constexpr std::int64_t cap = std::int64_t{1} << 40;
    std::int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        value = std::min(cap, value * 10 + (c - '0'));
    }
    return negative ? -value : value;
}

// Leading blanks, a sign and a decimal number, as atof reads them in the C locale; 0 when
// there is no number.
double readDecimal(std::string_view s) {
    s = skipBlanks(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    double value = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (result.ec != std::errc()) return 0;
    return negative ? -value : value;
}

int fitsInt(std::int64_t minutes) {
    if (minutes > INT_MAX || minutes < INT_MIN) return 0;
    return static_cast<int>(minutes);
}

} // namespace

std::string formatSqlDate(const DATE_STRUCT& date) {
    return formatString("%d-%02d-%02d", static_cast<int>(date.year), static_cast<int>(date.month),
                        static_cast<int>(date.day));
}

std::int64_t tmToLocalSeconds(const std::tm& tm) {
    return (monthStartDay(tm.tm_year, tm.tm_mon) + tm.tm_mday - 1) * kSecondsPerDay +
           std::int64_t{tm.tm_hour} * 3600 + std::int64_t{tm.tm_min} * 60 + tm.tm_sec;
}

void copyTm(std::tm& target, const std::tm& source) {
    const std::int64_t seconds = tmToLocalSeconds(source);
    target = std::tm{};
    fillFromLocalSeconds(target, seconds);
    target.tm_isdst = source.tm_isdst;
}

void timestampToTm(std::tm& target, const TIMESTAMP_STRUCT& timestamp) {
    std::tm raw{};
    raw.tm_year = timestamp.year - 1900;
    raw.tm_mon = static_cast<int>(timestamp.month) - 1;
    raw.tm_mday = timestamp.day;
    raw.tm_hour = timestamp.hour;
    raw.tm_min = timestamp.minute;
    raw.tm_sec = timestamp.second;
    raw.tm_isdst = -1;
    copyTm(target, raw);
}

std::int64_t timestampToLocalSeconds(const TIMESTAMP_STRUCT& timestamp) {
    std::tm tm{};
    timestampToTm(tm, timestamp);
    return tmToLocalSeconds(tm);
}

bool parseDate(std::tm& target, std::string_view text) {
    const std::optional<IsoDate> date = parseIsoDate(text);
    if (!date) return false;
    target = std::tm{};
    target.tm_year = date->year - 1900;
    target.tm_mon = date->month - 1;
    target.tm_mday = date->day;
    target.tm_isdst = -1;
    return true;
}

std::optional<std::int64_t> dateToLocalSeconds(std::string_view text) {
    std::tm tm{};
    if (!parseDate(tm, text)) return std::nullopt;
    return tmToLocalSeconds(tm);
}

void timeToTm(std::tm& target, std::int64_t time) {
    target = std::tm{};
    fillFromLocalSeconds(target, time);
    target.tm_isdst = -1;
}

std::string formatIsoDate(std::int64_t time) {
    std::tm tm{};
    timeToTm(tm, time);
    return formatString("%04lld-%02d-%02d", tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday);
}

void printIsoDate(const std::tm& tm, PageOutput& out) {
    printFormat(out, "%04lld-%02d-%02d", tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday);
}

int parseDuration(std::string_view text) {
    if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        const std::string_view hoursText = text.substr(0, colon);
        // The sign belongs to the whole duration: "-0:30" is half an hour back.
        const std::string_view lead = skipBlanks(hoursText);
        const bool negative = !lead.empty() && lead.front() == '-';
        const std::int64_t hours = readWhole(hoursText);
        const std::int64_t minutes = readWhole(text.substr(colon + 1));
        const std::int64_t total = (hours < 0 ? -hours : hours) * 60 + minutes;
        return fitsInt(negative ? -total : total);
    }
    std::string decimal(text);
    if (const std::size_t comma = decimal.find(','); comma != std::string::npos) decimal[comma] = '.';
    const double minutes = readDecimal(decimal) * 60.0;
    if (!std::isfinite(minutes) || std::fabs(minutes) > static_cast<double>(INT_MAX)) return 0;
    // Half a minute rounds away from zero on both sides, so -0.5 h is exactly -30.
    const double rounded = minutes < 0 ? -std::trunc(-minutes + 0.5) : std::trunc(minutes + 0.5);
    return fitsInt(static_cast<std::int64_t>(rounded));
}

std::string formatMinutes(int minutes, int clock) {
    if (clock != 0) {
        const long long value = minutes;
        const long long magnitude = value < 0 ? -value : value;
        return formatString("%s%lld:%02lld", value < 0 ? "-" : "", magnitude / 60, magnitude % 60);
    }
    // Decimal hours with a point whatever the process locale says.
    std::string text(32, '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), minutes / 60.0,
                                      std::chars_format::fixed, 2);
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    return text;
}

void printMinutes(int minutes, int clock, PageOutput& out) { out.write(formatMinutes(minutes, clock)); }

std::int64_t januaryFirstDay(const std::tm& tm) { return monthStartDay(tm.tm_year, 0); }

std::int64_t firstWeekStart(std::int64_t januaryFirst, int firstWeekDay, int minimalDays) {
    firstWeekDay = static_cast<int>(floorMod(firstWeekDay, 7));
    minimalDays = std::clamp(minimalDays, 1, 7);
    const int weekday = static_cast<int>(floorMod(januaryFirst + 4, 7));
    std::int64_t start = januaryFirst - weekday + firstWeekDay;
    if (weekday < firstWeekDay) start -= 7;
    if (start + 7 - januaryFirst < minimalDays) start += 7;
    return start;
}

int weekNumber(std::int64_t localSeconds, int firstWeekDay, int minimalDays) {
    const std::int64_t day = floorDiv(localSeconds, kSecondsPerDay);
    const std::int64_t year = civilFromDays(day).year;
    std::int64_t start = firstWeekStart(daysFromCivil(year, 1, 1), firstWeekDay, minimalDays);
    if (day < start) {
        start = firstWeekStart(daysFromCivil(year - 1, 1, 1), firstWeekDay, minimalDays);
    } else {
        const std::int64_t next =
            firstWeekStart(daysFromCivil(year + 1, 1, 1), firstWeekDay, minimalDays);
        if (day >= next) start = next;
    }
    return static_cast<int>((day - start) / 7 + 1);
}

std::int64_t weekStartSeconds(int year, int week, int firstWeekDay, int minimalDays) {
    const std::int64_t first = firstWeekStart(daysFromCivil(year, 1, 1), firstWeekDay, minimalDays);
    return (first + 7 * std::int64_t{week} - 7) * kSecondsPerDay;
}

std::string compactDate(const DateParts& date) {
    std::string digits;
    for (char c : date.date)
        if (c != '-') digits += c;
    return digits;
}

void printYearOptions(int year, PageOutput& out) {
    for (int y = year - 4; y <= year + 2; ++y)
        printFormat(out, "<option value=\"%d\"%s>%d</option>\n", y, y == year ? " selected" : "", y);
}
