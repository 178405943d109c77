// Time_EffortSheet: the page tags. "Page" goes into the HTML; the fragment after it goes into
// the open spreadsheet file (nothing when none is open).
#include "effortsheet.h"

#include "money/money.h"

#include <array>
#include <map>
#include <vector>

namespace {

std::string field(std::string_view text) { return spreadsheetField(text); }
// A typed text that starts a cell.
std::string cell(std::string_view text) { return spreadsheetText(text); }
std::string hours(int minutes) { return formatString("%.2f", minutes * (1.0 / 60)); }
std::string word(std::uint32_t id) { return field(getWord(id)); }

void tagReport(PageOutput& out, std::string_view) { printArticleReport(out); }
void tagDateFrom(PageOutput& out, std::string_view) { printHtmlAttribute(effortRequest.DateFrom, out); }
void tagDateTo(PageOutput& out, std::string_view) { printHtmlAttribute(effortRequest.DateTo, out); }

void tagSetting(PageOutput& out, std::string_view name)
{
    std::string value;
    getSetting(name, value, 256);
    printHtmlAttribute(value, out);
}
void tagFirstWeekDay(PageOutput& out, std::string_view) { tagSetting(out, "FirstWeekDay"); }
void tagMinimalDays(PageOutput& out, std::string_view) { tagSetting(out, "MinimalDaysInWeek1"); }
void tagStatusValue(PageOutput& out, std::string_view) { printFormat(out, "%d", effortRequest.ProjectStatus); }

void printSwitchValue(PageOutput& out, int value) { printFormat(out, "%d", effortRequest.InitValues | value); }
void tagUsedChecked(PageOutput& out, std::string_view) { printSwitchValue(out, effortRequest.UsedTime); }
void tagPlannedChecked(PageOutput& out, std::string_view) { printSwitchValue(out, effortRequest.PlannedTime); }
void tagRemainingChecked(PageOutput& out, std::string_view) { printSwitchValue(out, effortRequest.RemainingTime); }
void tagActivityChecked(PageOutput& out, std::string_view) { printSwitchValue(out, effortRequest.ActivityTime); }
void tagMaterialChecked(PageOutput& out, std::string_view) { printSwitchValue(out, effortRequest.Material); }

void printChecked(PageOutput& out, int value)
{
    if (value) out.write("checked");
}
void tagCheckUsed(PageOutput& out, std::string_view) { printChecked(out, effortRequest.UsedTime); }
void tagCheckPlanned(PageOutput& out, std::string_view) { printChecked(out, effortRequest.PlannedTime); }
void tagCheckRemaining(PageOutput& out, std::string_view) { printChecked(out, effortRequest.RemainingTime); }
void tagCheckActivity(PageOutput& out, std::string_view) { printChecked(out, effortRequest.ActivityTime); }
void tagCheckMaterial(PageOutput& out, std::string_view) { printChecked(out, effortRequest.Material); }

void tagUserName(PageOutput& out, std::string_view) { printHtmlAttribute(effortRequest.UserName, out); }

void tagProjectID(PageOutput& out, std::string_view)
{
    const char* comma = "";
    for (const int id : effortRequest.ProjectIDs) {
        printFormat(out, "%s%d", comma, id);
        comma = ",";
    }
}

void tagProjectName(PageOutput& out, std::string_view)
{
    if (!currentProject) return;
    printHtmlText(currentProject->Project_Title, out);
    writeSheet("\n" + word(40008) + "\t" + cell(currentProject->Project_Title));
}

void tagProjectTitle(PageOutput& out, std::string_view)
{
    if (!currentProject) return;
    printHtmlText(currentProject->Project_Title, out);
    writeSheet("\n" + cell(currentProject->Project_Title));
}

void tagProjects(PageOutput& out, std::string_view) { printProjectSections(out); }
void tagProjectStatus(PageOutput& out, std::string_view) { printProjectStatusRadios(out); }

void tagProjectsOptions(PageOutput& out, std::string_view)
{
    printProjectOptions(projectStateCode(effortRequest.ProjectStatus), 0, currentUser.ProjectOrder,
                        effortRequest.ProjectID, 28, out);
}

void tagMonthArray(PageOutput& out, std::string_view) { printMonthNameScript(0, out); }
void tagUserOptions(PageOutput& out, std::string_view) { printUserOptions(currentUser.UserName, 0, 0, out); }

// The link path below the download address: the session's folder, "/" and the file name.
void printFileLink(PageOutput& out, std::string_view suffix)
{
    if (!sheetFolder) return;
    printHtmlAttribute(sheetFolder->relativeLink(currentUser.UserName + std::string(suffix)), out);
}
void tagExcelPath(PageOutput& out, std::string_view) { printFileLink(out, "_report.xls"); }
void tagMExcelPath(PageOutput& out, std::string_view) { printFileLink(out, "_reportmaterial.xls"); }

// "%s %s" on the page, "\t%s\t\t%.2f" in the file.
void printTimeLine(PageOutput& out, std::uint32_t text, int minutes)
{
    printWord(text, out);
    out.write(" ");
    printUserMinutes(minutes, out);
    writeSheet("\t" + word(text) + "\t\t" + hours(minutes));
}

void tagPlannedTime(PageOutput& out, std::string_view)
{
    if (currentProject && effortRequest.PlannedTime) printTimeLine(out, 15, currentProject->sums.Planned);
}

void tagUsedTime(PageOutput& out, std::string_view)
{
    if (currentProject && effortRequest.UsedTime) printTimeLine(out, 16, currentProject->sums.Registered);
}

void tagRemainingTime(PageOutput& out, std::string_view)
{
    if (!currentProject || !effortRequest.RemainingTime) return;
    const int remaining = currentProject->sums.Planned - currentProject->sums.Registered;
    printWord(17, out);
    printFormat(out, " <font%s>", remaining < 0 ? " class=\"red\"" : "");
    printUserMinutes(remaining, out);
    out.write("</font>");
    writeSheet("\t" + word(17) + "\t\t" + hours(remaining));
}

void tagMTotal(PageOutput& out, std::string_view)
{
    if (!currentProject) return;
    const std::string total = formatOre(roundedOre(currentProject->sums.ExtraPrice));
    out.write(" " + total + " ");
    writeSheet("\n\t\t\t\t\t\t\t" + total + "\n");
}

void tagProjectLeader(PageOutput& out, std::string_view)
{
    if (!currentProject) return;
    printWord(14, out);
    out.write("&nbsp;");
    printHtmlText(currentProject->User_FName + " " + currentProject->User_LName, out);
    writeSheet("\n" + word(14) + "\t" + cell(currentProject->User_FName + " " + currentProject->User_LName));
}

void tagCustomer(PageOutput& out, std::string_view)
{
    if (!currentProject) return;
    printWord(39, out);
    out.write("&nbsp;");
    printHtmlText(currentProject->Company, out);
    out.write("<br>");
    writeSheet("\n" + word(39) + "\t" + cell(currentProject->Company));
}

void tagMaterial(PageOutput& out, std::string_view)
{
    if (!currentProject || !effortRequest.Material) return;
    printFormat(out, "<a href=\"javascript:void(0)\" onClick=\"return getMaterial(%d)\">", currentProject->ProjectID);
    printWord(27, out);
    const std::string total = formatOre(roundedOre(currentProject->sums.ExtraPrice));
    out.write("</a>\n" + total);
    writeSheet("\n" + word(27) + "\t" + total);
}

void tagActivities(PageOutput& out, std::string_view) { printActivityRows(out); }

void tagRealActivityTime(PageOutput& out, std::string_view)
{
    if (!currentActivity) return;
    printUserMinutes(currentActivity->Registered, out);
    writeSheet("\n\t\t" + word(11) + "\t\t" + hours(currentActivity->Registered));
}

void tagChoosenUser(PageOutput& out, std::string_view)
{
    const EffortRequest& r = effortRequest;
    const std::string& who = r.UserName.empty() ? getWord(45) : chosenUserLabel;
    printHtmlText(who, out);
    std::string period;
    if (!r.DateFrom.empty()) period = " " + r.DateFrom + " - " + r.DateTo;
    printHtmlText(period, out);
    writeSheet("\n\n\t\t" + word(10) + " " + field(who) + field(period));
}

void tagRegisteredProjectTime(PageOutput& out, std::string_view)
{
    printUserMinutes(projectSum, out);
    writeSheet("\t\t" + hours(projectSum));
}

void tagRegisteredActivityTime(PageOutput& out, std::string_view)
{
    printUserMinutes(activitySum, out);
    writeSheet("\t\t" + hours(activitySum));
}

void tagProjectTime(PageOutput& out, std::string_view)
{
    if (effortRequest.UsedTime && (!effortRequest.UserName.empty() || !effortRequest.DateFrom.empty()))
        effortSheetTemplate("report_6_projecttime.htm", out);
}

// The access text of a refused request, or what the period lacks.
void tagErrorMsg(PageOutput& out, std::string_view)
{
    if (printAccessText(out)) return;
    if (effortRefused) printWord(kTextGivePeriod, out);
}

const std::array<TagEntry, 42> kTags{{
    {"Tagg", printTaggTag},
    {"Report", tagReport},
    {"DateFrom", tagDateFrom},
    {"DateTo", tagDateTo},
    {"FirstWeekDay", tagFirstWeekDay},
    {"MinimalDaysInWeek1", tagMinimalDays},
    {"StatusValue", tagStatusValue},
    {"UsedChecked", tagUsedChecked},
    {"PlannedChecked", tagPlannedChecked},
    {"RemainingChecked", tagRemainingChecked},
    {"ActivityChecked", tagActivityChecked},
    {"MaterialChecked", tagMaterialChecked},
    {"CheckUsed", tagCheckUsed},
    {"CheckPlanned", tagCheckPlanned},
    {"CheckRemaining", tagCheckRemaining},
    {"CheckActivity", tagCheckActivity},
    {"CheckMaterial", tagCheckMaterial},
    {"UserName", tagUserName},
    {"ProjectID", tagProjectID},
    {"ProjectName", tagProjectName},
    {"ProjectTitle", tagProjectTitle},
    {"Projects", tagProjects},
    {"ProjectStatus", tagProjectStatus},
    {"Projects_Options", tagProjectsOptions},
    {"Month_Array", tagMonthArray},
    {"UserOptions", tagUserOptions},
    {"ExcelPath", tagExcelPath},
    {"M_ExcelPath", tagMExcelPath},
    {"PlannedTime", tagPlannedTime},
    {"UsedTime", tagUsedTime},
    {"RemainingTime", tagRemainingTime},
    {"MTotal", tagMTotal},
    {"ProjectLeader", tagProjectLeader},
    {"Customer", tagCustomer},
    {"Material", tagMaterial},
    {"Activities", tagActivities},
    {"Real_ActivityTime", tagRealActivityTime},
    {"ChoosenUser", tagChoosenUser},
    {"Registered_ProjectTime", tagRegisteredProjectTime},
    {"Registered_ActivityTime", tagRegisteredActivityTime},
    {"ProjectTime", tagProjectTime},
    {"ErrorMsg", tagErrorMsg},
}};

} // namespace

TagTable effortSheetTags() { return kTags; }

// Each template is read once per request: every project section and activity row fills the
// same few templates again. A template that cannot be read is tried (and reported) again.
void effortSheetTemplate(std::string_view name, PageOutput& out)
{
    static std::map<std::string, std::string, std::less<>> texts;
    static const std::vector<TagEntry> allTags = [] {
        std::vector<TagEntry> all(kTags.begin(), kTags.end());
        const TagTable shared = sharedPageTags();
        all.insert(all.end(), shared.begin(), shared.end());
        return all;
    }();
    auto found = texts.find(name);
    if (found == texts.end()) {
        std::string text;
        if (!readRowTemplate(name, text, 0, out)) return;
        found = texts.emplace(std::string(name), std::move(text)).first;
    }
    expandTemplateText(found->second, allTags, out);
}
