#include "money.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// numerator / denominator (denominator > 0), halves away from zero.
std::int64_t divideHalfAway(__int128 numerator, __int128 denominator)
{
    const bool negative = numerator < 0;
    const __int128 magnitude = negative ? -numerator : numerator;
    const __int128 quotient = (2 * magnitude + denominator) / (2 * denominator);
    return static_cast<std::int64_t>(negative ? -quotient : quotient);
}

} // namespace

std::int64_t scaledDecimal(double value, int decimals)
{
    // The double's error is far below half a unit of the last typed decimal, so the
    // nearest scaled integer is the decimal that was typed.
    return static_cast<std::int64_t>(std::llround(value * static_cast<double>(pow10(decimals))));
}

Ore toOre(double kronor) { return scaledDecimal(kronor, 2); }

double oreToDouble(Ore ore) { return static_cast<double>(ore) / 100.0; }

Ore lineAmountOre(double amount, double price)
{
    const __int128 product = static_cast<__int128>(scaledDecimal(amount, kMoneyFactorDecimals)) *
                             scaledDecimal(price, kMoneyFactorDecimals);
    // product carries 2 x 4 decimals; öre carry 2.
    return divideHalfAway(product, pow10(2 * kMoneyFactorDecimals - 2));
}

Ore vatOre(Ore net, double percent)
{
    const __int128 product = static_cast<__int128>(net) * scaledDecimal(percent, kMoneyFactorDecimals);
    // percent carries 4 decimals and is a hundredth.
    return divideHalfAway(product, pow10(kMoneyFactorDecimals + 2));
}

Ore roundToKronor(Ore ore) { return divideHalfAway(ore, 100) * 100; }

std::string formatOre(Ore ore)
{
    const bool negative = ore < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(ore) : static_cast<std::uint64_t>(ore);
    std::string cents = std::to_string(magnitude % 100);
    if (cents.size() < 2) cents.insert(0, 1, '0');
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}
