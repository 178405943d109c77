// Formatting of printed pieces: whole at every length, the short ones formatted in one pass
// and the long ones measured and formatted again.
#include "request/pageout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PageOutput, FormatsPiecesWholeAtEveryLength)
{
    for (std::size_t length : {0u, 1u, 254u, 255u, 256u, 257u, 4096u}) {
        const std::string text(length, 'x');
        EXPECT_EQ(formatString("%s", text.c_str()), text) << length;
        StringPage page;
        printFormat(page, "<%s|%d>", text.c_str(), 42);
        EXPECT_EQ(page.text, "<" + text + "|42>") << length;
    }
}

TEST(PageOutput, HeldTextIsWrittenWholeInOrder)
{
    // Short rows across many pieces, a write that fills a piece to the byte, one longer than a
    // piece, and nothing at all.
    HeldPage held;
    std::string expected;
    auto add = [&](const std::string& text) {
        held.write(text);
        expected += text;
    };
    for (int row = 0; row < 5000; ++row) add("<tr><td>" + std::to_string(row) + "</td></tr>\n");
    add("");
    add(std::string(200000, 'a'));
    add("b");
    add(std::string(64 * 1024, 'c'));
    StringPage page;
    held.writeTo(page);
    EXPECT_EQ(page.text, expected);

    StringPage empty;
    HeldPage{}.writeTo(empty);
    EXPECT_EQ(empty.text, "");
}

} // namespace
