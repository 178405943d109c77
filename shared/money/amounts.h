#pragma once
// Money and quantities: as lists show them, and as people type them into a page.
#include "money/money.h"

#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

// The largest amount, either sign, that a typed field takes: the columns are doubles, but
// sums and their printing stay exact to the cent well below this.
inline constexpr double kAmountLimit = 1e12;

// A rate in percent of an invoice (VAT, overdue interest), from 0 to this, wherever it is
// typed: the company's defaults and a document's head.
inline constexpr double kRatePercentMax = 100;

// "%.2f" with a blank after every character that is followed by a positive multiple of
// three characters, at least six: the integer part grouped by threes (1234567.891 ->
// "1 234 567.89"). The sign counts as a character, so -123456.78 -> "- 123 456.78".
std::string formatAmount(double amount);

// An amount as a person types it: blanks around it; an optional "+" or "-" (blanks may
// follow it); digits, which may be grouped by threes with blanks between the groups; a
// point or a comma as the decimal sign, followed by digits. A blank is a space, a tab or
// the no-break space (0xA0). So "850,50", "125 000,75", "- 1 234.5", ",5" and "12." are
// amounts, and what formatAmount prints reads back. Anything else is no amount: the empty
// text, "1.234,56", "12 34", "1e3", "0x10", "inf", "abc", and a value beyond kAmountLimit.
std::optional<double> parseTypedAmount(std::string_view text);

// A whole number as a program writes it into a list or a form (a key, a position, a type):
// an optional "-" and decimal digits, leading zeros allowed ("007" is 7), and nothing else.
// No "+", no blanks, no decimals; the empty text and a value beyond T are no number.
template <std::integral T = int>
std::optional<T> parseStrictInt(std::string_view text)
{
    T value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// True for a field left empty: no text, or only blanks.
bool isBlankEntry(std::string_view text);

// The form field `name` read with parseTypedAmount. Missing: the default, FormNotFound.
// Empty or only blanks: the default, FormEmpty. Not an amount: the default, FormBadType
// (the caller refuses the change). Otherwise the amount, FormSuccess.
int getFormAmount(std::string_view name, double& value, double defaultValue);

// A quantity or a price (per unit or per hour) as a person types it: parseTypedAmount, and
// at most kMoneyFactorLimit either sign (money.h), so that any line made of it stays exact.
std::optional<double> parseTypedPrice(std::string_view text);

// The form field `name` read with parseTypedPrice, as getFormAmount reads an amount.
int getFormPrice(std::string_view name, double& value, double defaultValue);

// A whole number, halves away from zero (2.5 -> 3, -2.5 -> -3, 2.4999 -> 2): how the
// accounting export rounds VAT to cents and an invoice's total to a whole currency unit.
double roundHalfAway(double x);
