// The fixed-width fields of the payroll file.
#include "money/payroll.h"

#include <gtest/gtest.h>

namespace {

TEST(PadField, FillsOnTheAlignedSideAndKeepsTheFirstCharacters)
{
    const struct {
        const char* text;
        std::size_t width;
        FieldAlign align;
        char fill;
        const char* expected;
    } cases[] = {
        {"42", 10, FieldAlign::Right, '0', "0000000042"},
        {"7", 3, FieldAlign::Right, '0', "007"},
        {"1234", 3, FieldAlign::Right, '0', "123"},  // cut, never rounded or refused
        {"100", 20, FieldAlign::Left, ' ', "100                 "},
        {"Mileage allowance", 6, FieldAlign::Left, ' ', "Mileag"},
        {"", 3, FieldAlign::Left, ' ', "   "},
        {"abc", 3, FieldAlign::Right, '0', "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(padField(c.text, c.width, c.align, c.fill), c.expected) << c.text;
}

TEST(PayrollFields, NumberFieldIsPaddedAndCut)
{
    EXPECT_EQ(numberField(42, 10), "0000000042");
    EXPECT_EQ(numberField(7, 3), "007");
    EXPECT_EQ(numberField(1234, 3), "123");
    EXPECT_EQ(numberField(0, 6), "000000");
}

// Codes are refused, never cut: a cut code names another salary type, article or unit.
TEST(PayrollFields, CodesThatDoNotFitAreRefused)
{
    const struct {
        long value;
        std::size_t width;
        const char* expected;  // nullptr: refused
    } cases[] = {
        {7, 3, "007"},
        {999, 3, "999"},
        {1005, 3, nullptr},
        {-1, 3, nullptr},
        {2147483647, 10, "2147483647"},
        {1234567, 6, nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> field = codeField(c.value, c.width);
        if (c.expected) EXPECT_EQ(field, std::optional<std::string>(c.expected)) << c.value;
        else EXPECT_EQ(field, std::nullopt) << c.value;
    }
}

TEST(PayrollFields, ShortLayoutResultUnitHoldsOnlyDigits)
{
    const struct {
        const char* unit;
        const char* expected;  // nullptr: refused
    } cases[] = {
        {"100", "000100"}, {"", "000000"}, {"123456", "123456"},
        {"GBG1", nullptr}, {"1A", nullptr}, {"1234567", nullptr}, {" 12", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> field = resultUnitField(c.unit, 6);
        if (c.expected) EXPECT_EQ(field, std::optional<std::string>(c.expected)) << c.unit;
        else EXPECT_EQ(field, std::nullopt) << c.unit;
    }
}

TEST(PayrollFields, AmountIsABlankAndNineWithoutThePoint)
{
    const struct {
        double amount;
        const char* expected;  // nullptr: does not fit
    } cases[] = {
        {1.5, " 000000150"},        // 90 minutes
        {0, "0000000000"},          // exactly 0
        {-2, " 00000-200"},
        {18.5, " 000001850"},
        {9999999.99, " 999999999"},  // nine digits fit
        {10000000, nullptr},         // ten digits would be cut
        {-1000000, nullptr},         // nine digits and the sign
    };
    for (const auto& c : cases) {
        const std::optional<std::string> field = amountField(c.amount);
        if (c.expected) EXPECT_EQ(field, std::optional<std::string>(c.expected)) << c.amount;
        else EXPECT_EQ(field, std::nullopt) << c.amount;
    }
}

TEST(PayrollFields, DateIsSixDigitsTwice)
{
    EXPECT_EQ(dateField("2003-04-15"), "030415030415");
    EXPECT_EQ(dateField(""), "000000000000");
}

TEST(PayrollFields, StripCharRemovesEveryOccurrence)
{
    std::string text = "\"a\"b'\"";
    EXPECT_EQ(stripChar(text, '"'), "ab'");
    EXPECT_EQ(text, "ab'");
}

} // namespace
