#include "request/login.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string frames()
{
    return frameSet + "|" + targetMain + "|" + targetUpper + "|" + targetNav + "|" + frameMain + "|" + frameUpper +
           "|" + helpPage;
}

std::string flags(const BrowserInfo& b)
{
    return std::to_string(b.isWindows) + std::to_string(b.isWinNT) + std::to_string(b.isMac) +
           std::to_string(b.isLinux) + std::to_string(b.isIE) + std::to_string(b.isIE5) +
           std::to_string(b.isNetscape) + std::to_string(b.isNetscape6);
}

} // namespace

TEST(FrameNames, OnlyQzExactlyGivesTheQzColumn)
{
    const std::string qz = "QZ|main|uppe2|nav||uppe.|QZ_Invoice";
    struct Case {
        std::string posted;
        std::string expected;
    };
    const Case cases[] = {
        {"", qz},
        {"QZ", qz},
        {"SA", "SA|Page4|uppe2|Page3|Set3.|parent.Set2.|TIME_Invoice"},
        {"qz", "qz|Page4|uppe2|Page3|Set3.|parent.Set2.|TIME_Invoice"},
        {"Q_9", "Q_9|Page4|uppe2|Page3|Set3.|parent.Set2.|TIME_Invoice"},
        {std::string(14, 'F'), std::string(14, 'F') + "|Page4|uppe2|Page3|Set3.|parent.Set2.|TIME_Invoice"},
        {std::string(15, 'F'), qz},
        {"S A", qz},
        {"SA'", qz},
        {"SA\"><script>", qz},
        {"top.SA", qz},
    };
    for (const Case& c : cases) {
        setFrameNames(c.posted);
        EXPECT_EQ(frames(), c.expected) << c.posted;
    }
}

TEST(BrowserFlags, CaseSensitiveSubstringTests)
{
    struct Case {
        const char* userAgent;
        const char* flags;  // Windows WinNT Mac Linux IE IE5 Netscape Netscape6
    };
    const Case cases[] = {
        {"Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 5.0)", "11001100"},
        {"Mozilla/4.0 (compatible; MSIE 6.0; Windows 98)", "10001000"},
        // "5." anywhere after "MSIE" counts, as in "NT 5.1".
        {"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)", "11001100"},
        // "NT" only counts after "Win".
        {"NT thing; Windows 95", "10000010"},
        {"Mozilla/5.0 (Macintosh; PPC) Netscape6/6.2", "00100011"},
        {"Mozilla/5.0 (X11; Linux x86_64) Firefox/115.0", "00010010"},
        {"mozilla (windows nt; msie 5.5)", "00000010"},
        {"", "00000010"},
    };
    for (const Case& c : cases) EXPECT_EQ(flags(browserFromUserAgent(c.userAgent)), c.flags) << c.userAgent;
}

TEST(UserRecord, DefaultsBeforeTheRead)
{
    UserContext u;
    EXPECT_EQ(u.User_Role, 3);
    EXPECT_EQ(u.Active_Status, 0);
    EXPECT_EQ(u.ResultUnit, "");
    EXPECT_EQ(u.CostPerHour, 0);
}
