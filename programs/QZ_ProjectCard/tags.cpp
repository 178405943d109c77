// QZ_ProjectCard: the tag table of every page of the program.
#include "projectcard.h"

#include <array>
#include <optional>
#include <string>

namespace {

inline constexpr int kCustomerCut = 60;

void printText(PageOutput& out, const std::string& s) { out.write(escapeHtmlAttribute(s)); }

void printDateOf(PageOutput& out, const std::tm& tm)
{
    // A project without a date prints nothing rather than a day that does not exist.
    if (tm.tm_mday != 0) printIsoDate(tm, out);
}

void tagErrorMsg(PageOutput& out, std::string_view)
{
    if (!printAccessText(out)) out.write(pageMessage);
}
void tagTitle(PageOutput& out, std::string_view) { printText(out, cardProject.Project_Title); }
void tagLeader(PageOutput& out, std::string_view) { printText(out, cardProject.ProjectLeader_UserName); }
void tagProjectID2(PageOutput& out, std::string_view) { printText(out, cardProject.ProjectID2); }
void tagOrderNumber(PageOutput& out, std::string_view) { printText(out, cardProject.OrderNumber); }
void tagProjectID(PageOutput& out, std::string_view) { printFormat(out, "%d", cardProjectID); }
void tagCustomerID(PageOutput& out, std::string_view) { printFormat(out, "%d", cardProject.CustomerID); }
void tagProjectType(PageOutput& out, std::string_view) { printFormat(out, "%d", cardProject.ProjectType); }
void tagNoOfPayments(PageOutput& out, std::string_view) { printFormat(out, "%d", cardProject.NoOfPayments); }

void tagProjectTypeTitle(PageOutput& out, std::string_view)
{
    printFormat(out, "<a href=\"javascript:void(0)\" onClick=\"return openProjectType(%d)\">%s</a>\n",
                cardProject.ProjectType, escapeHtmlText(cardProject.ProjectTypeName).c_str());
}

void tagLeaderOptions(PageOutput& out, std::string_view) { printLeaderOptions(cardProject.ProjectLeader_UserName, 0, 0, out); }
void tagLanguageOptions(PageOutput& out, std::string_view) { printLanguageOptions(cardProject.DescLanguage, 0, out); }
void tagStatusOptions(PageOutput& out, std::string_view) { printProjectStatusOptions(cardProject.State, 0, out); }
void tagCustomerOptions(PageOutput& out, std::string_view) { printCustomerOptions(cardProject.CustomerID, kCustomerCut, out); }
void tagProjectTypeOptions(PageOutput& out, std::string_view) { printProjectTypeRadios(out); }
void tagResultUnitOptions(PageOutput& out, std::string_view) { printResultUnitOptions(cardProject.ResultUnit, 0, 0, out); }
void tagCostTypeOptions(PageOutput& out, std::string_view) { printCostTypeOptions(cardProject.CostType, 0, out); }
// The card lists the price types twice (the project's type and the price page to open): the
// list is read once and printed again.
void tagPriceTypeOptions(PageOutput& out, std::string_view)
{
    static std::optional<std::string> printed;
    if (!printed) {
        StringPage list;
        printPriceTypeOptions(cardProject.PriceType, 0, list);
        printed = std::move(list.text);
    }
    out.write(*printed);
}
void tagPhasePrices(PageOutput& out, std::string_view) { printPhasePriceRows(out); }
void tagPartPrices(PageOutput& out, std::string_view) { printPartPriceRows(out); }
void tagMemberCandidates(PageOutput& out, std::string_view) { printMemberCandidates(out); }
void tagCostType(PageOutput& out, std::string_view) { out.write("0"); }
void tagPriceType(PageOutput& out, std::string_view) { printFormat(out, "%d", cardPriceType); }
void tagCostName(PageOutput&, std::string_view) {}
void tagPriceName(PageOutput& out, std::string_view) { printText(out, cardPriceName); }
void tagContractPrice(PageOutput& out, std::string_view) { printFormat(out, "%.2f", cardProject.ContractPrice); }
void tagPricePerHour(PageOutput& out, std::string_view) { printFormat(out, "%.2f", cardProject.sums.PricePerHour); }

void tagCheckGroup(PageOutput& out, std::string_view argument)
{
    if (static_cast<int>(tagNumber(argument)) == cardProject.ProjectGroup) out.write(" checked");
}

void tagDeleteProject(PageOutput& out, std::string_view)
{
    if (cardProjectID > 0)
        printFormat(out, "<input type=\"button\" value=\"%s\" onClick=\"deleteProject()\">\n",
                    getWord(kTextDelete).c_str());
}

void tagReloadUpper(PageOutput& out, std::string_view) { printFormat(out, "%d", reloadUpper); }
void tagStartDate(PageOutput& out, std::string_view) { printDateOf(out, cardProject.ProjectStart); }
void tagReadyDate(PageOutput& out, std::string_view) { printDateOf(out, cardProject.ProjectEnd); }
void tagMinStartDate(PageOutput& out, std::string_view) { out.write(phaseStartText); }
void tagMinEndDate(PageOutput& out, std::string_view) { out.write(phaseEndText); }
void tagMonths(PageOutput& out, std::string_view) { printMonthOptions(0, 0, out); }
void tagTextareaValue(PageOutput& out, std::string_view) { out.write(escapeHtmlText(cardProject.Description.value_or(""))); }
void tagPTypeName(PageOutput& out, std::string_view) { out.write(escapeHtmlText(projectTypeName)); }
void tagPTypeDescription(PageOutput& out, std::string_view) { out.write(escapeHtmlText(projectTypeDescription)); }
void tagContactPerson(PageOutput& out, std::string_view) { printProjectContactList(out); }

const std::array<TagEntry, 42> kProjectCardTags{{
    {"Tagg", printTaggTag},
    {"ScriptTagg", printScriptTaggTag},
    {"ErrorMsg", tagErrorMsg},
    {"Project_Title", tagTitle},
    {"ProjectLeader", tagLeader},
    {"ProjectID2", tagProjectID2},
    {"OrderNumber", tagOrderNumber},
    {"ProjectID", tagProjectID},
    {"CustomerID", tagCustomerID},
    {"ProjectType", tagProjectType},
    {"NoOfPayments", tagNoOfPayments},
    {"ProjectTypeTitle", tagProjectTypeTitle},
    {"LeaderOptions", tagLeaderOptions},
    {"LanguageOptions", tagLanguageOptions},
    {"StatusOptions", tagStatusOptions},
    {"CustomerOptions", tagCustomerOptions},
    {"ProjectTypeOptions", tagProjectTypeOptions},
    {"ResultUnitOptions", tagResultUnitOptions},
    {"CostTypeOptions", tagCostTypeOptions},
    {"PriceTypeOptions", tagPriceTypeOptions},
    {"PhasePrices", tagPhasePrices},
    {"PartPrices", tagPartPrices},
    {"AllUsers", tagMemberCandidates},
    {"ProjectMembers", tagMemberCandidates},
    {"CostType", tagCostType},
    {"PriceType", tagPriceType},
    {"CostName", tagCostName},
    {"PriceName", tagPriceName},
    {"ContractPrice", tagContractPrice},
    {"PricePerHour", tagPricePerHour},
    {"CheckGroup", tagCheckGroup},
    {"DeleteProject", tagDeleteProject},
    {"ReloadUpper", tagReloadUpper},
    {"StartDate", tagStartDate},
    {"ReadyDate", tagReadyDate},
    {"MinStartDate", tagMinStartDate},
    {"MinEndDate", tagMinEndDate},
    {"Months", tagMonths},
    {"TextareaValue", tagTextareaValue},
    {"PType_Name", tagPTypeName},
    {"PType_Description", tagPTypeDescription},
    {"ContactPerson", tagContactPerson},
}};

} // namespace

// The card's option lists as its tags print them, read ahead in one statement.
void readCardOptionsAhead()
{
    ReadBatch contacts;
    addProjectContacts(contacts, cardProject.CustomerID, cardProject.ProjectID, contactsAhead.emplace());
    readOptionListsAhead(
        [](PageOutput& out) {
            tagLeaderOptions(out, {});
            tagStatusOptions(out, {});
            tagCustomerOptions(out, {});
            tagResultUnitOptions(out, {});
            tagCostTypeOptions(out, {});
            printPriceTypeOptions(cardProject.PriceType, 0, out);
            printProjectTypeRadios(out);
            tagLanguageOptions(out, {});
        },
        contacts);
}

TagTable projectCardTags() { return kProjectCardTags; }
