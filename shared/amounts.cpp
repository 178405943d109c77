#include "amounts.h"

#include <charconv>

std::string formatAmount(double amount) {
    // Point as the decimal separator whatever the process locale says; the largest double
    // in fixed notation is 309 integer digits.
    std::string plain(400, '\0');
    const auto result = std::to_chars(plain.data(), plain.data() + plain.size(), amount,
                                      std::chars_format::fixed, 2);
    plain.resize(static_cast<std::size_t>(result.ptr - plain.data()));

    std::string grouped;
    grouped.reserve(plain.size() + plain.size() / 3);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        grouped += plain[i];
        const std::size_t following = plain.size() - 1 - i;
        if (following >= 6 && following % 3 == 0) grouped += ' ';
    }
    return grouped;
}
