// Time_SheetC: the tag table of the form and report pages.
#include "sheetc.h"

#include <array>

namespace {

// Text 16 is for those who may choose another user's month.
void tagTagg(PageOutput& out, std::string_view argument)
{
    if (tagNumber(argument) == 16 && !mayActForOthers()) return;
    printTaggTag(out, argument);
}
void tagSummary(PageOutput& out, std::string_view) { printProjectSummary(out); }
void tagSummaryWithParts(PageOutput& out, std::string_view) { printProjectSummaryWithParts(out); }
void tagMonths(PageOutput& out, std::string_view) { printMonthOptions(0, report.month, out); }
void tagYears(PageOutput& out, std::string_view) { printReportYearOptions(report.year, out); }
void tagUsers(PageOutput& out, std::string_view) { printMonthReportUsers(report.userName, 30, out); }
void tagUserLabel(PageOutput& out, std::string_view)
{
    if (mayActForOthers()) printWord(3, out);
}
void tagNameOfUser(PageOutput& out, std::string_view) { printNameOfUser(report.userName, out); }
void tagReportDate(PageOutput& out, std::string_view)
{
    const std::string month = report.month >= 1 && static_cast<std::size_t>(report.month) <= monthNames.size()
                                  ? monthNames[static_cast<std::size_t>(report.month - 1)]
                                  : std::string();
    printFormat(out, "%s %d", escapeHtmlText(month).c_str(), report.year);
}
void tagHelpProgram(PageOutput& out, std::string_view) { out.write(helpPage); }

const std::array<TagEntry, 10> kTags{{
    {"Tagg", tagTagg},
    {"Report_3_1", tagSummaryWithParts},
    {"Report_3_1_SA", tagSummary},
    {"Months", tagMonths},
    {"Years", tagYears},
    {"Users", tagUsers},
    {"UserLabel", tagUserLabel},
    {"NameOfUser", tagNameOfUser},
    {"ReportDate", tagReportDate},
    {"Help_Program", tagHelpProgram},
}};

} // namespace

TagTable sheetCTags() { return kTags; }
