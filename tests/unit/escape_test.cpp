#include "escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EscapeCase {
    std::string (*escape)(std::string_view);
    const char* what;
    std::string input;
    std::string expected;
};

TEST(Escape, EachHelperChangesOnlyItsCharacters) {
    const EscapeCase cases[] = {
        {escapeHtmlQuotes, "html quotes", "it's \"a\" <b>&", "it&#39;s &#34;a&#34; <b>&"},
        {escapeSqlQuotes, "sql", "O'Brien", "O''Brien"},
        {escapeSqlQuotes, "sql", "''", "''''"},
        {escapeJsQuotes, "js quotes", "say \"hi\" it's", "say \\\"hi\\\" it\\'s"},
        {unescapeSqlQuotes, "unescape", "O''Brien", "O'Brien"},
        {unescapeSqlQuotes, "unescape", "a'b", "a'"},
        {unescapeSqlQuotes, "unescape", "end'", "end'"},
        {escapeHtmlText, "html text", "a<b>&\"c'", "a&lt;b&gt;&amp;\"c'"},
        {escapeHtmlAttribute, "attribute", "a<b>&\"c'", "a&lt;b&gt;&amp;&#34;c&#39;"},
        {escapeScriptString, "script", "a\\b'c\"d", "a\\\\b\\'c\\\"d"},
        {escapeScriptString, "script", "line1\r\nline2", "line1\\r\\nline2"},
        {escapeScriptString, "script", "x</script>", "x<\\/script>"},
        {escapeScriptString, "script", "a<b", "a<b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.escape(c.input), c.expected) << c.what << ": " << c.input;
}

TEST(Escape, OrdinaryTextAndEmptyTextPassUnchanged) {
    // Windows-1252 letters and everyday punctuation must come out byte for byte.
    const std::string ordinary = "Bj\xF6rk \xC5sa, 12.5% (ok) - \xE9t\xE9 #1;";
    for (auto escape : {escapeHtmlQuotes, escapeSqlQuotes, escapeJsQuotes, unescapeSqlQuotes,
                        escapeHtmlText, escapeHtmlAttribute, escapeScriptString}) {
        EXPECT_EQ(escape(ordinary), ordinary);
        EXPECT_EQ(escape(""), "");
    }
}

TEST(Escape, SqlQuotesRoundTrip) {
    for (std::string s : {"O'Brien", "'", "''x''", "it's Bob's", "no quotes"})
        EXPECT_EQ(unescapeSqlQuotes(escapeSqlQuotes(s)), s);
}

TEST(Escape, ResultsHaveNoLengthCapAndDoNotShareStorage) {
    const std::string longText(10000, '\'');
    EXPECT_EQ(escapeSqlQuotes(longText).size(), 20000u);
    EXPECT_EQ(escapeJsQuotes(longText).size(), 20000u);
    // Two calls in one expression each keep their own result.
    EXPECT_EQ(escapeHtmlQuotes("'") + escapeHtmlQuotes("\""), "&#39;&#34;");
}

struct TruncateCase {
    std::string input;
    std::size_t length;
    std::string expected;
};

TEST(TruncateWithDots, CutsOnlyLongerTexts) {
    const TruncateCase cases[] = {
        {"abcdefghij", 8, "abcde..."},
        {"abcdefghij", 10, "abcdefghij"},
        {"abcdefghij", 11, "abcdefghij"},
        {"abcdefghij", 3, "..."},
        {"abcdefghij", 2, "..."},  // below 3 counts as 3
        {"abcdefghij", 0, "..."},
        {"ab", 0, "ab"},
        {"abcd", 3, "..."},
        {"", 5, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.input;
        truncateWithDots(text, c.length);
        EXPECT_EQ(text, c.expected) << c.input << " / " << c.length;
    }
}

TEST(Escape, PrintersWriteTheEscapedForm) {
    StringPage page;
    printHtmlText("<i>", page);
    printHtmlAttribute("\"", page);
    printScriptString("'", page);
    EXPECT_EQ(page.text, "&lt;i&gt;&#34;\\'");
}

} // namespace
