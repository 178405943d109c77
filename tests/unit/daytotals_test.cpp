// The derived slots of time per day.
#include "time/daytotals.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(PercentOf, TruncatesTowardZeroAndGives999ForNothing)
{
    struct Case {
        int a, b, expected;
    };
    const Case cases[] = {
        {2, 3, 66},     {-2, 3, -66},   {300, 240, 125}, {300, 480, 62},
        {5, 0, 999},    {-5, 0, 999},   {0, 0, 0},       {0, 7, 0},
        // A sum too large for a * 100 in 32 bits still gives its percentage.
        {INT_MAX, INT_MAX, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(percentOf(c.a, c.b), c.expected) << c.a << " of " << c.b;
}

TEST(CompleteDayTotals, FillsTheDerivedSlotsFromTheFourMeasures)
{
    DayTotals d;
    d.slots[kSlotWorking] = 480;
    d.slots[kSlotPlanned] = 240;
    d.slots[kSlotRegistered] = 300;
    completeDayTotals(d);
    EXPECT_EQ(d.slots[kSlotWorkMinusPlanned], 240);
    EXPECT_EQ(d.slots[kSlotWorkMinusRegistered], 180);
    EXPECT_EQ(d.slots[kSlotPlannedMinusRegistered], -60);
    EXPECT_EQ(d.slots[kSlotPlannedPercentOfWork], 50);
    EXPECT_EQ(d.slots[kSlotRegisteredPercentOfPlanned], 125);
    EXPECT_EQ(d.slots[kSlotRegisteredPercentOfWork], 62);
    EXPECT_EQ(d.slots[kSlotRegisteredMinusWork], -180);
    EXPECT_EQ(d.slots[kSlotDebitablePercentOfRegistered], 0);
    EXPECT_EQ(d.slots[0], 0);
}

// A slot keeps its value when every measure but its own is zeroed, and changes when one of
// its own is: what a report reads for the slots it shows is enough, and not more than needed.
TEST(CompleteDayTotals, EachSlotNeedsExactlyItsMeasures)
{
    constexpr int kMeasures[] = {kDayWorking, kDayPlanned, kDayRegistered, kDayDebitable};
    constexpr int kSlots[] = {kSlotWorking, kSlotPlanned, kSlotRegistered, kSlotDebitable};
    auto complete = [&](int kept, int zeroed) {
        DayTotals d;
        const int values[] = {480, 240, 300, 120};
        for (int m = 0; m < 4; ++m)
            if ((kept & kMeasures[m]) && !(zeroed & kMeasures[m])) d.slots[kSlots[m]] = values[m];
        completeDayTotals(d);
        return d.slots;
    };
    const int all = kDayWorking | kDayPlanned | kDayRegistered | kDayDebitable;
    EXPECT_EQ(measuresOfSlot(0), 0);
    for (int slot = 1; slot < kDayTotalsSlots; ++slot) {
        const int own = measuresOfSlot(slot);
        EXPECT_NE(own, 0) << slot;
        EXPECT_EQ(complete(own, 0)[slot], complete(all, 0)[slot]) << slot;
        for (int m : kMeasures) {
            if ((own & m) == 0) continue;
            EXPECT_NE(complete(all, m)[slot], complete(all, 0)[slot]) << slot << " without " << m;
        }
    }
    EXPECT_EQ(measuresOfSlot(-1), 0);
    EXPECT_EQ(measuresOfSlot(kDayTotalsSlots), 0);
}

} // namespace
