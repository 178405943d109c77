// QZ_ProjectCard: the price pages, one per price type, and their saves.
#include "projectcard.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {

// The page of each price type, by its number.
constexpr std::array<const char*, 6> kPricePages{{
    "Price_Contract.htm",  // 0 fixed price
    "Price_Project.htm",   // 1 the project's rate
    "Price_Phase.htm",     // 2 phase rates
    "Price_Part.htm",      // 3 part rates
    "Price_User.htm",      // 4 user rates: kept in the users register
    "Price_Activity.htm",  // 5 activity rates: kept in the activity register
}};

// A price page lists each of the project's phases (or parts) once: posted lists count only
// that far, however long they are.
std::size_t projectRowCount(std::string_view table)
{
    SqlBuilder sql;
    sql << "SELECT COUNT(*) FROM " << ident(table, {"QZ_Project_Phase", "QZ_Project_Phase_Part"})
        << " WHERE ProjectID = " << num(cardProjectID);
    const int count = readInt(sql).value_or(0);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

bool isPriceType(int type) { return type >= 0 && type < static_cast<int>(kPricePages.size()); }

// The i-th values of posted lists belong together; only positions present in every list
// are used.
std::size_t commonLength(std::initializer_list<const std::vector<std::string>*> lists)
{
    std::size_t n = SIZE_MAX;
    for (const auto* list : lists) n = std::min(n, list->size());
    return n == SIZE_MAX ? 0 : n;
}

// The first n rates of a posted list. An entry left empty keeps the stored rate (nothing);
// false when any entry is no amount, and then nothing of the list is saved.
bool readRates(const std::vector<std::string>& texts, std::size_t n, std::vector<std::optional<double>>& rates)
{
    rates.assign(n, std::nullopt);
    for (std::size_t i = 0; i < n; ++i) {
        if (isBlankEntry(texts[i])) continue;
        rates[i] = parseTypedPrice(texts[i]);
        if (!rates[i]) return false;
    }
    return true;
}

} // namespace

std::string loadPricePage()
{
    ProjectInfoList found = getProjectInfo(cardProjectID, 0, 0, 0, "", 0, "", 0, 0, 0, 0, 0, "", "");
    if (found.empty()) return "wrong.htm";
    cardProject = std::move(found.front());
    getFormInt("PriceType", cardPriceType, 0);
    getFormString("PriceName", cardPriceName, kPriceNameWidth);
    if (!isPriceType(cardPriceType)) return "wrong.htm";
    return kPricePages[static_cast<std::size_t>(cardPriceType)];
}

// Prices are saved only by those who may change the project; the page shows the result.
void saveProjectPrices()
{
    if (!mayChangeProject(cardProjectID)) {
        refuseRequest();
        return;
    }
    int type = 0;
    getFormInt("PriceType", type, 0);
    PriceSave result = isPriceType(type) ? PriceSave::Saved : PriceSave::Refused;
    switch (type) {
    case 0: {
        double contract = 0;
        int payments = 1;
        const bool typed = getFormAmount("ContractPrice", contract, 0) != FormBadType;
        getFormInt("NoOfPayments", payments, 1);
        // A fixed price is paid in one payment or more.
        if (!typed || payments < 1) {
            result = PriceSave::Refused;
            break;
        }
        SqlBuilder sql;
        sql << "UPDATE QZ_Project SET ContractPrice = " << amount(contract) << ", NoOfPayments = " << num(payments)
            << " WHERE ProjectID = " << num(cardProjectID);
        if (runChange(sql) == -1) result = PriceSave::Failed;
        break;
    }
    case 1: {
        double rate = 0;
        if (getFormPrice("PricePerHour", rate, 0) == FormBadType) {
            result = PriceSave::Refused;
            break;
        }
        SqlBuilder sql;
        sql << "UPDATE QZ_Project SET PricePerHour = " << amount(rate) << " WHERE ProjectID = " << num(cardProjectID);
        if (runChange(sql) == -1) result = PriceSave::Failed;
        break;
    }
    case 2: result = savePhasePrices(); break;
    case 3: result = savePartPrices(); break;
    default: break;  // user and activity rates live in their own registers
    }
    if (result == PriceSave::Refused) pageMessage = getWord(kTextRefused);
    else if (result == PriceSave::Failed) pageMessage = getWord(kTextDbFailed);
    else pageMessage = getWord(kTextSaved);
}

PriceSave savePhasePrices()
{
    std::vector<std::string> phases, texts;
    getFormStrings("PhaseID", phases);
    getFormStrings("PricePerHour", texts);
    const std::size_t n = std::min(commonLength({&phases, &texts}), projectRowCount("QZ_Project_Phase"));
    std::vector<std::optional<double>> rates;
    if (!readRates(texts, n, rates)) return PriceSave::Refused;
    PriceSave result = PriceSave::Saved;
    for (std::size_t i = 0; i < n; ++i) {
        const std::optional<int> phase = parseIdEntry(phases[i]);
        const std::optional<double>& rate = rates[i];
        if (!phase || !rate) continue;
        SqlBuilder sql;
        sql << "UPDATE QZ_Project_Phase SET PricePerHour = " << amount(*rate) << " WHERE ProjectID = "
            << num(cardProjectID) << " AND PhaseID = " << num(*phase);
        if (runChange(sql) == -1) result = PriceSave::Failed;
    }
    return result;
}

PriceSave savePartPrices()
{
    std::vector<std::string> parts, phases, texts;
    getFormStrings("PartID", parts);
    getFormStrings("PhaseID", phases);
    getFormStrings("PricePerHour", texts);
    const std::size_t n =
        std::min(commonLength({&parts, &phases, &texts}), projectRowCount("QZ_Project_Phase_Part"));
    std::vector<std::optional<double>> rates;
    if (!readRates(texts, n, rates)) return PriceSave::Refused;
    PriceSave result = PriceSave::Saved;
    for (std::size_t i = 0; i < n; ++i) {
        const std::optional<int> part = parseIdEntry(parts[i]);
        const std::optional<int> phase = parseIdEntry(phases[i]);
        const std::optional<double>& rate = rates[i];
        if (!part || !phase || !rate) continue;
        SqlBuilder sql;
        sql << "UPDATE QZ_Project_Phase_Part SET PricePerHour = " << amount(*rate) << " WHERE ProjectID = "
            << num(cardProjectID) << " AND PhaseID = " << num(*phase) << " AND PartID = " << num(*part);
        if (runChange(sql) == -1) result = PriceSave::Failed;
    }
    return result;
}

// In time-registration mode the price page loads no phases, so these print nothing; a
// caller that attaches phases (and their parts) gets one input row each.
void printPhasePriceRows(PageOutput& out)
{
    for (const PhaseInfo& phase : cardProject.phases)
        printFormat(out,
                    "<tr><td><input type=\"hidden\" name=\"PhaseID\" value=\"%d\">%s</td><td><input type=\"text\" "
                    "name=\"PricePerHour\" value=\"%.2f\" size=\"5\"></td></tr>",
                    phase.PhaseID, escapeHtmlText(phase.Name).c_str(), phase.sums.PricePerHour);
}

void printPartPriceRows(PageOutput& out)
{
    for (const PhaseInfo& phase : cardProject.phases) {
        printFormat(out, "<tr><td class=\"listLabel\" colspan=\"2\">%s</td></tr>", escapeHtmlText(phase.Name).c_str());
        for (const PartInfo& part : phase.parts)
            printFormat(out,
                        "<tr><td><input type=\"hidden\" name=\"PhaseID\" value=\"%d\"><input type=\"hidden\" "
                        "name=\"PartID\" value=\"%d\">%s</td><td><input type=\"text\" name=\"PricePerHour\" "
                        "value=\"%.2f\" size=\"5\"></td></tr>",
                        part.PhaseID, part.PartID, escapeHtmlText(part.Name).c_str(), part.sums.PricePerHour);
    }
}
