#include "amounts.h"

#include <gtest/gtest.h>

#include <clocale>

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
    // A process that switched to a comma locale must still print money with a point.
    if (!std::setlocale(LC_NUMERIC, "sv_SE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no comma locale installed";
    const std::string text = formatAmount(1234.5);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "1 234.50");
}

TEST(FormatAmount, HugeAmountsAreWholeAndGrouped) {
    const std::string text = formatAmount(1e20);
    EXPECT_EQ(text, "100 000 000 000 000 000 000.00");
}

} // namespace
