// The one rule for booking accounts and result units: what the accounting export can write.
#include "money/accounts.h"

#include <gtest/gtest.h>

namespace {

TEST(Accounts, AnAccountIsDigitsOnly)
{
    const struct {
        const char* account;
        bool booking;
    } cases[] = {
        {"3041", true}, {"1510", true}, {"0", true}, {"", false}, {"30A1", false}, {"3041 ", false},
        {" 3041", false}, {"3041 A", false}, {"-3041", false}, {"30.41", false}, {"\xB3" "041", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isBookingAccount(c.account), c.booking) << "[" << c.account << "]";
}

TEST(Accounts, TypedAccountsLoseTheBlanksAroundThem)
{
    EXPECT_EQ(trimmedAccount("3041 "), "3041");
    EXPECT_EQ(trimmedAccount(" \t3041\xA0"), "3041");
    EXPECT_EQ(trimmedAccount("30 41"), "30 41");
    EXPECT_EQ(trimmedAccount("   "), "");
}

TEST(Accounts, AResultUnitIsWrittenWholeAndAsStored)
{
    const struct {
        const char* unit;
        bool exportable;
    } cases[] = {
        {"100", true},      {"", true},           {" ", true},        {"Stockhlm", true}, {"G\xF6teborg", true},
        {"M\xE4larn", true}, {"Ab\"c", false},    {"A\\B", false},    {"A\tB", false},    {"123456789", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isExportableResultUnit(c.unit), c.exportable) << "[" << c.unit << "]";
}

} // namespace
