#pragma once
// Money counted in whole öre. The amount columns are doubles; every sum that a document,
// a ledger or an export shows is made here from whole öre, so that the line editor, the
// invoice as stored and both accounting exports agree to the öre and every voucher
// balances. The client's line editor (templates/www/scripts/money.js) keeps the same rule.
//
//   line amount   Amount x Price, rounded to whole öre, halves away from zero, computed
//                 exactly from the decimals that were typed (4 at most for each factor)
//   net           the sum of the rounded line amounts
//   VAT           net x VATPercent / 100, rounded the same way (VATPercent to 4 decimals)
//   receivable    net + VAT rounded to whole kronor when the invoice rounds, else as it is
//   rounding      receivable - (net + VAT); 0 writes no rounding anywhere
#include <cstdint>
#include <string>

using Ore = std::int64_t;

// How many decimals of a stored quantity, price or percent count: what a person types.
inline constexpr int kMoneyFactorDecimals = 4;

// A stored double as the decimal it was typed as, scaled by 10^decimals (1024.1 with 2 ->
// 102410, although 1024.1 * 100 is 102409.99999999999 as a double). Halves away from zero.
std::int64_t scaledDecimal(double value, int decimals);

// An amount in kronor (a stored double) in whole öre.
Ore toOre(double kronor);

// The öre as the double that a money column stores (the nearest double to the decimal).
double oreToDouble(Ore ore);

// One line: Amount x Price in whole öre, halves away from zero, exact.
Ore lineAmountOre(double amount, double price);

// VAT of a net in whole öre at `percent` (12.5 is 12.5 %), halves away from zero, exact.
Ore vatOre(Ore net, double percent);

// The nearest whole krona (halves away from zero), in öre.
Ore roundToKronor(Ore ore);

// "1063.13", "-0.19", "0.00": a point, two decimals, no grouping (SQL, SIE, text replies).
std::string formatOre(Ore ore);

// lineAmountOre in SQL, where a statement must sum lines in the database: sqlLineOre
// (dialect.h).
