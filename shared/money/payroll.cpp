#include "money/payroll.h"

#include <algorithm>
#include <cstdio>

std::string padField(std::string_view text, std::size_t width, FieldAlign align, char fill)
{
    if (text.size() >= width) return std::string(text.substr(0, width));
    const std::string padding(width - text.size(), fill);
    return align == FieldAlign::Right ? padding + std::string(text) : std::string(text) + padding;
}

std::string& stripChar(std::string& text, char c)
{
    text.erase(std::remove(text.begin(), text.end(), c), text.end());
    return text;
}

std::string numberField(long value, std::size_t width)
{
    return padField(std::to_string(value), width, FieldAlign::Right, '0');
}

std::optional<std::string> codeField(long value, std::size_t width)
{
    const std::string digits = std::to_string(value);
    if (value < 0 || digits.size() > width) return std::nullopt;
    return padField(digits, width, FieldAlign::Right, '0');
}

std::optional<std::string> resultUnitField(std::string_view resultUnit, std::size_t width)
{
    if (resultUnit.empty()) return std::string(width, '0');
    if (resultUnit.size() > width) return std::nullopt;
    for (char c : resultUnit)
        if (c < '0' || c > '9') return std::nullopt;
    return padField(resultUnit, width, FieldAlign::Right, '0');
}

std::optional<std::string> amountField(double amount)
{
    if (amount == 0) return std::string(kAmountDigits + 1, '0');
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", amount);
    std::string digits = text;
    stripChar(digits, '.');
    if (digits.size() > kAmountDigits) return std::nullopt;
    return " " + padField(digits, kAmountDigits, FieldAlign::Right, '0');
}

std::string dateField(std::string_view isoDate)
{
    if (isoDate.empty()) return std::string(12, '0');
    std::string date(isoDate.size() > 2 ? isoDate.substr(2) : std::string_view{});
    stripChar(date, '-');
    return date + date;
}
