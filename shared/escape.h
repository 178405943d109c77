#pragma once
// Making a text safe for where it goes: SQL literals, HTML text and attributes, script
// strings; and cutting a text for a narrow column. Every result is an owned copy of any
// length, so two calls in one statement never disturb each other.
#include "pageout.h"

#include <cstddef>
#include <string>
#include <string_view>

// Double quote -> "&#34;", apostrophe -> "&#39;"; all else unchanged.
std::string escapeHtmlQuotes(std::string_view text);
// Every apostrophe doubled.
std::string escapeSqlQuotes(std::string_view text);
// A backslash before every apostrophe and every double quote.
std::string escapeJsQuotes(std::string_view text);
// Undoes escapeSqlQuotes: after each apostrophe copied, the next character is skipped
// (so "a'b" gives "a'").
std::string unescapeSqlQuotes(std::string_view text);

// The shortest length truncateWithDots works with: room for the dots.
inline constexpr std::size_t kTruncateMinLength = 3;
// A text longer than `length` is cut to `length` characters of which the last three become
// "..."; a shorter one is left alone. A length below 3 counts as 3.
void truncateWithDots(std::string& text, std::size_t length);

// For text a person typed, by where it is printed. Ordinary text comes out byte for byte.
// HTML text: &, <, >.
std::string escapeHtmlText(std::string_view text);
// An attribute value, quoted either way: &, <, > and both quotes.
std::string escapeHtmlAttribute(std::string_view text);
// Inside a script string literal of either quote: backslash, both quotes, CR and LF, and
// "</" (which would end the script element).
std::string escapeScriptString(std::string_view text);

void printHtmlText(std::string_view text, PageOutput& out = stdoutPage());
void printHtmlAttribute(std::string_view text, PageOutput& out = stdoutPage());
void printScriptString(std::string_view text, PageOutput& out = stdoutPage());
