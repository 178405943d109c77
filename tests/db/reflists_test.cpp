// The reference lists against the real database: holidays, user and group holidays, time
// dimensions, time types and languages, with their filters and orders.
#include "records/reflists.h"

#include "signed_in_db.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

std::string isoDate(const std::tm& tm)
{
    char buf[11];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

template <class List, class Field>
std::vector<decltype(std::declval<Field>()(std::declval<const typename List::value_type&>()))> pick(
    const List& list, Field field)
{
    std::vector<decltype(field(list.front()))> out;
    for (const auto& row : list) out.push_back(field(row));
    return out;
}

// Public holidays of 2031 and 2032, and holidays of the company, of groups 3 and 4 and of
// two users around January 2025. rl_anna belongs to group 3.
class ReferenceLists : public SignedInDatabase {
protected:
    void SetUp() override
    {
        SignedInDatabase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        removeFixture();
        // The lists hold the fixture alone, without the demo's holidays.
        exec("DELETE FROM QZ_Holidays; DELETE FROM QZ_UserHolidays;"
             "INSERT INTO QZ_Users (UserName, User_Role, Active_Status, UserGroupID) VALUES ('rl_anna', 3, 1, 3);"
             "INSERT INTO QZ_Holidays (HolidayID, HolidayDate, IsHalfHoliday, SE, UK) VALUES"
             " (901, '2031-01-01', 0, 'Nyarsdagen', 'New Year''s Day'),"
             " (902, '2031-12-24', 1, 'Julafton', 'Christmas Eve'),"
             " (903, '2032-01-01', 0, 'Nyarsdagen', 'New Year''s Day');"
             "INSERT INTO QZ_UserHolidays (UserHolidayID, UserGroupID, UserName, DateFrom, DateTo, UserText) VALUES"
             " (901, -1, 'X', '2025-01-10', '2025-01-10', 'Company day'),"
             " (902, 3, 'X', '2024-12-20', '2025-01-05', 'Group 3 winter'),"
             " (903, 4, 'X', '2025-01-15', '2025-01-16', 'Group 4 days'),"
             " (904, 3, 'rl_anna', '2025-01-20', '2025-01-21', 'Anna away'),"
             " (905, 3, 'rl_bo', '2025-01-22', '2025-01-22', 'Bo away'),"
             " (906, -1, 'X', '2025-03-01', '2025-03-01', 'Company spring');"
             "INSERT INTO QZ_TimeTypes (TimeTypeID, OrderBy, TypeNumber, SE, UK, IsDebitable, OnSalary, IsEditable)"
             " VALUES (9, 9, 0, 'Fast', 'Fixed', 0, 0, 0);"
             "INSERT INTO VOR_Languages (LanguageID, SE, UK, Language, Is_Default, Is_Active) VALUES"
             " ('DE', 'Tyska', 'German', 'Deutsch', 0, 0);");
    }

    void TearDown() override
    {
        if (!IsSkipped()) removeFixture();
        SignedInDatabase::TearDown();
    }

    void removeFixture()
    {
        exec("DELETE FROM QZ_Users WHERE UserName = 'rl_anna';"
             "DELETE FROM QZ_Holidays WHERE HolidayID BETWEEN 901 AND 903;"
             "DELETE FROM QZ_UserHolidays WHERE UserHolidayID BETWEEN 901 AND 906;"
             "DELETE FROM QZ_TimeTypes WHERE TimeTypeID = 9;"
             "DELETE FROM VOR_Languages WHERE LanguageID = 'DE';");
    }
};

TEST_F(ReferenceLists, HolidaysWithinTheDatesInTheLanguageAskedFor)
{
    HolidayList all = getHolidays("UK", "", "");
    EXPECT_EQ(all.size(), 3u);

    HolidayList year = getHolidays("SE", "2031-01-01", "2031-12-31");
    ASSERT_EQ(year.size(), 2u);
    const Holiday* eve = year[0].HolidayID == 902 ? &year[0] : &year[1];
    EXPECT_EQ(eve->Name, "Julafton");
    EXPECT_EQ(eve->IsHalfHoliday, 1);
    EXPECT_EQ(isoDate(eve->HolidayDate), "2031-12-24");

    // A name column that is no language code is never used as one.
    HolidayList odd = getHolidays("UK, HolidayID", "2031-12-24", "2031-12-24");
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].Name, "Christmas Eve");

    EXPECT_TRUE(getHolidays("UK", "2031-13-01", "").empty());
    freeHolidays(all);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(ReferenceLists, UserHolidaysOfCompanyGroupAndUser)
{
    struct Case {
        const char* what;
        int group;
        const char* user;
        const char* from;
        const char* to;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"a group: the company's and the group's", 3, "", "2025-01-01", "2025-01-31", {902, 901}},
        {"a user without a group: also his group's", -1, "rl_anna", "2025-01-01", "2025-01-31", {902, 901, 904}},
        {"a user with another group given", 4, "rl_anna", "2025-01-01", "2025-01-31", {901, 903, 904}},
        {"the user name X adds nothing", -1, "X", "2025-01-01", "2025-01-31", {901}},
        {"without dates every company holiday", -1, "", "", "", {901, 906}},
        {"overlap, not containment", 3, "", "2025-01-05", "2025-01-09", {902}},
        {"a quoted user name", -1, "rl_anna' OR 'a' = 'a", "2025-01-01", "2025-01-31", {901}},
        {"a date that is no day", 3, "", "2025-01-01", "2025-01-32", {}},
    };
    for (const Case& c : cases) {
        UserHolidayList list = getUserHolidays(c.group, c.user, c.from, c.to);
        EXPECT_EQ(pick(list, [](const UserHoliday& h) { return h.UserHolidayID; }), c.expected) << c.what;
    }
    UserHolidayList one = getUserHolidays(3, "", "2024-12-31", "2024-12-31");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].UserName, "X");
    EXPECT_EQ(one[0].UserGroupID, 3);
    EXPECT_EQ(one[0].UserText, "Group 3 winter");
    EXPECT_EQ(isoDate(one[0].DateFrom), "2024-12-20");
    EXPECT_EQ(isoDate(one[0].DateTo), "2025-01-05");
    freeUserHolidays(one);
    EXPECT_TRUE(one.empty());
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(ReferenceLists, TimeDimensionsByOrderInTheUsersLanguage)
{
    TimeDimensionList all = getTimeDimensions(-1);
    ASSERT_EQ(all.size(), 17u);
    EXPECT_EQ(pick(all, [](const TimeDimension& d) { return d.OrderBy; }),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));

    TimeDimensionList one = getTimeDimensions(11);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].DimensionID, 11);
    EXPECT_EQ(one[0].DimensionType, 4);
    EXPECT_EQ(one[0].TinyName, "R%P");
    EXPECT_EQ(one[0].ShortName, "Registered % of planned");
    EXPECT_EQ(one[0].LongName, "Registered time as percent of planned time");
    EXPECT_EQ(one[0].CalcID1, 4);
    EXPECT_EQ(one[0].CalcID2, 2);

    currentUser.Language = "SE";
    EXPECT_EQ(getTimeDimensions(1).at(0).ShortName, "Arbetstid");
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(ReferenceLists, TimeTypesFilteredAndByTypeNumber)
{
    struct Case {
        int id, editable, salary;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {-1, -1, -1, {9, 1, 2, 3}},
        {-1, -1, 1, {1, 2, 3}},
        {-1, 0, -1, {9}},
        {2, -1, -1, {2}},
        {-1, -1, 0, {9}},
    };
    for (const Case& c : cases) {
        TimeTypeList list = getTimeTypes(c.id, c.editable, c.salary);
        EXPECT_EQ(pick(list, [](const TimeType& t) { return t.TimeTypeID; }), c.expected)
            << c.id << " " << c.editable << " " << c.salary;
    }
    TimeTypeList overtime = getTimeTypes(2, -1, -1);
    ASSERT_EQ(overtime.size(), 1u);
    EXPECT_EQ(overtime[0].Name, "Overtime");
    EXPECT_EQ(overtime[0].CostPercent, 50);
    EXPECT_EQ(overtime[0].PricePercent, 50);
    EXPECT_EQ(overtime[0].IsDebitable, 1);
    EXPECT_EQ(overtime[0].OnSalary, 1);
    freeTimeTypes(overtime);
    EXPECT_TRUE(overtime.empty());
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(ReferenceLists, LanguagesSortedByTheirNamesInTheColumnAskedFor)
{
    StringPage page;
    auto ids = [](const LanguageList& l) { return pick(l, [](const LanguageEntry& e) { return e.LanguageID; }); };
    // Engelska, Svenska, Tyska.
    LanguageList all = getLanguages("SE", 0, page);
    EXPECT_EQ(ids(all), (std::vector<std::string>{"UK", "SE", "DE"}));
    EXPECT_EQ(all.at(2).Name, "Tyska");
    EXPECT_TRUE(all.at(2).Text.empty());
    // English, Swedish; the inactive German is left out.
    EXPECT_EQ(ids(getLanguages("UK", 1, page)), (std::vector<std::string>{"UK", "SE"}));
    // Deutsch, English, Svenska: the column Language when no code is given or known.
    EXPECT_EQ(ids(getLanguages("", 0, page)), (std::vector<std::string>{"DE", "UK", "SE"}));
    EXPECT_EQ(ids(getLanguages("UK; DROP TABLE VOR_Languages", 0, page)),
              (std::vector<std::string>{"DE", "UK", "SE"}));
    EXPECT_EQ(page.text, "");
    freeLanguages(all);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(sqlLog(), "");
}

TEST_F(ReferenceLists, FailedLanguageStatementIsLoggedAndShown)
{
    exec("ALTER TABLE VOR_Languages RENAME COLUMN Is_Active TO Is_Active_Gone;");
    StringPage page;
    LanguageList list = getLanguages("UK", 1, page);
    exec("ALTER TABLE VOR_Languages RENAME COLUMN Is_Active_Gone TO Is_Active;");
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(page.text, "Error in getLanguages()");
    EXPECT_NE(sqlLog().find("Is_Active = 1"), std::string::npos) << sqlLog();
}

} // namespace
