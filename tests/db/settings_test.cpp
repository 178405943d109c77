// The settings table: reading and writing one value by name.
#include "records/settings.h"

#include "page_services_db.h"

#include <string>

namespace {

class Settings : public PageServicesDb {
protected:
    void SetUp() override
    {
        PageServicesDb::SetUp();
        if (!IsSkipped()) keepTables({"QZ_Settings"});
    }
};

TEST_F(Settings, GetSettingReadsTheValueCutToTheWidth)
{
    db_.exec("DELETE FROM QZ_Settings WHERE SettingName IN ('T_Null', 'T_Long', 'O''Name');"
             "INSERT INTO QZ_Settings VALUES ('T_Null', NULL), ('T_Long', 'abcdef'), ('O''Name', 'quoted');");
    struct Case {
        const char* name;
        std::size_t width;
        const char* expected;
    };
    const Case cases[] = {
        {"MinuteInterval", kSettingValueWidth, "15"},
        {"NoSuchName", kSettingValueWidth, ""},
        {"T_Null", kSettingValueWidth, ""},
        {"T_Long", 4, "abc"},
        {"T_Long", 7, "abcdef"},
        {"T_Long", 0, "abcdef"},
        {"T_Long", 1, ""},
        {"O'Name", kSettingValueWidth, "quoted"},
        {"x' OR SettingName = 'MinuteInterval", kSettingValueWidth, ""},
    };
    for (const Case& c : cases) {
        std::string value = "left over";
        getSetting(c.name, value, c.width);
        EXPECT_EQ(value, c.expected) << c.name << " width " << c.width;
    }
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(Settings, GetSettingIntReadsLikeAtoi)
{
    db_.exec("DELETE FROM QZ_Settings WHERE SettingName LIKE 'T_Int%';"
             "INSERT INTO QZ_Settings VALUES ('T_Int1', '7'), ('T_Int2', ' -3x'), ('T_Int3', ''), ('T_Int4', 'x9'),"
             " ('T_Int5', '99999999999');");
    struct Case {
        const char* name;
        int expected;
    };
    const Case cases[] = {{"T_Int1", 7}, {"T_Int2", -3}, {"T_Int3", 0}, {"T_Int4", 0}, {"T_Int5", 2147483647},
                          {"T_Missing", 0}};
    for (const Case& c : cases) EXPECT_EQ(getSettingInt(c.name), c.expected) << c.name;
}

TEST_F(Settings, GetSettingIntsReadsEachNameInTheGivenOrder)
{
    db_.exec("DELETE FROM QZ_Settings WHERE SettingName LIKE 'T_Int%';"
             "INSERT INTO QZ_Settings VALUES ('T_Int1', '7'), ('T_Int2', ' -3x'), ('T_Int3', NULL), ('O''Int', '5');");
    EXPECT_EQ(getSettingInts({"T_Int2", "T_Missing", "T_Int1", "T_Int3", "O'Int", "T_Int1"}),
              (std::vector<int>{-3, 0, 7, 0, 5, 7}));
    EXPECT_EQ(getSettingInts({"x' OR 1=1 --"}), std::vector<int>{0});
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(Settings, SetSettingUpdatesAnExistingRowAndNeverInserts)
{
    EXPECT_EQ(setSetting("FirstWeekDay", "0"), 0);
    std::string value;
    getSetting("FirstWeekDay", value, kSettingValueWidth);
    EXPECT_EQ(value, "0");

    // Apostrophes in the value are stored as typed.
    EXPECT_EQ(setSetting("SalaryExportFileName", "it's.txt"), 0);
    EXPECT_EQ(db_.query("SELECT SettingValue FROM QZ_Settings WHERE SettingName = 'SalaryExportFileName'"), "it's.txt");

    const std::string before = db_.query("SELECT count(*) FROM QZ_Settings");
    EXPECT_EQ(setSetting("NoSuchName", "1"), 0);
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_Settings"), before);
    EXPECT_EQ(db_.query("SELECT count(*) FROM QZ_Settings WHERE SettingName = 'NoSuchName'"), "0");
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(Settings, SetSettingReportsAndLogsAFailedStatement)
{
    // The column holds 255 characters: the database refuses a longer value.
    const std::string tooLong(300, 'v');
    EXPECT_EQ(setSetting("MinuteInterval", tooLong), 1);
    EXPECT_EQ(db_.query("SELECT SettingValue FROM QZ_Settings WHERE SettingName = 'MinuteInterval'"), "15");
    const std::string log = sqlLog();
    EXPECT_NE(log.find("UPDATE QZ_Settings SET SettingValue = '" + tooLong + "' WHERE SettingName='MinuteInterval'"),
              std::string::npos)
        << log;
}

} // namespace
