// The SCGI header block that the warm parent's child reads its request from.
#include "warm.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(ScgiHeaders, ReadsNamesAndValuesInOrder)
{
    const auto headers = parseScgiHeaders("CONTENT_LENGTH\0" "12\0SCGI\0" "1\0QUERY_STRING\0\0HTTP_COOKIE\0a=b; c\0"s);
    ASSERT_TRUE(headers);
    const ScgiHeaders expected = {{"CONTENT_LENGTH", "12"}, {"SCGI", "1"}, {"QUERY_STRING", ""}, {"HTTP_COOKIE", "a=b; c"}};
    EXPECT_EQ(*headers, expected);
}

TEST(ScgiHeaders, RefusesMalformedBlocks)
{
    const std::string cases[] = {
        ""s,                                           // nothing at all
        "SCGI\0" "1\0CONTENT_LENGTH\0" "0\0"s,         // the length not first
        "CONTENT_LENGTH\0\0"s,                         // an empty length
        "CONTENT_LENGTH\0-1\0"s,                       // a sign
        "CONTENT_LENGTH\0" "1 \0"s,                    // a blank
        "CONTENT_LENGTH\0" "0\0SCGI\0" "1"s,           // the last value not ended
        "CONTENT_LENGTH\0" "0\0SCGI"s,                 // a name without a value
        "CONTENT_LENGTH\0" "0\0\0x\0"s,                // an empty name
    };
    for (const std::string& block : cases) EXPECT_FALSE(parseScgiHeaders(block)) << block.size();
}

} // namespace
