#pragma once
// Money as lists show it.
#include <string>

// "%.2f" with a blank after every character that is followed by a positive multiple of
// three characters, at least six: the integer part grouped by threes (1234567.891 ->
// "1 234 567.89"). The sign counts as a character, so -123456.78 -> "- 123 456.78".
std::string formatAmount(double amount);
