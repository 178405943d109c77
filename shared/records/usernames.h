#pragma once
// The names a new user may get, whoever chooses them (the users page, the user import):
// names go into paths (the spreadsheet file), cookies and every user filter, so a name is a
// short run of plain characters and never one of the names the system gives a meaning.
#include <cstddef>
#include <string_view>

// The most characters of a user name (the key of VOR_Users and QZ_Users).
inline constexpr std::size_t kUserNameMaxLength = 15;

// True when `c` is a letter of Windows-1252 (A-Z, a-z and the accented letters).
bool isUserNameLetter(unsigned char c);

// 1 to kUserNameMaxLength characters, each a letter, a digit, '.', '_' or '-'; not "." or
// ".." (no path) and not "X" (the user group's stand-in in calendars and default weeks).
bool isNewUserName(std::string_view name);
