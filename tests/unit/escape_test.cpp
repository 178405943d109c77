#include "request/escape.h"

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
        {escapeHtmlText, "html text", "a<b>&\"c'", "a&lt;b&gt;&amp;\"c'"},
        {escapeHtmlAttribute, "attribute", "a<b>&\"c'", "a&lt;b&gt;&amp;&#34;c&#39;"},
        {escapeScriptString, "script", "a\\b'c\"d", "a\\\\b\\'c\\\"d"},
        {escapeScriptString, "script", "line1\r\nline2", "line1\\r\\nline2"},
        // No "<" survives, so neither "</script>" nor "<!--" (which would make the rest of
        // the page script text) can change how the HTML around the string is read.
        {escapeScriptString, "script", "x</script>", "x\\x3C/script>"},
        {escapeScriptString, "script", "<!--<script>", "\\x3C!--\\x3Cscript>"},
        {escapeScriptString, "script", "a<b", "a\\x3Cb"},
        // A typed backslash is escaped too, so a typed \x3C stays text.
        {escapeScriptString, "script", "\\x3C\\'", "\\\\x3C\\\\\\'"},
        {escapeUrlValue, "url", "x&Action=Delete", "x%26Action%3DDelete"},
        {escapeUrlValue, "url", "a b+c/d?e#f%", "a%20b%2Bc%2Fd%3Fe%23f%25"},
        {escapeUrlValue, "url", "\"><script>'", "%22%3E%3Cscript%3E%27"},
        {escapeUrlValue, "url", "Bj\xF6rk", "Bj%F6rk"},
        {escapeUrlValue, "url", "2025-03-10_a.b~", "2025-03-10_a.b~"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.escape(c.input), c.expected) << c.what << ": " << c.input;
}

TEST(Escape, OrdinaryTextAndEmptyTextPassUnchanged) {
    // Windows-1252 letters and everyday punctuation must come out byte for byte.
    const std::string ordinary = "Bj\xF6rk \xC5sa, 12.5% (ok) - \xE9t\xE9 #1;";
    for (auto escape : {escapeHtmlText, escapeHtmlAttribute, escapeScriptString}) {
        EXPECT_EQ(escape(ordinary), ordinary);
        EXPECT_EQ(escape(""), "");
    }
    EXPECT_EQ(escapeUrlValue(""), "");
}

TEST(Escape, ResultsHaveNoLengthCapAndDoNotShareStorage) {
    const std::string longText(10000, '\'');
    EXPECT_EQ(escapeScriptString(longText).size(), 20000u);
    EXPECT_EQ(escapeUrlValue(longText).size(), 30000u);
    // Two calls in one expression each keep their own result.
    EXPECT_EQ(escapeHtmlAttribute("'") + escapeHtmlAttribute("\""), "&#39;&#34;");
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
    printUrlValue("a&b", page);
    EXPECT_EQ(page.text, "&lt;i&gt;&#34;\\'a%26b");
}

TEST(Escape, ATagValueIsEscapedForWhereTheTemplatePutsIt) {
    StringPage url, attribute;
    printTagValue("x&Action=Delete\"", "Url", url);
    printTagValue("x&Action=Delete\"", "", attribute);
    EXPECT_EQ(url.text, "x%26Action%3DDelete%22");
    EXPECT_EQ(attribute.text, "x&amp;Action=Delete&#34;");
}

} // namespace
