#include "money/amounts.h"

#include "form.h"
#include "money/money.h"

#include <charconv>
#include <cmath>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\xA0'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Moves the digits at the start of `s` to `digits`; their count.
std::size_t takeDigits(std::string_view& s, std::string& digits)
{
    std::size_t n = 0;
    while (n < s.size() && isDigit(s[n])) digits += s[n++];
    s.remove_prefix(n);
    return n;
}

} // namespace

std::string formatAmount(double amount) {
    // Point as the decimal separator whatever the process locale says; the largest double
    // in fixed notation is 309 integer digits.
    // (Formatted on the stack: lists print an amount a row.)
    char digits[400];
    const auto result = std::to_chars(digits, digits + sizeof digits, amount, std::chars_format::fixed, 2);
    const std::string_view plain(digits, static_cast<std::size_t>(result.ptr - digits));

    std::string grouped;
    grouped.reserve(plain.size() + plain.size() / 3);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        grouped += plain[i];
        const std::size_t following = plain.size() - 1 - i;
        if (following >= 6 && following % 3 == 0) grouped += ' ';
    }
    return grouped;
}

bool isBlankEntry(std::string_view text) { return trimBlanks(text).empty(); }

std::optional<double> parseTypedAmount(std::string_view text)
{
    std::string_view s = trimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s = trimBlanks(s.substr(1));
    }

    // The integer part, with the blanks between groups of three dropped: "12 34" is more
    // likely two numbers or a slip than twelve hundred and thirty-four.
    std::string number;
    const std::size_t first = takeDigits(s, number);
    bool grouped = false;
    while (!s.empty() && isBlank(s.front())) {
        s = trimBlanks(s);
        if (takeDigits(s, number) != 3) return std::nullopt;
        grouped = true;
    }
    if (grouped && first > 3) return std::nullopt;

    std::size_t decimals = 0;
    if (!s.empty() && (s.front() == '.' || s.front() == ',')) {
        s.remove_prefix(1);
        number += '.';
        decimals = takeDigits(s, number);
    }
    if (!s.empty() || first + decimals == 0) return std::nullopt;

    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                           std::chars_format::fixed);
    if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
    if (!std::isfinite(value) || value > kAmountLimit) return std::nullopt;
    // A typed "-0" is stored as 0, never as a negative zero.
    return negative && value != 0 ? -value : value;
}

int getFormAmount(std::string_view name, double& value, double defaultValue)
{
    value = defaultValue;
    const FormEntry* entry = findFirstFormEntry(name);
    if (!entry) return FormNotFound;
    if (entry->malformed) return FormBadType;
    if (isBlankEntry(entry->value)) return FormEmpty;
    const std::optional<double> amount = parseTypedAmount(entry->value);
    if (!amount) return FormBadType;
    value = *amount;
    return FormSuccess;
}

std::optional<double> parseTypedPrice(std::string_view text)
{
    const std::optional<double> amount = parseTypedAmount(text);
    if (!amount || std::fabs(*amount) > kMoneyFactorLimit) return std::nullopt;
    return amount;
}

int getFormPrice(std::string_view name, double& value, double defaultValue)
{
    const int rc = getFormAmount(name, value, defaultValue);
    if (rc == FormSuccess && std::fabs(value) > kMoneyFactorLimit) {
        value = defaultValue;
        return FormBadType;
    }
    return rc;
}

double roundHalfAway(double x) { return x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5); }
