#pragma once
// The fixed-width fields of the payroll program's import file: every field has an exact
// width, so a value is padded, cut or, for amounts, refused when it does not fit.
#include <optional>
#include <string>
#include <string_view>

enum class FieldAlign { Left, Right };

// Exactly `width` characters: a shorter text is filled with `fill` (before it when aligned
// right, after it when aligned left); a longer one keeps its first `width` characters.
std::string padField(std::string_view text, std::size_t width, FieldAlign align, char fill);

// Removes every `c` from `text`; returns it.
std::string& stripChar(std::string& text, char c);

// "%d" right-aligned in `width`, filled with "0" and cut like any field (numbers, employee
// numbers).
std::string numberField(long value, std::size_t width);

// A code (employee, time type, article, result unit or project number) right-aligned in
// `width`, filled with "0". Nothing when it is negative or needs more digits: a cut code
// (1005 as 100) names another salary type or article and pays the wrong salary.
std::optional<std::string> codeField(long value, std::size_t width);

// The short layout's result unit field: the unit's digits in a code field of `width`, 0 for
// none. Nothing when the unit holds anything but digits (GBG1 would be read as 0) or more
// digits than the field.
std::optional<std::string> resultUnitField(std::string_view resultUnit, std::size_t width);

// Width of an amount field: a blank and nine characters of digits and sign.
inline constexpr std::size_t kAmountDigits = 9;
// "0000000000" for exactly 0; otherwise a blank and the "%.2f" text without its point,
// right-aligned in nine and filled with "0" (-2 -> " 00000-200"). Nothing when the digits and
// sign need more than nine characters: a cut amount would be a wrong pay.
std::optional<std::string> amountField(double amount);

// Twelve digits: the date "YYYY-MM-DD" as YYMMDD, twice; "000000000000" for an empty date.
std::string dateField(std::string_view isoDate);
