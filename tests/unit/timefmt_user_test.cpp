// Durations in the signed-in user's time format.
#include "time/timefmt_user.h"

#include "request/login.h"

#include <gtest/gtest.h>

namespace {

TEST(UserTimeFormat, DurationsFollowTheUsersTimeFormat)
{
    struct Case {
        int timeFormat;
        int minutes;
        const char* expected;
    };
    const Case cases[] = {
        {0, 450, "7.50"}, {0, 20, "0.33"}, {0, -30, "-0.50"},
        {1, 450, "7:30"}, {1, -30, "-0:30"}, {2, 65, "1:05"},
    };
    const UserContext saved = currentUser;
    for (const Case& c : cases) {
        currentUser.TimeFormat = c.timeFormat;
        EXPECT_EQ(formatUserMinutes(c.minutes), c.expected) << c.timeFormat << " " << c.minutes;
        StringPage page;
        printUserMinutes(c.minutes, page);
        EXPECT_EQ(page.text, c.expected);
    }
    currentUser = saved;
}

} // namespace
