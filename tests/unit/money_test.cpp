#include "money/money.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct LineCase {
    double amount;
    double price;
    Ore expected;
};

TEST(Money, LineAmountIsRoundedOnceToWholeOreHalvesAwayFromZero) {
    const LineCase cases[] = {
        {1.25, 850.50, 106313},    // 1063.125 -> 1063.13
        {0.33, 850.50, 28067},     // 280.665 -> 280.67
        {0.25, 975.50, 24388},     // 243.875 -> 243.88
        {-1.25, 850.50, -106313},  // credit lines round the same way, away from zero
        {1.5, 0.01, 2},            // 0.015 -> 0.02
        {1.4999, 1, 150},          // 1.4999 -> 1.50
        {1.0001, 0.005, 1},        // 0.0050005 -> 0.01
        {2, 1024.10, 204820},
        {0, 850.50, 0},
        {1000000, 12345.6789, 1234567890000},
    };
    for (const auto& c : cases) EXPECT_EQ(lineAmountOre(c.amount, c.price), c.expected) << c.amount << " x " << c.price;
}

TEST(Money, VatIsExactAtTheDecimalHalf) {
    // 1024.10 at 25 % is 256.025: a double product rounds 25602.4999... down, the rule up.
    EXPECT_EQ(vatOre(102410, 25), 25603);
    EXPECT_EQ(vatOre(58, 25), 15);           // 0.145 -> 0.15
    EXPECT_EQ(vatOre(212626, 25), 53157);    // 531.565 -> 531.57
    EXPECT_EQ(vatOre(10000, 12.5), 1250);
    EXPECT_EQ(vatOre(-102410, 25), -25603);
    EXPECT_EQ(vatOre(102410, 0), 0);
}

TEST(Money, KronorRoundingAndText) {
    EXPECT_EQ(roundToKronor(265783), 265800);
    EXPECT_EQ(roundToKronor(265749), 265700);
    EXPECT_EQ(roundToKronor(265750), 265800);
    EXPECT_EQ(roundToKronor(-265750), -265800);
    EXPECT_EQ(formatOre(106313), "1063.13");
    EXPECT_EQ(formatOre(-19), "-0.19");
    EXPECT_EQ(formatOre(-5), "-0.05");
    EXPECT_EQ(formatOre(0), "0.00");
    EXPECT_EQ(toOre(1024.1), 102410);
    EXPECT_EQ(toOre(-0.29), -29);
    EXPECT_DOUBLE_EQ(oreToDouble(102410), 1024.10);
}

std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

// The table that the line editor's script is tested on too (money_script_test.js): both
// sides must count every case to the same öre. Factors are read as the doubles a money column
// holds.
TEST(Money, TheSharedTableOfCases) {
    std::ifstream file(VOR_SOURCE_DIR "/tests/data/money_cases.tsv");
    ASSERT_TRUE(file) << "tests/data/money_cases.tsv";
    int checked = 0;
    for (std::string row; std::getline(file, row);) {
        if (row.empty() || row[0] == '#') continue;
        const std::vector<std::string> f = splitAt(row, '\t');
        const auto d = [](const std::string& s) { return std::strtod(s.c_str(), nullptr); };
        const auto ore = [](const std::string& s) { return static_cast<Ore>(std::stoll(s)); };
        SCOPED_TRACE(row);
        ++checked;
        if (f[0] == "line") EXPECT_EQ(lineAmountOre(d(f[1]), d(f[2])), ore(f[3]));
        else if (f[0] == "vat") EXPECT_EQ(vatOre(ore(f[1]), d(f[2])), ore(f[3]));
        else if (f[0] == "kronor") EXPECT_EQ(roundToKronor(ore(f[1])), ore(f[2]));
        else if (f[0] == "fits") EXPECT_EQ(lineAmountFits(d(f[1]), d(f[2])), f[3] == "1");
        else if (f[0] == "invoice") {
            std::vector<std::pair<double, double>> lines;
            for (const std::string& line : splitAt(f[1], ' ')) {
                const std::vector<std::string> factors = splitAt(line, 'x');
                lines.emplace_back(d(factors[0]), d(factors[1]));
            }
            const InvoiceSums s = invoiceSumsOre(lines, d(f[2]), f[4] == "1", f[3] == "1");
            EXPECT_EQ(s.net, ore(f[5]));
            EXPECT_EQ(s.vat, ore(f[6]));
            EXPECT_EQ(s.rounding, ore(f[7]));
            EXPECT_EQ(s.receivable, ore(f[8]));
        } else ADD_FAILURE() << "unknown case kind";
    }
    EXPECT_GE(checked, 10);
}

} // namespace
