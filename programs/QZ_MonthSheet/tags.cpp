// QZ_MonthSheet: the tag table of every page of the program (and of the report's rows).
#include "report.h"

#include <cstdlib>

namespace {

void printInt(PageOutput& out, int value) { printFormat(out, "%d", value); }
void printChecked(PageOutput& out, int flag)
{
    if (flag > 0) out.write(" checked");
}
int argumentNumber(std::string_view argument) { return std::atoi(std::string(argument).c_str()); }

void tagErrorMsg(PageOutput& out, std::string_view)
{
    if (!printAccessText(out)) out.write(monthPage.message);
}
void tagMainAfterChange(PageOutput& out, std::string_view) { printScriptString(monthPage.mainAfterChange, out); }
void tagReportTitle(PageOutput& out, std::string_view) { printHtmlAttribute(report.ReportTitle, out); }
void tagUserName(PageOutput& out, std::string_view) { printHtmlAttribute(report.UserName, out); }
void tagUserResultUnit(PageOutput& out, std::string_view) { printHtmlAttribute(report.UserResultUnit, out); }
void tagResultUnit(PageOutput& out, std::string_view) { printHtmlAttribute(report.ProjectResultUnit, out); }
void tagReportID(PageOutput& out, std::string_view) { printInt(out, report.ReportID); }
void tagReportCode(PageOutput& out, std::string_view) { printInt(out, report.ReportCode); }
void tagUserGroupID(PageOutput& out, std::string_view) { printInt(out, report.UserGroupID); }
void tagProjectID(PageOutput& out, std::string_view) { printInt(out, report.ProjectID); }
void tagTimeFormat(PageOutput& out, std::string_view) { printInt(out, report.TimeFormat); }
void tagDimensionID1(PageOutput& out, std::string_view) { printInt(out, report.DimensionID1); }
void tagDimensionID2(PageOutput& out, std::string_view) { printInt(out, report.DimensionID2); }
void tagProjectGroup(PageOutput& out, std::string_view) { printInt(out, report.ProjectGroup); }
void tagProjectType(PageOutput& out, std::string_view) { printInt(out, report.ProjectType); }
void tagCustomerID(PageOutput& out, std::string_view) { printInt(out, report.CustomerID); }
void tagPerUserName(PageOutput& out, std::string_view) { printInt(out, report.PerUserName); }
void tagPerUserGroup(PageOutput& out, std::string_view) { printInt(out, report.PerUserGroupID); }
void tagPerUserResult(PageOutput& out, std::string_view) { printInt(out, report.PerUserResultUnit); }
void tagPerProject(PageOutput& out, std::string_view) { printInt(out, report.PerProjectID); }
void tagPerProjectGroup(PageOutput& out, std::string_view) { printInt(out, report.PerProjectGroup); }
void tagPerProjectType(PageOutput& out, std::string_view) { printInt(out, report.PerProjectType); }
void tagPerResultUnit(PageOutput& out, std::string_view) { printInt(out, report.PerProjectResultUnit); }
void tagPerCustomer(PageOutput& out, std::string_view) { printInt(out, report.PerCustomerID); }
void tagCheckPerUserName(PageOutput& out, std::string_view) { printChecked(out, report.PerUserName); }
void tagCheckPerUserGroup(PageOutput& out, std::string_view) { printChecked(out, report.PerUserGroupID); }
void tagCheckPerUserResult(PageOutput& out, std::string_view) { printChecked(out, report.PerUserResultUnit); }
void tagCheckPerProject(PageOutput& out, std::string_view) { printChecked(out, report.PerProjectID); }
void tagCheckPerProjectGroup(PageOutput& out, std::string_view) { printChecked(out, report.PerProjectGroup); }
void tagCheckPerProjectType(PageOutput& out, std::string_view) { printChecked(out, report.PerProjectType); }
void tagCheckPerResultUnit(PageOutput& out, std::string_view) { printChecked(out, report.PerProjectResultUnit); }
void tagCheckPerCustomer(PageOutput& out, std::string_view) { printChecked(out, report.PerCustomerID); }
void tagCheckTimeFormat(PageOutput& out, std::string_view argument)
{
    if (argumentNumber(argument) == report.TimeFormat) out.write("checked");
}
void tagCheckProjectGroup(PageOutput& out, std::string_view argument)
{
    if (argumentNumber(argument) == report.ProjectGroup) out.write("checked");
}
void tagUserRole(PageOutput& out, std::string_view) { printInt(out, currentUser.User_Role); }
void tagIsAdmin(PageOutput& out, std::string_view) { out.write(mayAdminister() ? "1" : "0"); }
void tagIsLeader(PageOutput& out, std::string_view) { out.write(mayReport() ? "1" : "0"); }
void tagIsQZ(PageOutput& out, std::string_view) { out.write("0"); }
void tagDoEdit(PageOutput& out, std::string_view) { printInt(out, formInt("DoEdit", 0)); }
void tagYear(PageOutput& out, std::string_view) { printInt(out, monthPage.Year); }
void tagMonth(PageOutput& out, std::string_view) { printInt(out, monthPage.Month); }
void tagMonthName(PageOutput& out, std::string_view) { printHtmlAttribute(monthPage.MonthName, out); }
void tagTimeDimensionName1(PageOutput& out, std::string_view)
{
    loadTimeDimensions();
    printDimension1Name(out, false);
}
void tagTimeDimensionTiny1(PageOutput& out, std::string_view)
{
    loadTimeDimensions();
    printDimension1Name(out, true);
}
void tagMonthTime(PageOutput& out, std::string_view) { printMonthTime(out); }
void tagPrintReport(PageOutput& out, std::string_view) { printMonthReport(out); }
void tagCalendar(PageOutput& out, std::string_view) { printMonthCalendar(out); }
void tagBottomLines(PageOutput& out, std::string_view) { printBottomLines(out); }
void tagPrintSelectboxes(PageOutput& out, std::string_view) { printSelectBoxes(out); }
void tagUserSelection(PageOutput& out, std::string_view) { printUserSelection(out); }
void tagProjectSelection(PageOutput& out, std::string_view) { printProjectSelection(out); }
void tagReportCodeOptions(PageOutput& out, std::string_view) { printReportCodeOptions(out); }
void tagUserArray(PageOutput& out, std::string_view) { printUserArray(out); }
void tagPercentArray(PageOutput& out, std::string_view) { printPercentArray(out); }
void tagLeaderTemplate(PageOutput& out, std::string_view)
{
    if (mayReport()) monthSheetTemplate("QZ_MonthSheet_leader.htm", out);
}
void tagNothing(PageOutput&, std::string_view) {}
void tagDayName(PageOutput& out, std::string_view argument) { printDayName(out, argumentNumber(argument)); }
void tagUserGroupOptions(PageOutput& out, std::string_view) { printUserGroupOptions(report.UserGroupID, 0, 1, out); }
void tagTimeOptions(PageOutput& out, std::string_view) { printTimeDimensionOptions(report.DimensionID1, 3, out); }
void tagYearOptions(PageOutput& out, std::string_view) { printYearOptions(monthPage.Year, out); }
void tagMonthOptions(PageOutput& out, std::string_view) { printMonthOptions(0, monthPage.Month, out); }
void tagProjectOptions(PageOutput& out, std::string_view)
{
    printProjectOptions(2, 0, currentUser.ProjectOrder, report.ProjectID, 30, out);
}
void tagReportOptions(PageOutput& out, std::string_view) { printReportOptions("QZ_MonthSheet", report.ReportID, 35, out); }
void tagCustomerOptions(PageOutput& out, std::string_view) { printCustomerOptions(report.CustomerID, 30, out); }
void tagProjectTypeOptions(PageOutput& out, std::string_view) { printProjectTypeOptions(report.ProjectType, 30, out); }
void tagResultUnitOptions(PageOutput& out, std::string_view)
{
    printResultUnitOptions(report.ProjectResultUnit, 30, 0, out);
}
void tagUserResultUnitOptions(PageOutput& out, std::string_view)
{
    printResultUnitOptions(report.UserResultUnit, 30, 0, out);
}
// The row template is expanded apart from the page: it reaches the shared tags through
// these rows.
template <const char* Name>
void tagShared(PageOutput& out, std::string_view argument)
{
    printTag(sharedPageTags(), Name, argument, out);
}
constexpr char kFrameSet[] = "FrameSet";
constexpr char kHelpPage[] = "HelpPage";
constexpr char kTargetMain[] = "Target_Main";
constexpr char kTargetUpper[] = "Target_Upper";
constexpr char kTargetNav[] = "Target_Nav";
constexpr char kFrameMain[] = "Frame_Main";
constexpr char kFrameUpper[] = "Frame_Upper";

constexpr TagEntry kMonthSheetTags[] = {
    {"Tagg", printTaggTag},
    {"ScriptTagg", printScriptTaggTag},
    {"ErrorMsg", tagErrorMsg},
    {"MainAfterChange", tagMainAfterChange},
    {"ReportTitle", tagReportTitle},
    {"UserName", tagUserName},
    {"UserResultUnit", tagUserResultUnit},
    {"ResultUnit", tagResultUnit},
    {"ReportID", tagReportID},
    {"ReportCode", tagReportCode},
    {"UserGroupID", tagUserGroupID},
    {"ProjectID", tagProjectID},
    {"TimeFormat", tagTimeFormat},
    {"DimensionID1", tagDimensionID1},
    {"DimensionID2", tagDimensionID2},
    {"ProjectGroup", tagProjectGroup},
    {"ProjectType", tagProjectType},
    {"CustomerID", tagCustomerID},
    {"PerUserName", tagPerUserName},
    {"PerUserGroup", tagPerUserGroup},
    {"PerUserResult", tagPerUserResult},
    {"PerProject", tagPerProject},
    {"PerProjectGroup", tagPerProjectGroup},
    {"PerProjectType", tagPerProjectType},
    {"PerResultUnit", tagPerResultUnit},
    {"PerCustomer", tagPerCustomer},
    {"CheckPerUserName", tagCheckPerUserName},
    {"CheckPerUserGroup", tagCheckPerUserGroup},
    {"CheckPerUserResult", tagCheckPerUserResult},
    {"CheckPerProject", tagCheckPerProject},
    {"CheckPerProjectGroup", tagCheckPerProjectGroup},
    {"CheckPerProjectType", tagCheckPerProjectType},
    {"CheckPerResultUnit", tagCheckPerResultUnit},
    {"CheckPerCustomer", tagCheckPerCustomer},
    {"CheckTimeFormat", tagCheckTimeFormat},
    {"CheckProjectGroup", tagCheckProjectGroup},
    {"UserRole", tagUserRole},
    {"IsAdmin", tagIsAdmin},
    {"IsLeader", tagIsLeader},
    {"IsQZ", tagIsQZ},
    {"DoEdit", tagDoEdit},
    {"Year", tagYear},
    {"Month", tagMonth},
    {"MonthName", tagMonthName},
    {"TimeDimensionName1", tagTimeDimensionName1},
    {"TimeDimensionTiny1", tagTimeDimensionTiny1},
    {"MonthTime", tagMonthTime},
    {"PrintReport", tagPrintReport},
    {"Calendar", tagCalendar},
    {"BottomLines", tagBottomLines},
    {"PrintSelectboxes", tagPrintSelectboxes},
    {"UserSelection", tagUserSelection},
    {"ProjectSelection", tagProjectSelection},
    {"ReportCodeOptions", tagReportCodeOptions},
    {"UserArray", tagUserArray},
    {"PercentArray", tagPercentArray},
    {"LeaderTemplate", tagLeaderTemplate},
    {"QZ_Template", tagNothing},
    {"DayName", tagDayName},
    {"UserGroupOptions", tagUserGroupOptions},
    {"TimeOptions", tagTimeOptions},
    {"YearOptions", tagYearOptions},
    {"MonthOptions", tagMonthOptions},
    {"ProjectOptions", tagProjectOptions},
    {"ReportOptions", tagReportOptions},
    {"CustomerOptions", tagCustomerOptions},
    {"ProjectTypeOptions", tagProjectTypeOptions},
    {"ResultUnitOptions", tagResultUnitOptions},
    {"UserResultUnitOptions", tagUserResultUnitOptions},
    {"FrameSet", tagShared<kFrameSet>},
    {"HelpPage", tagShared<kHelpPage>},
    {"Target_Main", tagShared<kTargetMain>},
    {"Target_Upper", tagShared<kTargetUpper>},
    {"Target_Nav", tagShared<kTargetNav>},
    {"Frame_Main", tagShared<kFrameMain>},
    {"Frame_Upper", tagShared<kFrameUpper>},
};

} // namespace

void readEditorListsAhead()
{
    ReadBatch arrays;
    addEditorArrays(arrays);
    readOptionListsAhead(
        [](PageOutput& out) {
            tagUserGroupOptions(out, {});
            tagTimeOptions(out, {});
            tagProjectOptions(out, {});
            tagCustomerOptions(out, {});
            tagProjectTypeOptions(out, {});
            tagResultUnitOptions(out, {});
            tagUserResultUnitOptions(out, {});
        },
        arrays);
}

TagTable monthSheetTags() { return kMonthSheetTags; }

bool monthSheetTemplate(std::string_view name, PageOutput& out) { return fillTemplate(name, monthSheetTags(), {}, out); }
