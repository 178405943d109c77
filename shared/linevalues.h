#pragma once
// What each line of a base or an invoice is worth where a person reads it (the invoice
// print): time, material and fixed-price lines their own amount; a subtotal the lines it
// closes; the total line the net; the VAT, rounding and to-pay lines the values the line
// editor stored on them. Headings carry no value. Everything in whole öre (money.h).
#include "money.h"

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
