#include "linevalues.h"

namespace {

enum : int {
    kProjectHeading = 1, kActivityHeading = 2, kTimeLine = 4, kMaterialLine = 5, kFixedPriceLine = 6,
    kActivitySubtotal = 8, kProjectSubtotal = 9, kTotalLine = 10, kVatLine = 11, kEuVatLine = 14,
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
