#include "sie.h"
#include "textreply.h"

#include <gtest/gtest.h>

namespace {

TEST(TextReply, BlocksKeepTheFramingWhateverTheValue) {
    std::string reply;
    appendReplyError(reply, "SQL-error = UPDATE x\tSET y = 'a\r\nb'");
    appendReplyId(reply, 1, 4711);
    EXPECT_EQ(reply, "$error$\nSQL-error = UPDATE x SET y = 'a  b'\n$ID$\n1\n4711\n");
    EXPECT_EQ(replyField("Bj\xF6rk & co"), "Bj\xF6rk & co");
}

TEST(Sie, TextsCannotBreakTheRecord) {
    const struct { std::string in, out; } cases[] = {
        {"Konsult AB", "\"Konsult AB\""},
        {"\"Bra\" AB", "\"Bra AB\""},
        {"a\\\"} #VER", "\"a } #VER\""},
        {"rad1\r\nrad2\tx", "\"rad1  rad2 x\""},
        {"", "\"\""},
        {"\xC5s \xE4r \xF6", "\"\xC5s \xE4r \xF6\""},
    };
    for (const auto& c : cases) EXPECT_EQ(sieQuoted(c.in), c.out) << c.in;
}

} // namespace
