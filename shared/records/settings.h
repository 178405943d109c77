#pragma once
// Installation-wide settings kept as named text values in QZ_Settings (the minute step of
// time entry, the week rules, the payroll export options). The rows come with the
// installation: the programs update existing rows and never insert one.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class ReadBatch;

// A setting's value: at most 255 characters (the width of SettingValue).
inline constexpr std::size_t kSettingValueWidth = 256;

// The value of the setting cut to `width` - 1 characters (width counts the end of text, as
// the callers' buffers do; 0 cuts nothing, as in the configuration lookup); the empty text when there is no such row, the value is NULL or
// the statement fails (a failure is logged).
void getSetting(std::string_view name, std::string& target, std::size_t width);

// The value read as an integer, as atoi reads it: leading blanks, a sign and digits; an
// empty or missing setting is 0.
int getSettingInt(std::string_view name);

// Several settings read as getSettingInt reads each, in one statement: the values in the
// order of the names (0 for a missing one, and for all of them when the statement fails).
std::vector<int> getSettingInts(std::initializer_list<std::string_view> names);
// The same read added to a batch, each value into its target (one for each name, set to 0
// here and read when the batch runs).
void addSettingInts(ReadBatch& batch, std::vector<std::string> names, std::vector<int*> targets);

// Stores the value under the name. 0 when the statement ran (also when no row has that
// name: nothing is stored then), 1 when it failed (logged).
int setSetting(std::string_view name, std::string_view value);
