#include "money/linevalues.h"

#include <utility>

namespace {

enum : int {
    kProjectHeading = 1, kActivityHeading = 2, kTimeLine = 4, kMaterialLine = 5, kFixedPriceLine = 6,
    kActivitySubtotal = 8, kProjectSubtotal = 9, kTotalLine = 10, kVatLine = 11, kRoundingLine = 12,
    kReceivableLine = 13, kEuVatLine = 14,
};

} // namespace

bool isValuedLineType(int lineType)
{
    return lineType == kTimeLine || lineType == kMaterialLine || lineType == kFixedPriceLine;
}

bool isSummaryLineType(int lineType) { return lineType >= kTotalLine && lineType <= kEuVatLine; }

std::vector<std::optional<Ore>> shownLineValues(const std::vector<LineMoney>& lines)
{
    std::vector<std::optional<Ore>> shown;
    shown.reserve(lines.size());
    Ore activity = 0, project = 0, net = 0;
    for (const LineMoney& line : lines) {
        std::optional<Ore> value;
        if (isValuedLineType(line.lineType)) {
            value = lineAmountOre(line.amount, line.price);
            activity += *value;
            project += *value;
            net += *value;
        } else if (line.lineType == kActivityHeading) {
            activity = 0;
        } else if (line.lineType == kProjectHeading) {
            project = 0;
        } else if (line.lineType == kActivitySubtotal) {
            value = activity;
            activity = 0;
        } else if (line.lineType == kProjectSubtotal) {
            value = project;
            project = 0;
        } else if (line.lineType == kTotalLine) {
            value = net;
        } else if (isSummaryLineType(line.lineType)) {
            // The editor stores each summary value as 1 x the value.
            value = lineAmountOre(line.amount, line.price);
        }
        shown.push_back(value);
    }
    return shown;
}

std::vector<Ore> ruledLineValues(const std::vector<LineMoney>& lines, double vatPercent, int countryGroup)
{
    std::vector<std::pair<double, double>> valued;
    bool hasVat = false, rounds = false;
    for (const LineMoney& line : lines) {
        if (isValuedLineType(line.lineType)) valued.emplace_back(line.amount, line.price);
        hasVat = hasVat || line.lineType == kVatLine;
        rounds = rounds || line.lineType == kRoundingLine;
    }
    const InvoiceSums sums = invoiceSumsOre(valued, vatPercent, countryGroup == 1 || !hasVat, rounds);
    std::vector<Ore> values;
    values.reserve(lines.size());
    bool vatGiven = false, roundingGiven = false, receivableGiven = false;
    // A second line of a summary type would count its sum twice: it holds nothing.
    const auto first = [](bool& given) { return !std::exchange(given, true); };
    for (const LineMoney& line : lines) {
        Ore value = 0;
        if (isValuedLineType(line.lineType)) value = lineAmountOre(line.amount, line.price);
        else if (line.lineType == kVatLine && first(vatGiven)) value = sums.vat;
        else if (line.lineType == kRoundingLine && first(roundingGiven)) value = sums.rounding;
        else if (line.lineType == kReceivableLine && first(receivableGiven)) value = sums.receivable;
        values.push_back(value);
    }
    return values;
}
