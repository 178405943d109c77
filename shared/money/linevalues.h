#pragma once
// What each line of a base or an invoice is worth where a person reads it (the invoice
// print): time, material and fixed-price lines their own amount; a subtotal the lines it
// closes; the total line the net; the VAT, rounding and to-pay lines the values the line
// editor stored on them. Headings carry no value. Everything in whole öre (money.h).
#include "money/money.h"

#include <optional>
#include <vector>

struct LineMoney {
    int lineType = 0;
    double amount = 0;  // hours or quantity
    double price = 0;
};

// The line types whose value counts in the net.
bool isValuedLineType(int lineType);
// Total, VAT, rounding, to pay, EU VAT: the summary lines at the foot of a document.
bool isSummaryLineType(int lineType);

// One value per line, in the lines' order; nothing for a heading.
std::vector<std::optional<Ore>> shownLineValues(const std::vector<LineMoney>& lines);

// The value each line of a document holds by the money rule, in the lines' order: a time,
// material or fixed-price line its own amount; the first VAT, rounding and to-pay line the
// document's VAT, rounding and receivable (invoiceSumsOre: no VAT for a customer inside the
// EU, country group 1, nor without a VAT line; a rounding only with a rounding line); every
// other line 0. What the server stores, and what both accounting exports book.
std::vector<Ore> ruledLineValues(const std::vector<LineMoney>& lines, double vatPercent, int countryGroup);
