// The benchmark's company generator runs on top of the current schema and demo data, so that
// a table the demo starts filling cannot break the benchmark command unnoticed.
#include "testdb.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Generates the small company (seed 1) into the database; the psql output on failure.
bool generateSmallCompany(testsupport::TestDatabase& db, std::string& output)
{
    const std::string script = std::string(VOR_SOURCE_DIR) + "/bench/generate.sql";
    return testsupport::runPsql(db.name(), "\\set size small\n\\set seed 1\n\\i '" + script + "'\n", output) == 0;
}

TEST(BenchGenerator, SmallCompanyOnTopOfTheDemoData)
{
    testsupport::TestDatabase db;
    if (!testsupport::TestDatabase::available()) GTEST_SKIP() << "no database";
    const std::string demoHolidays = db.query("SELECT count(*) FROM QZ_Holidays");
    const std::string demoUserHolidays = db.query("SELECT count(*) FROM QZ_UserHolidays");

    std::string output;
    ASSERT_TRUE(generateSmallCompany(db, output)) << output;

    EXPECT_EQ(db.query("SELECT count(*) FROM QZ_Users WHERE UserName LIKE 'u0%'"), "20");
    EXPECT_EQ(db.query("SELECT count(*) > 1000 FROM TIME_TimeTable WHERE UserName LIKE 'u0%'"), "t");
    // The demo's own rows stay beside the company's.
    EXPECT_EQ(db.query("SELECT count(*) >= " + demoHolidays + " + 9 FROM QZ_Holidays"), "t");
    EXPECT_EQ(db.query("SELECT count(*) > " + demoUserHolidays + " FROM QZ_UserHolidays"), "t");
    EXPECT_EQ(db.query("SELECT count(*) FROM QZ_UserHolidays WHERE UserName = 'member'"), demoUserHolidays);
}

// Data that already holds high keys and a holiday inside the generated period (as the demo
// does in the year it is loaded): the generator keeps clear of both.
TEST(BenchGenerator, KeepsClearOfKeysAndHolidaysAlreadyThere)
{
    testsupport::TestDatabase db;
    if (!testsupport::TestDatabase::available()) GTEST_SKIP() << "no database";
    db.exec("INSERT INTO QZ_Holidays (HolidayID, HolidayDate, IsHalfHoliday, SE, UK)"
            " VALUES (5000, '2024-12-25', 0, 'Juldagen', 'Christmas Day');"
            "INSERT INTO QZ_UserHolidays (UserHolidayID, UserGroupID, UserName, DateFrom, DateTo, UserText)"
            " VALUES (7000, 0, 'leader', '2024-11-04', '2024-11-08', 'Ledig');");

    std::string output;
    ASSERT_TRUE(generateSmallCompany(db, output)) << output;

    EXPECT_EQ(db.query("SELECT count(*) FROM QZ_Holidays WHERE HolidayDate = '2024-12-25'"), "1");
    EXPECT_EQ(db.query("SELECT count(*) FROM QZ_Holidays WHERE HolidayDate = '2024-12-24'"), "1");
    EXPECT_EQ(db.query("SELECT min(UserHolidayID) > 7000 FROM QZ_UserHolidays WHERE UserName LIKE 'u0%'"), "t");
    EXPECT_EQ(db.query("SELECT UserText FROM QZ_UserHolidays WHERE UserHolidayID = 7000"), "Ledig");
}

} // namespace
