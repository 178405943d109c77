// The project state filter shared by the project option list and the project loaders.
#include "request/options.h"

#include <gtest/gtest.h>

namespace {

TEST(StateFilter, WritesTheConditionOfEachCodeAndNothingForOthers)
{
    struct Case {
        int code;
        const char* expected;
    };
    const Case cases[] = {
        {1, "AND a.State = 0"},
        {2, "AND a.State > 0"},
        {3, "AND ( a.State = 1 OR a.State = 2 )"},
        {4, "AND a.State <> 1 AND a.State <> 2"},
        {5, "AND a.State = 3"},
        {6, "AND a.State < 3"},
        {0, ""},
        {7, ""},
        {-1, ""},
    };
    for (const Case& c : cases) {
        const SqlBuilder filter = buildStateFilter(c.code);
        EXPECT_EQ(filter.str(), c.expected) << c.code;
        EXPECT_TRUE(filter.valid());
    }
}

} // namespace
