#include "dates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Runs the body with TZ set to a zone that has daylight saving, then puts TZ back.
class InStockholm : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", "Europe/Stockholm", 1);
        tzset();
    }
    void TearDown() override
    {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST(Dates, DaysInMonth)
{
    struct Case {
        int year, month, days;
    } cases[] = {
        {2000, 2, 29}, {1900, 2, 28}, {2004, 2, 29}, {2003, 2, 28}, {2003, 1, 31}, {2003, 4, 30},
        {2003, 12, 31}, {2003, 13, -1}, {2003, 0, -1}, {2003, -1, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST_F(InStockholm, DatePartsOfAGivenDay)
{
    struct Case {
        int year, month, day;
        const char* date;
        int weekday, week, dayOfYear;
    } cases[] = {
        {2004, 1, 1, "2004-01-01", 4, 0, 1},     // a Thursday: before the first Monday
        {2004, 1, 5, "2004-01-05", 1, 1, 5},     // the first Monday opens week 1
        {2004, 12, 31, "2004-12-31", 5, 52, 366},
        {2007, 1, 1, "2007-01-01", 1, 1, 1},     // the year starts on a Monday
        {2004, 1, 32, "2004-02-01", 0, 4, 32},   // out-of-range days carry over
        {2004, 3, -1, "2004-02-28", 6, 8, 59},   // day -1: second-last day of February
        {2004, 3, 28, "2004-03-28", 0, 12, 88},  // daylight saving starts that night
        {2038, 6, 1, "2038-06-01", 2, 22, 152},  // past 32-bit seconds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        DateParts p;
        std::int64_t ts = datePartsFromDate(p, c.year, c.month, c.day);
        EXPECT_EQ(ts, p.timestamp);
        EXPECT_EQ(p.date, c.date);
        EXPECT_EQ(p.dateTime.substr(0, 10), c.date);
        EXPECT_EQ(p.dateTime.size(), 19u);
        EXPECT_EQ(p.weekday, c.weekday);
        EXPECT_EQ(p.week, c.week);
        EXPECT_EQ(p.dayOfYear, c.dayOfYear);
    }
}

TEST(Dates, ZeroYearMonthOrDayLeavesTheRecord)
{
    DateParts p;
    datePartsFromDate(p, 2004, 5, 6);
    const DateParts before = p;
    EXPECT_EQ(datePartsFromDate(p, 0, 5, 6), 0);
    EXPECT_EQ(datePartsFromDate(p, 2005, 0, 6), 2005);
    EXPECT_EQ(datePartsFromDate(p, 2005, 5, 0), 2005);
    EXPECT_EQ(p.date, before.date);
    EXPECT_EQ(p.timestamp, before.timestamp);
}

TEST_F(InStockholm, AddDaysForwardAndBack)
{
    struct Case {
        int year, month, day, days;
        const char* result;
    } cases[] = {
        {2004, 1, 30, 31, "2004-03-01"},
        {2003, 12, 31, 1, "2004-01-01"},
        {2004, 3, 1, -1, "2004-02-29"},
        {2004, 1, 1, -1, "2003-12-31"},
        {2004, 3, 27, 1, "2004-03-28"},   // across the start of daylight saving
        {2004, 3, 28, 1, "2004-03-29"},
        {2004, 10, 30, 2, "2004-11-01"},  // across its end
        {2004, 5, 6, 0, "2004-05-06"},
        {2004, 5, 6, 3650, "2014-05-04"},
        {2004, 5, 6, -3650, "1994-05-09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        DateParts p;
        datePartsFromDate(p, c.year, c.month, c.day);
        std::int64_t ts = dateAddDays(p, c.days);
        EXPECT_EQ(p.date, c.result);
        EXPECT_EQ(ts, p.timestamp);
    }
}

TEST(Dates, AddDaysOnAnEmptyRecordChangesNothing)
{
    DateParts p;
    EXPECT_EQ(dateAddDays(p, 5), 0);
    EXPECT_EQ(p.date, "");
}

TEST(Dates, NowFillsConsistentFields)
{
    DateParts p;
    std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    std::int64_t ts = datePartsNow(p);
    EXPECT_GE(ts, before);
    EXPECT_LE(ts, before + 5);
    EXPECT_EQ(p.date.size(), 10u);
    EXPECT_EQ(p.dateTime.substr(0, 10), p.date);
    ASSERT_TRUE(parseIsoDateTime(p.dateTime));
    EXPECT_EQ(daysInMonth(p.year, p.month) >= p.day, true);
}

TEST(Dates, RandomInRange)
{
    std::srand(12345);
    for (int i = 0; i < 200; ++i) {
        int v = randomInRange(0, 61);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 61);
    }
    EXPECT_EQ(randomInRange(7, 7), 7);
    EXPECT_EQ(randomInRange(9, 3), 9);  // empty range: its low end
    int wide = randomInRange(-2147483647 - 1, 2147483647);
    (void)wide;  // must not overflow
}

TEST(Dates, StrictParser)
{
    struct Case {
        const char* text;
        bool date;      // parseIsoDate accepts
        bool dateTime;  // parseIsoDateTime accepts
    } cases[] = {
        {"2004-05-06", true, false},
        {"2004-02-29", true, false},
        {"2000-02-29", true, false},
        {"1900-02-29", false, false},
        {"2004-04-31", false, false},
        {"2004-00-10", false, false},
        {"2004-05-00", false, false},
        {"0000-05-06", false, false},
        {"9999-12-31", true, false},
        {"2004-5-6", false, false},
        {"+004-05-06", false, false},
        {"2004-05-06 ", false, false},
        {"2004-05-06\n", false, false},
        {"2004/05/06", false, false},
        {"2004-05-06 13:45:00", false, true},
        {"2004-05-06 23:59:59", false, true},
        {"2004-05-06 24:00:00", false, false},
        {"2004-05-06 12:60:00", false, false},
        {"2004-05-06 12:00:60", false, false},
        {"2004-05-06T12:00:00", false, false},
        {"2004-05-06 1:00:00", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseIsoDate(c.text).has_value(), c.date) << c.text;
        EXPECT_EQ(parseIsoDateTime(c.text).has_value(), c.dateTime) << c.text;
        EXPECT_EQ(parseIsoDateOrDateTime(c.text).has_value(), c.date || c.dateTime) << c.text;
    }
    std::optional<IsoDate> d = parseIsoDateTime("2004-05-06 07:08:09");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->text(), "2004-05-06 07:08:09");
    EXPECT_EQ(d->year * 10000 + d->month * 100 + d->day, 20040506);
}

} // namespace
