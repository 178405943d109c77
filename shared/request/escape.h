#pragma once
// Making a text safe for where it is printed: HTML text and attributes, script strings,
// query values of addresses; and cutting a text for a narrow column. Every result is an
// owned copy of any length, so two calls in one statement never disturb each other.
// Texts reach SQL only through the SQL builder's text() (sqlbuilder.h), never through an
// escaper here.
#include "request/pageout.h"

#include <cstddef>
#include <string>
#include <string_view>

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
// every "<" as "\x3C", so that no "</script" or "<!--" in a text changes how the page's
// HTML is read. A script string inside an attribute (onclick="f('...')") is escaped for the
// attribute afterwards.
std::string escapeScriptString(std::string_view text);
// A value inside an address's query (href="P.exe?Name=..."): every byte but letters, digits
// and "-._~" percent-encoded, then escaped for the attribute. The result holds nothing that
// an attribute, a header or a script string would need escaped.
std::string escapeUrlValue(std::string_view text);

void printHtmlText(std::string_view text, PageOutput& out = stdoutPage());
void printHtmlAttribute(std::string_view text, PageOutput& out = stdoutPage());
void printScriptString(std::string_view text, PageOutput& out = stdoutPage());
void printUrlValue(std::string_view text, PageOutput& out = stdoutPage());

// A tag that prints a request's value both into attributes and into addresses: with the
// argument "Url" (<"RegDate:Url">) as a query value, otherwise as an attribute.
void printTagValue(std::string_view text, std::string_view argument, PageOutput& out);
