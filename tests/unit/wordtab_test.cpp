// Text fields of the tab-separated spreadsheet files.
#include "money/wordtab.h"

#include "cgirun.h"
#include "tsvread.h"
#include "request/words.h"

#include <gtest/gtest.h>

namespace {

TEST(WordTab, WritesThePageTextAndATabWithoutBreakingTheFraming)
{
    const WordList saved = words;
    words = {{5, "Name"}, {7, "Two\tparts\r\nand a line"}, {7, "second 7"}};
    StringPage file;
    writeWordTab(file, 5);
    writeWordTab(file, 6);  // no such text: an empty field
    writeWordTab(file, 7);
    EXPECT_EQ(file.text, "Name\t\tTwo parts  and a line\t");
    words = saved;
}

// A typed text that a spreadsheet would run as a formula is written as text.
TEST(WordTab, TypedTextsNeverStartAFormula)
{
    const struct {
        const char* typed;
        const char* cell;
    } cases[] = {
        {"=HYPERLINK(\"http://x\"&B34;\"Se ritning\")", "'=HYPERLINK(\"http://x\"&B34;\"Se ritning\")"},
        {"=2+5", "'=2+5"},
        {"+46 8 123", "'+46 8 123"},
        {"-1", "'-1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1+1", "' =1+1"},  // the tab becomes a blank, which spreadsheets skip
        {"a=b", "a=b"},
        {"2025-03-10", "2025-03-10"},
        {"'quoted", "'quoted"},
        {"", ""},
        // A leading double quote would open a quoted field that runs over the next cells.
        {"\"Kvarnen etapp 1", "\"\"\"Kvarnen etapp 1\""},
        {"  \"x\" y", "\"  \"\"x\"\" y\""},
        {"a \"b\"", "a \"b\""},
    };
    for (const auto& c : cases) EXPECT_EQ(spreadsheetText(c.typed), c.cell) << c.typed;
    // Each reads back in a quote-aware reader as the one cell that was typed.
    for (const auto& c : cases) {
        const auto records = testsupport::readQuotedTsv(spreadsheetText(c.typed) + "\tnext\r\n");
        ASSERT_EQ(records.size(), 1u) << c.typed;
        ASSERT_EQ(records[0].size(), 2u) << c.typed;
        EXPECT_EQ(records[0][1], "next") << c.typed;
    }
    EXPECT_EQ(testsupport::readQuotedTsv(spreadsheetText("\"Kvarnen etapp 1"))[0][0], "\"Kvarnen etapp 1");
    // What the program writes itself stays as it is.
    EXPECT_EQ(spreadsheetField("-1.50"), "-1.50");
}

TEST(WordTab, ASpreadsheetIsADownloadFileWithCrLfRecords)
{
    const std::string root = testsupport::makeTempDir() + "/";
    const std::optional<DownloadFolder> folder =
        openDownloadFolder(root, "0123456789abcdef0123456789abcdef", "Session42");
    ASSERT_TRUE(folder);
    const WordList saved = words;
    words = {{1, "Article"}, {2, "Qty\nunit"}};
    {
        SpreadsheetFile file(*folder, "member.xls");
        writeWordTab(file, 1);
        writeWordTab(file, 2);
        file.write("\n");
        file.write(spreadsheetField("Cable\tties") + "\t3\n");
        ASSERT_TRUE(file.commit());
    }
    words = saved;
    EXPECT_EQ(testsupport::readFile(folder->path + "member.xls"), "Article\tQty unit\t\r\nCable ties\t3\r\n");
}

} // namespace

namespace {

// The reader the cgi tests check every written spreadsheet with: a quoted cell that never
// closes takes the rest of the file.
TEST(SpreadsheetFraming, AQuoteThatOpensACellBreaksTheLinesAfterIt)
{
    EXPECT_EQ(testsupport::spreadsheetFraming("a\tb\r\nc\r\n"), "");
    EXPECT_EQ(testsupport::spreadsheetFraming("x\t\"\"\"q\"\r\n"), "");
    EXPECT_NE(testsupport::spreadsheetFraming("x\t\"Kvarnen etapp 1\r\ny\tz\r\n"), "");
    EXPECT_NE(testsupport::spreadsheetFraming("\"a\tb\"\tc\r\n"), "");
}

} // namespace
