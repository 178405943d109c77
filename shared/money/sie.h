#pragma once
// What the accounting and payroll exchange files (SIE) share: records are single-byte lines
// ended by CR LF, and texts stand in double quotes without any escape the readers know.
// The files declare "#FORMAT PC8", so their texts are written in code page 437, not in the
// Windows-1252 that the database and the pages keep.

#include <string>
#include <string_view>

inline constexpr std::string_view kSieLineEnd = "\r\n";

// The CP437 byte of a Windows-1252 byte; '?' for a character that CP437 does not have (and
// for the bytes that Windows-1252 leaves undefined). ASCII stays as it is.
char cp437FromWindows1252(char c);

// A text as it may stand between the record's double quotes, in CP437: a quote would end the
// field early and a backslash starts an escape in some readers, so quotes are dropped, a
// backslash becomes a blank, and tabs and line breaks become blanks (a record is one line).
std::string sieText(std::string_view text);

// sieText within double quotes.
std::string sieQuoted(std::string_view text);
