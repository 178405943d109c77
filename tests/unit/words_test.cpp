#include "request/template.h"
#include "request/words.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PageTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        words = {{0, "zero"}, {1, "one"}, {7, "seven"}, {7, "seven again"}, {40012, "failed"}};
    }
    void TearDown() override { freeWords(words); }
};

const TagEntry kTags[] = {{"Tagg", printTaggTag}};

std::string expand(std::string_view text)
{
    StringPage page;
    expandTemplateText(text, kTags, page);
    return page.text;
}

} // namespace

TEST_F(PageTexts, FirstEntryOfAnIdWinsAndMissingIdsAreEmpty)
{
    EXPECT_EQ(getWord(7), "seven");
    EXPECT_EQ(getWord(40012), "failed");
    EXPECT_EQ(getWord(2), "");
    freeWords(words);
    EXPECT_TRUE(words.empty());
    EXPECT_EQ(getWord(7), "");
}

TEST_F(PageTexts, TaggTagPrintsTheNumberedText)
{
    struct Case {
        const char* templateText;
        const char* page;
    };
    const Case cases[] = {
        {"<\"Tagg:7\">", "seven"},
        {"<%Tagg:7%>", "seven"},
        {"<\"Tagg:7%>", "seven"},
        {"<\"Tagg\">", "zero"},
        {"<\"Tagg:7\"x|", "seven|"},
        {"<\"Tagg: 1\">", "one"},
        {"<\"Tagg:7abc\">", "seven"},
        {"<\"Tagg:x\">", "zero"},
        {"<\"Tagg:-7\">", ""},
        {"<\"Tagg:3\">", ""},
        {"<\"Tagg:4294967303\">", ""},
        {"<b><\"Tagg:40012\"></b>", "<b>failed</b>"},
    };
    for (const Case& c : cases) EXPECT_EQ(expand(c.templateText), c.page) << c.templateText;
}

TEST(MonthTexts, OptionsMarkTheSelectedMonthAndMissingTextsAreEmpty)
{
    WordList months;
    for (std::uint32_t i = 1; i <= 11; ++i) months.push_back({i * 10, "M" + std::to_string(i)});
    StringPage page;
    printMonthOptionsFrom(months, 3, page);
    std::string expected;
    for (int m = 1; m <= 12; ++m)
        expected += "<option value='" + std::to_string(m) + "'" + (m == 3 ? " selected" : "") + ">" +
                    (m <= 11 ? "M" + std::to_string(m) : "") + "</option>\n";
    EXPECT_EQ(page.text, expected);
}

TEST(MonthTexts, ScriptArrayCountsFromZero)
{
    // Installation texts too are escaped for the script string they stand in.
    WordList months = {{1, "Jan"}, {2, "F\"e'b</script>"}};
    StringPage page;
    printMonthNameScriptFrom(months, page);
    std::string expected = "monthName[0] = \"Jan\";\nmonthName[1] = \"F\\\"e\\'b\\x3C/script>\";\n";
    for (int i = 2; i < 12; ++i) expected += "monthName[" + std::to_string(i) + "] = \"\";\n";
    EXPECT_EQ(page.text, expected);
}
