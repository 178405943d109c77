// Time_SheetA: the tag table of the form and report pages.
#include "sheeta.h"

#include <array>

namespace {

void tagDayList(PageOutput& out, std::string_view) { printDayList(out); }
void tagDayListWithParts(PageOutput& out, std::string_view) { printDayListWithParts(out); }
void tagMonths(PageOutput& out, std::string_view) { printMonthOptions(0, report.month, out); }
void tagYears(PageOutput& out, std::string_view) { printReportYearOptions(report.year, out); }
void tagUsers(PageOutput& out, std::string_view) { printMonthReportUsers(report.userName, 0, out); }
void tagUserLabel(PageOutput& out, std::string_view)
{
    if (mayActForOthers()) printWord(8, out);
}
// The signed-in user's own name came with the login check.
void tagNameOfUser(PageOutput& out, std::string_view)
{
    if (report.userName != currentUser.UserName) return printNameOfUser(report.userName, out);
    printFormat(out, "%s %s", escapeHtmlText(currentUser.User_FName).c_str(), escapeHtmlText(currentUser.User_LName).c_str());
}
void tagReportDate(PageOutput& out, std::string_view)
{
    const std::string month = report.month >= 1 && static_cast<std::size_t>(report.month) <= monthNames.size()
                                  ? monthNames[static_cast<std::size_t>(report.month - 1)]
                                  : std::string();
    printFormat(out, "%s %d", escapeHtmlText(month).c_str(), report.year);
}
void tagHelpProgram(PageOutput& out, std::string_view) { out.write(helpPage); }

const std::array<TagEntry, 10> kTags{{
    {"Tagg", printTaggTag},
    {"Report_1_1", tagDayListWithParts},
    {"Report_1_1_SA", tagDayList},
    {"Months", tagMonths},
    {"Years", tagYears},
    {"Users", tagUsers},
    {"UserLabel", tagUserLabel},
    {"NameOfUser", tagNameOfUser},
    {"ReportDate", tagReportDate},
    {"Help_Program", tagHelpProgram},
}};

} // namespace

TagTable sheetATags() { return kTags; }
