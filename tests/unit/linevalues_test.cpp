#include "money/linevalues.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A base of two activities under one project, with its summary as the line editor stores it:
// net 1 063.13, VAT 25 % 265.78, rounding 0.09, to pay 1 329.00.
TEST(LineValues, EachLineShowsWhatItIsWorth)
{
    const struct {
        LineMoney line;
        std::optional<Ore> shown;
    } cases[] = {
        {{1, 0, 0}, std::nullopt},          // project heading
        {{2, 0, 0}, std::nullopt},          // activity heading
        {{4, 1.5, 333.33}, 50000},          // 499.995 -> 500.00: halves away from zero, exactly
        {{4, 0.25, 100.1}, 2503},           // 25.025 -> 25.03
        {{8, 0, 0}, 52503},                 // activity subtotal
        {{2, 0, 0}, std::nullopt},
        {{5, 3, 179.1}, 53730},             // material
        {{6, 1, -0.2}, -20},                // a fixed-price credit
        {{8, 0, 0}, 53710},
        {{9, 0, 0}, 106213},                // project subtotal: both activities
        {{15, 0, 0}, std::nullopt},         // material heading
        {{6, 1, 1.0}, 100},
        {{10, 0, 0}, 106313},               // total: the net of every valued line
        {{11, 1, 265.78}, 26578},           // VAT as stored
        {{12, 1, 0.09}, 9},                 // rounding as stored
        {{13, 1, 1329}, 132900},            // to pay as stored
    };
    std::vector<LineMoney> lines;
    for (const auto& c : cases) lines.push_back(c.line);
    const std::vector<std::optional<Ore>> shown = shownLineValues(lines);
    ASSERT_EQ(shown.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(shown[i], cases[i].shown) << "line " << i;
}

TEST(LineValues, KindsOfLines)
{
    for (int type = 0; type <= 16; ++type) {
        EXPECT_EQ(isValuedLineType(type), type >= 4 && type <= 6) << type;
        EXPECT_EQ(isSummaryLineType(type), type >= 10 && type <= 14) << type;
    }
    EXPECT_TRUE(shownLineValues({}).empty());
}

} // namespace
