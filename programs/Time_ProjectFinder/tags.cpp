// Time_ProjectFinder: the tag table of the search, list, edit and view pages. The tags of
// the shown project print nothing where no project is loaded (the search and list pages).
#include "finder.h"

#include <array>
#include <functional>

namespace {

inline constexpr int kCustomerCut = 60;

// Runs `print` with the shown project, when there is one.
void withProject(const std::function<void(const ProjectInfo&)>& print)
{
    if (finderProject) print(*finderProject);
}

void printDateOf(PageOutput& out, const std::tm& tm)
{
    if (tm.tm_mday != 0) printIsoDate(tm, out);
}

void tagErrorMsg(PageOutput& out, std::string_view)
{
    if (!printAccessText(out)) out.write(pageMessage);
}
void tagSearchResults(PageOutput& out, std::string_view) { listProjects(out); }
// The list keeps the word it was searched for in its search box.
void tagSearchVar(PageOutput& out, std::string_view)
{
    std::string word;
    getFormString("SearchVar", word, kSearchFieldWidth);
    printHtmlAttribute(word, out);
}
void tagMonthOptions(PageOutput& out, std::string_view) { printMonthOptions(0, 0, out); }

void tagProjectID(PageOutput& out, std::string_view)
{
    if (finderProjectID != 0) printFormat(out, "%d", finderProjectID);
}
void tagProjectNo(PageOutput& out, std::string_view)
{
    if (finderProjectID != 0) printFormat(out, "%d", finderProjectID);
    else out.write(getWord(kTextNewProject));
}

void tagTitle(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { out.write(escapeHtmlAttribute(p.Project_Title)); });
}
void tagLeaderUserName(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { out.write(escapeHtmlAttribute(p.ProjectLeader_UserName)); });
}
void tagLeaderFName(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { out.write(escapeHtmlText(p.User_FName)); });
}
void tagLeaderLName(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { out.write(escapeHtmlText(p.User_LName)); });
}
void tagCustomers(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { out.write(escapeHtmlText(p.Company)); });
}
void tagProjectStart(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { printDateOf(out, p.ProjectStart); });
}
void tagProjectEnd(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { printDateOf(out, p.ProjectEnd); });
}
void tagState(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo&) { printProjectStateName(out); });
}
void tagCustomerID(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { printFormat(out, "%d", p.CustomerID); });
}
void tagNoOfPayments(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { printFormat(out, "%d", p.NoOfPayments); });
}
void tagProjectGroup(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { printFormat(out, "%d", p.ProjectGroup); });
}
void tagProjectDesc(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { out.write(escapeHtmlText(p.Description.value_or(""))); });
}
void tagPlannedTime(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { printUserMinutes(p.sums.Planned, out); });
}
void tagRealTime(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { printUserMinutes(p.sums.Registered, out); });
}
void tagCostPerHour(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { printFormat(out, "%.2f", p.sums.CostPerHour); });
}
void tagPricePerHour(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { printFormat(out, "%.2f", p.sums.PricePerHour); });
}
void tagContractPrice(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { printFormat(out, "%.2f", p.ContractPrice); });
}
// The project is loaded without cost and price sums.
void tagZeroAmount(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo&) { out.write("0.00"); });
}
void tagCostType(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { out.write(escapeHtmlText(p.CostTypeName)); });
}
void tagPriceType(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { out.write(escapeHtmlText(p.PriceTypeName)); });
}
void tagResultUnit(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { out.write(escapeHtmlText(p.ResultUnitName)); });
}
void tagContactPerson(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo&) { printProjectContactList(out); });
}

// The edit page's six option lists follow the leader's: all are read in one statement as the
// leader's prints, and the project's contact persons further down in the same request.
void tagLeaderOptions(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) {
        ReadBatch contacts;
        addProjectContacts(contacts, p.CustomerID, p.ProjectID, contactsAhead.emplace());
        readOptionListsAhead(
            [](PageOutput& ahead) {
                printLeaderOptions("", 0, 1, ahead);
                printProjectStatusOptions(0, 0, ahead);
                printCustomerOptions(0, kCustomerCut, ahead);
                printResultUnitOptions("", 0, 0, ahead);
                printCostTypeOptions(0, 0, ahead);
                printPriceTypeOptions(0, 0, ahead);
            },
            contacts);
        printLeaderOptions(finderProjectID == 0 ? std::string_view(currentUser.UserName) : p.ProjectLeader_UserName, 0,
                           1, out);
    });
}
void tagCustomerOptions(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { printCustomerOptions(p.CustomerID, kCustomerCut, out); });
}
void tagStateOptions(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { printProjectStatusOptions(p.State, 0, out); });
}
void tagResultUnitOptions(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { printResultUnitOptions(p.ResultUnit, 0, 0, out); });
}
void tagCostTypeOptions(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { printCostTypeOptions(p.CostType, 0, out); });
}
void tagPriceTypeOptions(PageOutput& out, std::string_view)
{
    withProject([&](const ProjectInfo& p) { printPriceTypeOptions(p.PriceType, 0, out); });
}
void tagCheckGroup(PageOutput& out, std::string_view argument)
{
    withProject([&](const ProjectInfo& p) {
        if (static_cast<int>(tagNumber(argument)) == p.ProjectGroup) out.write(" checked");
    });
}

void tagContactButton(PageOutput& out, std::string_view)
{
    if (finderProjectID > 0)
        printFormat(out, "<input type=\"button\" value=\"%s\" onClick=\"editContactPerson()\">",
                    getWord(kTextContacts).c_str());
}
void tagCreateNew(PageOutput& out, std::string_view)
{
    if (mayManageProjects())
        printFormat(out, "<input type=\"submit\" value=\"%s\"><br>\n", getWord(kTextNewProject).c_str());
}

const std::array<TagEntry, 42> kFinderTags{{
    {"Tagg", printTaggTag},
    {"ScriptTagg", printScriptTaggTag},
    {"ErrorMsg", tagErrorMsg},
    {"SearchResults", tagSearchResults},
    {"SearchVar", tagSearchVar},
    {"Month_Options", tagMonthOptions},
    {"ProjectID", tagProjectID},
    {"ProjectNo", tagProjectNo},
    {"Project_Title", tagTitle},
    {"ProjectLeader_UserName", tagLeaderUserName},
    {"ProjectLeader_FName", tagLeaderFName},
    {"ProjectLeader_LName", tagLeaderLName},
    {"Customers", tagCustomers},
    {"ProjectStart", tagProjectStart},
    {"ProjectEnd", tagProjectEnd},
    {"State", tagState},
    {"CustomerID", tagCustomerID},
    {"NoOfPayments", tagNoOfPayments},
    {"ProjectGroup", tagProjectGroup},
    {"ProjectDesc", tagProjectDesc},
    {"PlannedTime", tagPlannedTime},
    {"RealTime", tagRealTime},
    {"CostPerHour", tagCostPerHour},
    {"PricePerHour", tagPricePerHour},
    {"ContractPrice", tagContractPrice},
    {"PlannedCost", tagZeroAmount},
    {"RealCost", tagZeroAmount},
    {"PlannedPrice", tagZeroAmount},
    {"RealPrice", tagZeroAmount},
    {"CostType", tagCostType},
    {"PriceType", tagPriceType},
    {"ResultUnit", tagResultUnit},
    {"ContactPerson", tagContactPerson},
    {"LeaderOptions", tagLeaderOptions},
    {"CustomerOptions", tagCustomerOptions},
    {"StateOptions", tagStateOptions},
    {"ResultUnitOptions", tagResultUnitOptions},
    {"CostTypeOptions", tagCostTypeOptions},
    {"PriceTypeOptions", tagPriceTypeOptions},
    {"CheckGroup", tagCheckGroup},
    {"ContactButton", tagContactButton},
    {"CreateNew", tagCreateNew},
}};

} // namespace

TagTable projectFinderTags() { return kFinderTags; }
