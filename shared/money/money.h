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
#include "sqlbuilder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using Ore = std::int64_t;

// How many decimals of a stored quantity, price or percent count: what a person types.
inline constexpr int kMoneyFactorDecimals = 4;

// The largest quantity or price (either sign) that a line takes, and the largest value of a
// line. Within them a line's amount is exact in whole öre, and even the 20 000 lines of the
// largest document that the editor holds sum to less than 2^63 öre. Pages refuse more where
// it is typed (lineAmountFits); what is stored beyond them is counted as the largest value.
inline constexpr double kMoneyFactorLimit = 1e9;
inline constexpr double kLineAmountLimit = 1e12;

// A stored double as the decimal it was typed as, scaled by 10^decimals (1024.1 with 2 ->
// 102410, although 1024.1 * 100 is 102409.99999999999 as a double). Halves away from zero.
std::int64_t scaledDecimal(double value, int decimals);

// An amount in kronor (a stored double) in whole öre.
Ore toOre(double kronor);

// The öre as the double that a money column stores (the nearest double to the decimal).
double oreToDouble(Ore ore);

// One line: Amount x Price in whole öre, halves away from zero, exact. A value beyond
// kLineAmountLimit (or a factor beyond 10^12) is kLineAmountLimit with its sign: never a
// wrapped number.
Ore lineAmountOre(double amount, double price);

// Whether a line of these factors is within kMoneyFactorLimit and kLineAmountLimit.
bool lineAmountFits(double amount, double price);

// An amount with more decimals than öre (a quantity or a price as stored) in whole öre by the
// same rule: 1.005 is 1.01, although the double 1.005 lies below the half.
Ore roundedOre(double kronor);

// VAT of a net in whole öre at `percent` (12.5 is 12.5 %), halves away from zero, exact.
Ore vatOre(Ore net, double percent);

// The nearest whole krona (halves away from zero), in öre.
Ore roundToKronor(Ore ore);

// "1063.13", "-0.19", "0.00": a point, two decimals, no grouping (SQL, SIE, text replies).
std::string formatOre(Ore ore);

// An invoice's sums in whole öre, made from its valued lines (amount, price): the net, the
// VAT at `percent` (none `withoutVat`: a customer inside the EU, or a document without a VAT
// line), the rounding to whole kronor when the document has a rounding line (`rounds`), and
// the receivable. The line editor's invoiceSumsOre (money.js) is its twin.
struct InvoiceSums {
    Ore net = 0;
    Ore vat = 0;
    Ore rounding = 0;
    Ore receivable = 0;
};
InvoiceSums invoiceSumsOre(const std::vector<std::pair<double, double>>& valuedLines, double percent,
                           bool withoutVat, bool rounds);

// lineAmountOre in SQL, where a statement must sum lines in the database: sqlLineOre
// (dialect.h). A line of QZ_Invoice_Line under `alias` keeps it on PostgreSQL (the generated
// column LineOre, whose expression is sqlLineOre's): sqlInvoiceLineOre reads it there, so
// that a sum over every line of a journal does not work each line out again, and works it
// out (sqlLineOre) elsewhere. An alias not shaped like an identifier gives an invalid piece.
SqlPiece sqlInvoiceLineOre(std::string_view dbmsName, std::string_view alias);
