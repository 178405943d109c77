#pragma once
// What the accounting and payroll exchange files (SIE) share: records are single-byte lines
// ended by CR LF, and texts stand in double quotes without any escape the readers know.

#include <string>
#include <string_view>

inline constexpr std::string_view kSieLineEnd = "\r\n";

// A text as it may stand between the record's double quotes: a quote would end the field
// early and a backslash starts an escape in some readers, so quotes are dropped, a backslash
// becomes a blank, and tabs and line breaks become blanks (a record is one line).
std::string sieText(std::string_view text);

// sieText within double quotes.
std::string sieQuoted(std::string_view text);
