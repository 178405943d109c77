// Week numbers that follow the stored week settings.
#include "time/timefmt_user.h"

#include "records/settings.h"
#include "time/timefmt.h"

#include "page_services_db.h"

namespace {

class WeekSettingsFromTable : public PageServicesDb {
protected:
    void SetUp() override
    {
        PageServicesDb::SetUp();
        if (!IsSkipped()) keepTables({"QZ_Settings"});
    }
};

TEST_F(WeekSettingsFromTable, WeekNumbersFollowTheStoredSettings)
{
    struct Case {
        const char* firstWeekDay;
        const char* minimalDays;
        const char* date;
        int week;
        const char* weekOneStart;  // of the date's calendar year
    };
    const Case cases[] = {
        {"1", "4", "2005-01-01", 53, "2005-01-03"},
        {"1", "4", "2004-01-01", 1, "2003-12-29"},
        {"0", "1", "2005-01-01", 1, "2004-12-26"},
        {"6", "7", "2005-01-01", 1, "2005-01-01"},
        {"1", "7", "2004-01-01", 52, "2004-01-05"},
        // An empty setting counts as 0: Sunday weeks, and minimal days held at 1.
        {"", "", "2005-01-01", 1, "2004-12-26"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(setSetting("FirstWeekDay", c.firstWeekDay), 0);
        ASSERT_EQ(setSetting("MinimalDaysInWeek1", c.minimalDays), 0);
        const std::int64_t seconds = *dateToLocalSeconds(c.date);
        const WeekSettings week = getWeekSettings();
        EXPECT_EQ(weekNumber(seconds), c.week) << c.firstWeekDay << "/" << c.minimalDays << " " << c.date;
        EXPECT_EQ(weekNumber(seconds, week), c.week);
        EXPECT_EQ(formatIsoDate(weekStartSeconds(std::stoi(std::string(c.date).substr(0, 4)), 1)), c.weekOneStart)
            << c.firstWeekDay << "/" << c.minimalDays;
    }
}

} // namespace
