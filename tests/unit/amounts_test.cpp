#include "money/amounts.h"

#include "commalocale.h"
#include "form.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <cmath>
#include <cstdint>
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

// The bytes of a typed case: "\t", "\n" and "\xHH" stand for their byte.
std::string unescapeCase(const std::string& text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            bytes += text[i];
        } else if (text[i + 1] == 't') {
            bytes += '\t';
            ++i;
        } else if (text[i + 1] == 'n') {
            bytes += '\n';
            ++i;
        } else if (text[i + 1] == 'x' && i + 3 < text.size()) {
            bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// The table that the line editor's script reads too (money_script_test.js): what a person
// types is stored as the same number, or refused, on both sides.
TEST(ParseTypedAmount, TakesWhatPeopleTypeAndRefusesTheRest) {
    std::ifstream file(VOR_SOURCE_DIR "/tests/data/typed_amounts.tsv");
    ASSERT_TRUE(file) << "tests/data/typed_amounts.tsv";
    int checked = 0;
    for (std::string row; std::getline(file, row);) {
        if (row.empty() || row[0] == '#') continue;
        const std::size_t close = row.rfind("]\t");
        ASSERT_TRUE(row[0] == '[' && close != std::string::npos) << row;
        const std::string typed = unescapeCase(row.substr(1, close - 1));
        const std::string stored = row.substr(close + 2);
        const std::optional<double> expected =
            stored == "refused" ? std::nullopt : std::optional<double>(std::strtod(stored.c_str(), nullptr));
        EXPECT_EQ(parseTypedAmount(typed), expected) << row;
        ++checked;
    }
    EXPECT_GE(checked, 40);
    // A negative zero would print as "-0.00".
    EXPECT_FALSE(std::signbit(*parseTypedAmount("-0,00")));
}

TEST(ParseTypedAmount, ReadsBackWhatFormatAmountPrints) {
    for (double amount : {0.0, 1.5, -999.99, -123456.78, 1234567.89, 999999999999.99})
        EXPECT_EQ(parseTypedAmount(formatAmount(amount)), amount) << formatAmount(amount);
}

TEST(ParseStrictInt, TakesOnlyAnOptionalMinusAndDigits) {
    struct Case {
        const char* text;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"-0", 0},
        {"007", 7},  // leading zeros are digits like any other
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},  // beyond int
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+5", std::nullopt},
        {"-", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1 000", std::nullopt},
        {"12abc", std::nullopt},
        {"1.0", std::nullopt},
        {"1,0", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseStrictInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ParseStrictInt, AWiderTypeTakesWhatIntCannot) {
    EXPECT_EQ(parseStrictInt<std::int64_t>("9000000000"), std::int64_t{9000000000});
    EXPECT_EQ(parseStrictInt<std::int64_t>("9223372036854775808"), std::nullopt);
    EXPECT_EQ(parseStrictInt<std::int64_t>("9000000000x"), std::nullopt);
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
