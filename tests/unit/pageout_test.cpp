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

} // namespace
