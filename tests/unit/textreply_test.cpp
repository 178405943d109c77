#include "request/textreply.h"

#include <gtest/gtest.h>

namespace {

TEST(TextReply, BlocksKeepTheFramingWhateverTheValue) {
    std::string reply;
    appendReplyError(reply, "SQL-error = UPDATE x\tSET y = 'a\r\nb'");
    appendReplyId(reply, 1, 4711);
    EXPECT_EQ(reply, "$error$\nSQL-error = UPDATE x SET y = 'a  b'\n$ID$\n1\n4711\n");
    EXPECT_EQ(replyField("Bj\xF6rk & co"), "Bj\xF6rk & co");
}

} // namespace
