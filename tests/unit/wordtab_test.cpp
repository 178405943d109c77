// Text fields of the tab-separated spreadsheet files.
#include "wordtab.h"

#include "words.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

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

TEST(WordTab, SpreadsheetFileReplacesAnEarlierFile)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("wordtab_" + std::to_string(getpid()) + ".xls")).string();
    {
        std::ofstream old(path);
        old << "an older and longer report\n";
    }
    {
        SpreadsheetFile file(path);
        ASSERT_TRUE(file.isOpen());
        file.write("a\tb\n");
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "a\tb\n");
    std::filesystem::remove(path);

    SpreadsheetFile missing("/nonexistent-folder/x.xls");
    EXPECT_FALSE(missing.isOpen());
    missing.write("dropped");  // nothing to write to, and no crash
}

} // namespace
