#include "time/timefmt.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

std::int64_t day(const char* date) {
    const std::optional<std::int64_t> seconds = dateToLocalSeconds(date);
    EXPECT_TRUE(seconds.has_value()) << date;
    return seconds.value_or(0);
}

std::int64_t dayNumber(const char* date) { return day(date) / 86400; }

// ---- durations ----

struct ParseCase {
    const char* text;
    int minutes;
};

TEST(ParseDuration, ReadsClockAndDecimalForms) {
    const ParseCase cases[] = {
        {"7:30", 450}, {"1:5", 65},    {"0:30", 30},   {"-1:30", -90}, {"-0:30", -30},
        {"+1:00", 60}, {" 2:15", 135}, {"7:", 420},    {":45", 45},    {"10:90", 690},
        {"7.5", 450},  {"7,5", 450},   {"1,25", 75},   {"0.01", 1},    {"0.33", 20},
        {"", 0},       {"8", 480},     {"-0.5", -30},  {"-7.5", -450}, {"-0.01", -1},
        {".5", 30},    {"1,2,5", 72},  {"abc", 0},     {"2h", 120},    {" 1.5", 90},
    };
    for (const auto& c : cases) EXPECT_EQ(parseDuration(c.text), c.minutes) << '"' << c.text << '"';
}

TEST(ParseDuration, HostileTextReadsAsZeroWithoutOverflow) {
    for (const char* text : {"nan", "inf", "-inf", "1e400", "99999999999999999999:00",
                             "-99999999999999999999", "123456789012.5"})
        EXPECT_EQ(parseDuration(text), 0) << text;
}

struct FormatCase {
    int minutes;
    const char* clock;
    const char* decimal;
};

TEST(FormatMinutes, ShowsBothFormsWithTheirSign) {
    const FormatCase cases[] = {
        {0, "0:00", "0.00"},      {450, "7:30", "7.50"},      {20, "0:20", "0.33"},
        {65, "1:05", "1.08"},     {-30, "-0:30", "-0.50"},    {-90, "-1:30", "-1.50"},
        {-1, "-0:01", "-0.02"},   {6000, "100:00", "100.00"}, {INT_MIN, "-35791394:08", "-35791394.13"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatMinutes(c.minutes, 1), c.clock) << c.minutes;
        EXPECT_EQ(formatMinutes(c.minutes, 7), c.clock) << "any non-zero clock";
        EXPECT_EQ(formatMinutes(c.minutes, 0), c.decimal) << c.minutes;
    }
}

TEST(FormatMinutes, ReadsBackToTheSameMinutes) {
    for (int minutes = -1500; minutes <= 1500; ++minutes) {
        ASSERT_EQ(parseDuration(formatMinutes(minutes, 1)), minutes);
        ASSERT_EQ(parseDuration(formatMinutes(minutes, 0)), minutes);
    }
}

TEST(FormatMinutes, PrintWritesTheSameText) {
    StringPage page;
    printMinutes(-90, 1, page);
    printMinutes(450, 0, page);
    EXPECT_EQ(page.text, "-1:307.50");
}

// ---- dates ----

TEST(ParseDate, AcceptsOnlyRealDaysInTheExactForm) {
    std::tm tm{};
    ASSERT_TRUE(parseDate(tm, "2004-02-29"));
    EXPECT_EQ(tm.tm_year, 104);
    EXPECT_EQ(tm.tm_mon, 1);
    EXPECT_EQ(tm.tm_mday, 29);
    EXPECT_EQ(tm.tm_hour, 0);

    for (const char* bad : {"2003-02-29", "2004-13-01", "2004-00-10", "2004-1-01", "2004-01-1",
                            "2004-01-011", "2004-01-01 ", "2004/01/01", "", "2004", "abcd-ef-gh",
                            "-004-01-01"}) {
        std::tm kept{};
        kept.tm_year = 77;
        EXPECT_FALSE(parseDate(kept, bad)) << bad;
        EXPECT_EQ(kept.tm_year, 77) << "target untouched for " << bad;
        EXPECT_FALSE(dateToLocalSeconds(bad).has_value()) << bad;
    }
}

TEST(LocalSeconds, CountWholeDaysFromThursday1970) {
    EXPECT_EQ(day("1970-01-01"), 0);
    EXPECT_EQ(day("1970-01-02"), 86400);
    EXPECT_EQ(day("1969-12-31"), -86400);
    EXPECT_EQ(day("2004-03-01") - day("2004-02-28"), 2 * 86400);
    EXPECT_EQ(day("2100-03-01") - day("2100-02-28"), 86400);  // 2100 is no leap year
    EXPECT_EQ(formatIsoDate(day("2038-01-20")), "2038-01-20"); // past the 32-bit limit
    EXPECT_EQ(formatIsoDate(-1), "1969-12-31");
    EXPECT_EQ(formatIsoDate(86399), "1970-01-01");
}

TEST(CalendarRecords, NormaliseOutOfRangeFieldsAndFillWeekday) {
    TIMESTAMP_STRUCT ts{2004, 1, 32, 25, 0, 0, 0}; // 32 January 25:00 is 2 February 01:00
    std::tm tm{};
    timestampToTm(tm, ts);
    EXPECT_EQ(tm.tm_mon, 1);
    EXPECT_EQ(tm.tm_mday, 2);
    EXPECT_EQ(tm.tm_hour, 1);
    EXPECT_EQ(tm.tm_wday, 1); // a Monday
    EXPECT_EQ(tm.tm_yday, 32);
    EXPECT_EQ(timestampToLocalSeconds(ts), day("2004-02-02") + 3600);

    std::tm source{};
    source.tm_year = 103;
    source.tm_mon = 12; // month 13 of 2003
    source.tm_mday = 0; // day 0: the last day of the month before
    copyTm(tm, source);
    EXPECT_EQ(tm.tm_year, 103);
    EXPECT_EQ(tm.tm_mon, 11);
    EXPECT_EQ(tm.tm_mday, 31);
    EXPECT_EQ(tm.tm_wday, 3);

    timeToTm(tm, day("2004-12-31") + 86399);
    EXPECT_EQ(tm.tm_yday, 365);
    EXPECT_EQ(tm.tm_hour, 23);
    EXPECT_EQ(tm.tm_sec, 59);
}

TEST(DateTexts, HaveTheirFixedForms) {
    EXPECT_EQ(formatSqlDate(DATE_STRUCT{2004, 3, 7}), "2004-03-07");
    StringPage page;
    std::tm tm{};
    ASSERT_TRUE(parseDate(tm, "2004-03-07"));
    printIsoDate(tm, page);
    EXPECT_EQ(page.text, "2004-03-07");

    DateParts parts;
    parts.date = "2004-03-07";
    EXPECT_EQ(compactDate(parts), "20040307");
}

TEST(PrintYearOptions, ListsFourYearsBackAndTwoAheadWithTheYearSelected) {
    StringPage page;
    printYearOptions(2004, page);
    EXPECT_EQ(page.text,
              "<option value=\"2000\">2000</option>\n"
              "<option value=\"2001\">2001</option>\n"
              "<option value=\"2002\">2002</option>\n"
              "<option value=\"2003\">2003</option>\n"
              "<option value=\"2004\" selected>2004</option>\n"
              "<option value=\"2005\">2005</option>\n"
              "<option value=\"2006\">2006</option>\n");
}

// ---- weeks ----

struct WeekCase {
    int firstWeekDay;
    int minimalDays;
    const char* date;
    int week;
};

TEST(WeekNumber, FollowsBothSettingsAcrossYearEnds) {
    const WeekCase cases[] = {
        // Monday weeks, four days: the ISO rule.
        {1, 4, "2003-12-28", 52}, {1, 4, "2003-12-29", 1}, {1, 4, "2004-01-01", 1},
        {1, 4, "2005-01-01", 53}, {1, 4, "2005-01-02", 53}, {1, 4, "2005-01-03", 1},
        {1, 4, "2007-12-31", 1},  {1, 4, "2008-12-28", 52}, {1, 4, "2009-12-31", 53},
        // Monday weeks, week of 1 January.
        {1, 1, "2004-12-26", 52}, {1, 1, "2004-12-27", 1}, {1, 1, "2005-01-01", 1},
        {1, 1, "2007-12-31", 1},
        // Monday weeks, first full week.
        {1, 7, "2007-01-01", 1}, {1, 7, "2007-12-31", 53}, {1, 7, "2008-01-01", 53},
        {1, 7, "2008-01-06", 53}, {1, 7, "2008-01-07", 1},
        // Sunday weeks.
        {0, 1, "2004-12-25", 52}, {0, 1, "2004-12-26", 1}, {0, 1, "2005-01-01", 1},
        {0, 1, "2005-01-02", 2},
        {0, 4, "2005-01-01", 52}, {0, 4, "2005-01-02", 1}, {0, 4, "2004-01-01", 53},
        {0, 4, "2004-01-03", 53}, {0, 4, "2004-01-04", 1},
        {0, 7, "2004-01-01", 52}, {0, 7, "2004-01-03", 52}, {0, 7, "2004-01-04", 1},
        // Saturday weeks.
        {6, 1, "2004-12-31", 53}, {6, 1, "2005-01-01", 1}, {6, 1, "2005-01-07", 1},
        {6, 1, "2005-01-08", 2},
        {6, 4, "2004-01-01", 52}, {6, 4, "2004-01-03", 1},  {6, 4, "2003-12-26", 51},
        {6, 4, "2003-01-01", 53}, {6, 4, "2003-01-04", 1},
        {6, 7, "2004-01-01", 52}, {6, 7, "2004-01-03", 1}, {6, 7, "2005-01-01", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(weekNumber(day(c.date), c.firstWeekDay, c.minimalDays), c.week)
            << c.date << " first day " << c.firstWeekDay << " minimal " << c.minimalDays;
}

TEST(WeekNumber, MondayFourDaysAgreesWithIsoWeeksForFortyYears) {
    std::string text(8, '\0');
    for (std::int64_t d = dayNumber("1995-01-01"); d <= dayNumber("2035-12-31"); ++d) {
        const std::time_t utc = static_cast<std::time_t>(d * 86400);
        std::tm tm{};
        gmtime_r(&utc, &tm);
        std::strftime(text.data(), text.size(), "%V", &tm);
        ASSERT_EQ(weekNumber(d * 86400 + 43200, 1, 4), std::atoi(text.c_str())) << formatIsoDate(d * 86400);
    }
}

TEST(WeekNumber, WeeksTurnOnlyOnTheFirstWeekDay) {
    for (int first : {0, 1, 6})
        for (int minimal : {1, 4, 7}) {
            int previous = weekNumber(day("1999-12-31"), first, minimal);
            for (std::int64_t d = dayNumber("2000-01-01"); d <= dayNumber("2030-12-31"); ++d) {
                const int week = weekNumber(d * 86400, first, minimal);
                const int weekday = static_cast<int>((d + 4) % 7);
                if (weekday == first)
                    ASSERT_TRUE(week == previous + 1 || week == 1) << formatIsoDate(d * 86400);
                else
                    ASSERT_EQ(week, previous) << formatIsoDate(d * 86400);
                ASSERT_LE(week, 53);
                previous = week;
            }
        }
}

TEST(WeekStartSeconds, IsTheFirstDayOfThatWeek) {
    EXPECT_EQ(weekStartSeconds(2004, 1, 1, 4), day("2003-12-29"));
    EXPECT_EQ(weekStartSeconds(2005, 1, 1, 4), day("2005-01-03"));
    EXPECT_EQ(weekStartSeconds(2005, 2, 0, 1), day("2005-01-02")); // first Sunday after 1 Jan
    EXPECT_EQ(weekStartSeconds(2004, 2, 0, 1), day("2004-01-04"));
    for (int first : {0, 1, 6})
        for (int minimal : {1, 4, 7})
            for (int week = 1; week <= 52; ++week) {
                const std::int64_t start = weekStartSeconds(2010, week, first, minimal);
                ASSERT_EQ(weekNumber(start, first, minimal), week);
                ASSERT_EQ((start / 86400 + 4) % 7, first);
            }
}

TEST(WeekNumber, SettingsOutsideTheirRangeStillGiveAWeek) {
    const std::int64_t t = day("2005-06-15");
    EXPECT_EQ(weekNumber(t, 8, 4), weekNumber(t, 1, 4));
    EXPECT_EQ(weekNumber(t, -6, 4), weekNumber(t, 1, 4));
    EXPECT_EQ(weekNumber(t, 1, 0), weekNumber(t, 1, 1));
    EXPECT_EQ(weekNumber(t, 1, 99), weekNumber(t, 1, 7));
}

// ---- daylight saving ----

class StockholmTime : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", "Europe/Stockholm", 1);
        tzset();
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(StockholmTime, DaysAroundTheClockChangesAreWholeDays) {
    EXPECT_EQ(day("2004-03-29") - day("2004-03-28"), 86400);
    EXPECT_EQ(day("2004-03-28") - day("2004-03-27"), 86400);
    EXPECT_EQ(day("2004-11-01") - day("2004-10-31"), 86400);
    EXPECT_EQ(formatIsoDate(day("2004-03-28")), "2004-03-28");
    EXPECT_EQ(formatIsoDate(day("2004-10-31")), "2004-10-31");
}

TEST_F(StockholmTime, WeekNumbersIgnoreTheClockChange) {
    EXPECT_EQ(weekNumber(day("2004-03-28"), 1, 4), 13); // Sunday, the clock goes forward
    EXPECT_EQ(weekNumber(day("2004-03-29"), 1, 4), 14);
    EXPECT_EQ(weekNumber(day("2004-10-31"), 1, 4), 44);
    EXPECT_EQ(weekNumber(day("2004-11-01"), 1, 4), 45);
    EXPECT_EQ(weekStartSeconds(2004, 14, 1, 4), day("2004-03-29"));
}

TEST_F(StockholmTime, TimesInsideTheChangeStayOnTheirDay) {
    // 02:30 on 2004-03-28 never happened on the clock; it still belongs to that day.
    const TIMESTAMP_STRUCT gap{2004, 3, 28, 2, 30, 0, 0};
    EXPECT_EQ(timestampToLocalSeconds(gap), day("2004-03-28") + 2 * 3600 + 1800);
    const TIMESTAMP_STRUCT lateEvening{2004, 3, 28, 23, 30, 0, 0};
    EXPECT_EQ(formatIsoDate(timestampToLocalSeconds(lateEvening)), "2004-03-28");

    // A record copied with a summer-time flag onto a winter day keeps its day and hour.
    std::tm winter{};
    ASSERT_TRUE(parseDate(winter, "2004-01-15"));
    winter.tm_hour = 23;
    winter.tm_min = 30;
    winter.tm_isdst = 1;
    std::tm copy{};
    copyTm(copy, winter);
    EXPECT_EQ(copy.tm_mday, 15);
    EXPECT_EQ(copy.tm_hour, 23);
    EXPECT_EQ(tmToLocalSeconds(winter), tmToLocalSeconds(copy));
}

} // namespace
