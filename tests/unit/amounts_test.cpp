#include "amounts.h"

#include "commalocale.h"
#include "form.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <optional>
#include <string>

namespace {

struct AmountCase {
    double amount;
    const char* expected;
};

TEST(FormatAmount, GroupsIntegerDigitsByThrees) {
    const AmountCase cases[] = {
        {0, "0.00"},
        {0.004, "0.00"},
        {1.5, "1.50"},
        {999.5, "999.50"},
        {1000, "1 000.00"},
        {100000, "100 000.00"},
        {999999.99, "999 999.99"},
        {1234567.891, "1 234 567.89"},
        {1000000000, "1 000 000 000.00"},
        {-1, "-1.00"},
        {-999.99, "- 999.99"}, // the sign counts as a character (see below)
        {-99.5, "-99.50"},
        {-1234.5, "-1 234.50"},
        // The sign counts as a character, so a six-digit negative amount gets a blank after it.
        {-123456.78, "- 123 456.78"},
        {-1234567, "-1 234 567.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatAmount(c.amount), c.expected) << c.amount;
}

TEST(FormatAmount, UsesAPointWhateverTheLocale) {
    // A process that switched to a comma locale must still print money with a point, and
    // read what people type the same way.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_TRUE(testsupport::switchToCommaLocale()) << "no comma locale could be made";
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    const std::string text = formatAmount(1234.5);
    const std::optional<double> typed = parseTypedAmount("1 234.5");
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(text, "1 234.50");
    EXPECT_EQ(typed, 1234.5);
}

TEST(FormatAmount, HugeAmountsAreWholeAndGrouped) {
    const std::string text = formatAmount(1e20);
    EXPECT_EQ(text, "100 000 000 000 000 000 000.00");
}

struct TypedCase {
    const char* typed;
    std::optional<double> stored;  // nothing: refused
};

TEST(ParseTypedAmount, TakesWhatPeopleTypeAndRefusesTheRest) {
    const TypedCase cases[] = {
        {"850.50", 850.5},
        {"850,50", 850.5},
        {"125 000,75", 125000.75},
        {"125\xA0" "000,75", 125000.75},  // the no-break space of a copied amount
        {"1 234 567.891", 1234567.891},
        {"  -12,5 ", -12.5},
        {"+7", 7},
        {"- 123 456.78", -123456.78},      // as formatAmount prints it
        {"-1 234.50", -1234.5},
        {",5", 0.5},
        {".25", 0.25},
        {"12.", 12},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"1000000000000", 1e12},           // the limit itself
        {"-1 000 000 000 000,00", -1e12},
        {"1000000000000.01", std::nullopt},
        {"1e300", std::nullopt},
        {"1e3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {",", std::nullopt},
        {"1.234,56", std::nullopt},        // two decimal signs
        {"1,234.56", std::nullopt},
        {"1..5", std::nullopt},
        {"12 34", std::nullopt},           // groups after the first are three digits
        {"1234 567", std::nullopt},
        {"1 2345", std::nullopt},
        {"1 234 ,5", std::nullopt},
        {"1,5 0", std::nullopt},
        {"--5", std::nullopt},
        {"+-5", std::nullopt},
        {"5-", std::nullopt},
        {"1'000", std::nullopt},
        {"12\n", std::nullopt},
        {"\xC2\xA0" "5", std::nullopt},
        {"1 OR 1=1", std::nullopt},
    };
    for (const TypedCase& c : cases) EXPECT_EQ(parseTypedAmount(c.typed), c.stored) << "[" << c.typed << "]";
    // A negative zero would print as "-0.00".
    EXPECT_FALSE(std::signbit(*parseTypedAmount("-0,00")));
}

TEST(ParseTypedAmount, ReadsBackWhatFormatAmountPrints) {
    for (double amount : {0.0, 1.5, -999.99, -123456.78, 1234567.89, 999999999999.99})
        EXPECT_EQ(parseTypedAmount(formatAmount(amount)), amount) << formatAmount(amount);
}

TEST(GetFormAmount, MissingAndEmptyTakeTheDefaultAndOnlyAmountsAreTaken) {
    struct Case {
        const char* data;
        int result;
        double value;
    } cases[] = {
        {"Other=1", FormNotFound, -1},
        {"Amount=", FormEmpty, -1},
        {"Amount=%20%A0", FormEmpty, -1},
        {"Amount=850%2C50", FormSuccess, 850.5},
        {"Amount=125+000%2C75", FormSuccess, 125000.75},
        {"Amount=abc", FormBadType, -1},
        {"Amount=1e300", FormBadType, -1},
        {"Amount=2&Amount=x", FormSuccess, 2},  // the first of the name, as every accessor
    };
    for (const auto& c : cases) {
        freeFormEntries();
        ASSERT_EQ(parseUrlEncoded(c.data), 0);
        double value = 99;
        EXPECT_EQ(getFormAmount("Amount", value, -1), c.result) << c.data;
        EXPECT_EQ(value, c.value) << c.data;
    }
    freeFormEntries();
}

TEST(RoundHalfAway, HalvesGoAwayFromZero)
{
    const std::pair<double, double> cases[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-2.4999, -2}, {-25010.75, -25011}, {0, 0}};
    for (const auto& [x, rounded] : cases) EXPECT_EQ(roundHalfAway(x), rounded) << x;
}

} // namespace
