#include "money.h"

#include <gtest/gtest.h>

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

} // namespace
