#include "money/money.h"

#include "dialect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// numerator / denominator (denominator > 0), halves away from zero; a quotient beyond 64 bits
// is the largest 64-bit value of its sign.
std::int64_t divideHalfAway(__int128 numerator, __int128 denominator)
{
    const bool negative = numerator < 0;
    const __int128 magnitude = negative ? -numerator : numerator;
    __int128 quotient = (2 * magnitude + denominator) / (2 * denominator);
    if (quotient > std::numeric_limits<std::int64_t>::max()) quotient = std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(negative ? -quotient : quotient);
}

// Beyond this a factor is no longer scaled exactly in 64 bits; nothing typed comes near it.
constexpr double kLargestFactor = 1e12;
constexpr Ore kLargestLineOre = static_cast<Ore>(kLineAmountLimit) * 100;

int signOf(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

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
    if (std::isnan(amount) || std::isnan(price)) return 0;
    if (std::fabs(amount) > kLargestFactor || std::fabs(price) > kLargestFactor)
        return signOf(amount) * signOf(price) * kLargestLineOre;
    const __int128 product = static_cast<__int128>(scaledDecimal(amount, kMoneyFactorDecimals)) *
                             scaledDecimal(price, kMoneyFactorDecimals);
    // product carries 2 x 4 decimals; öre carry 2.
    const Ore ore = divideHalfAway(product, pow10(2 * kMoneyFactorDecimals - 2));
    return std::clamp(ore, -kLargestLineOre, kLargestLineOre);
}

bool lineAmountFits(double amount, double price)
{
    return std::isfinite(amount) && std::isfinite(price) && std::fabs(amount) <= kMoneyFactorLimit &&
           std::fabs(price) <= kMoneyFactorLimit && std::fabs(amount * price) <= kLineAmountLimit;
}

Ore roundedOre(double kronor) { return lineAmountOre(kronor, 1); }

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

InvoiceSums invoiceSumsOre(const std::vector<std::pair<double, double>>& valuedLines, double percent,
                           bool withoutVat, bool rounds)
{
    InvoiceSums sums;
    for (const auto& [amount, price] : valuedLines) sums.net += lineAmountOre(amount, price);
    sums.vat = withoutVat ? 0 : vatOre(sums.net, percent);
    const Ore gross = sums.net + sums.vat;
    sums.rounding = rounds ? roundToKronor(gross) - gross : 0;
    sums.receivable = gross + sums.rounding;
    return sums;
}

SqlPiece sqlInvoiceLineOre(std::string_view dbmsName, std::string_view alias)
{
    if (sqlDialect(dbmsName) != SqlDialect::PostgreSQL) return sqlLineOre(dbmsName, alias);
    const SqlPiece worked = sqlLineOre(dbmsName, alias);  // refuses an alias that is no identifier
    if (!worked.valid()) return worked;
    return sqlbuilder_detail::PieceMaker::make(std::string(alias) + ".LineOre");
}
