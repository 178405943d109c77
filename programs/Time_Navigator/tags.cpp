// Time_Navigator: the menu tags. Class attributes enable a menu entry for the roles that
// may use it; for other roles the tag prints nothing and the template greys the entry.
#include "navigator.h"

#include "records/settings.h"
#include "time/timefmt_user.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::uint32_t kWeekText = 6;
constexpr std::uint32_t kBlankTaggNumber = 20;
constexpr std::uint32_t kReport5Text = 22;
constexpr std::uint32_t kReportWeekText = 26;
constexpr std::uint32_t kReportSalaryText = 29;
constexpr std::uint32_t kReportControleText = 31;
constexpr std::uint32_t kReportInvoiceText = 35;
constexpr std::uint32_t kReportProjectText = 42;
constexpr int kDefaultMinuteInterval = 15;
constexpr int kMaxMinuteInterval = 30;

void printBlankAndText(PageOutput& out, std::uint32_t id)
{
    out.write("&nbsp;");
    printWord(id, out);
}

void printTagg(PageOutput& out, std::string_view argument)
{
    const std::uint32_t id = tagNumber(argument);
    if (id == kBlankTaggNumber) out.write("&nbsp;");
    else printWord(id, out);
}

void printCurrentDate(PageOutput& out, std::string_view)
{
    DateParts now;
    datePartsNow(now);
    const WeekSettings week = getWeekSettings();
    int interval = getSettingInt("MinuteInterval");
    if (interval <= 0 || interval > kMaxMinuteInterval) interval = kDefaultMinuteInterval;
    // The week of the local calendar day: just after local midnight UTC still shows the
    // day before.
    const int weekNo = weekNumber(dateToLocalSeconds(now.date).value_or(0), week);
    const std::string line = formatString("%s&nbsp;&nbsp;%s %d", now.date.c_str(), getWord(kWeekText).c_str(), weekNo);
    if (interval == 1)
        printFormat(out, "<a class=\"black\" href=\"javascript:void(0)\" onclick=\"openTimeCounter()\">%s</a>",
                    line.c_str());
    else
        out.write(line);
}

void printUserName(PageOutput& out, std::string_view) { printHtmlText(currentUser.UserName, out); }
void printLanguage(PageOutput& out, std::string_view) { printHtmlText(currentUser.Language, out); }

void printClassIf(PageOutput& out, bool allowed, const char* cls)
{
    if (allowed) printFormat(out, " class=\"%s\"", cls);
}

void printReportSA(PageOutput& out, std::string_view) { printClassIf(out, mayUseOwnPages(), "menu3"); }
void printAdmin2(PageOutput& out, std::string_view) { printClassIf(out, mayAdminister(), "menu2"); }
void printAdmin3(PageOutput& out, std::string_view) { printClassIf(out, mayAdminister(), "menu3"); }
void printPL(PageOutput& out, std::string_view) { printClassIf(out, mayManageProjects(), "menu3"); }
void printReport5(PageOutput& out, std::string_view) { printBlankAndText(out, kReport5Text); }
void printReportAdm2(PageOutput& out, std::string_view) { printClassIf(out, mayAdminister(), "menu2"); }
void printReportAdm3(PageOutput& out, std::string_view) { printClassIf(out, mayAdminister(), "menu3"); }
void printReports2(PageOutput& out, std::string_view) { printClassIf(out, mayReport(), "menu2"); }
void printReports3(PageOutput& out, std::string_view) { printClassIf(out, mayReport(), "menu3"); }
void printReportQZ(PageOutput& out, std::string_view) { printClassIf(out, mayReport(), "menu2"); }

void printIsProjectLeader(PageOutput& out, std::string_view) { out.write(mayManageProjects() ? "true" : "false"); }

void printProjectReportLink(PageOutput& out, std::string_view)
{
    if (!mayReport()) return;
    out.write("<tr><td><img src=\"../images/gra_prick.gif\" border=0 name=\"1\"></td><td class=\"menu3\">\n");
    out.write("<a class=\"menu3\" href=\"javascript:void(0)\" onClick=\"return reloadPage('../blank.htm',\n");
    printFormat(out, "'Time_EffortSheet.exe?Top=Top&FrameSet=%s','1')\">\n", frameSet.c_str());
    printFormat(out, "&nbsp;&nbsp;&nbsp;%s</a></td></tr>\n", getWord(kReportProjectText).c_str());
}

void printReportWeek(PageOutput& out, std::string_view)
{
    if (mayReport()) printBlankAndText(out, kReportWeekText);
}

void printInvoiceBaseTagg(PageOutput& out, std::string_view argument)
{
    if (mayReport()) printBlankAndText(out, tagNumber(argument));
}

void printInvoiceTagg(PageOutput& out, std::string_view argument)
{
    if (mayInvoice()) printBlankAndText(out, tagNumber(argument));
}

// The invoices' and journals' rows of the invoicing menu, whole, only for those who
// invoice: a project leader makes bases only, and a row without its text would still be a
// link to a page he may not use.
void printInvoiceMenuRow(PageOutput& out, std::string_view argument)
{
    struct Row {
        std::uint32_t text;
        const char* id;
        const char* page;
    };
    static constexpr Row kRows[] = {{19, "menuInvoices", "Invoice_Customers.htm"},
                                    {21, "menuInvoiceJournals", "Invoice_Journal.htm"}};
    if (!mayInvoice()) return;
    const std::uint32_t text = tagNumber(argument);
    for (const Row& r : kRows) {
        if (r.text != text) continue;
        printFormat(out,
                    "<tr><td><img src=\"../images/gra_prick.gif\" width=9 height=9 name=\"%u\" alt=\"\"></td>"
                    "<td class=\"menu3\"><a class=\"menu3\" id=\"%s\" href=\"QZ_Invoice.exe?Template=%s&amp;FrameSet=%s\""
                    " target=\"Page4\">",
                    static_cast<unsigned>(r.text), r.id, r.page, frameSet.c_str());
        printBlankAndText(out, r.text);
        out.write("</a></td></tr>\n");
    }
}

void printReportSalary(PageOutput& out, std::string_view)
{
    if (mayReport()) printBlankAndText(out, kReportSalaryText);
}

void printReportInvoice(PageOutput& out, std::string_view)
{
    if (mayReport()) printBlankAndText(out, kReportInvoiceText);
}

void printReportControle(PageOutput& out, std::string_view)
{
    if (mayReport()) printBlankAndText(out, kReportControleText);
}

void printCurrentMonth(PageOutput& out, std::string_view)
{
    DateParts now;
    datePartsNow(now);
    printFormat(out, "%d", now.month);
}

void printCurrentUser(PageOutput& out, std::string_view)
{
    printHtmlText(currentUser.User_FName + " " + currentUser.User_LName, out);
}

const std::array<TagEntry, 25> kNavigatorTags{{
    {"Tagg", printTagg},
    {"CurrentDate", printCurrentDate},
    {"UserName", printUserName},
    {"Language", printLanguage},
    {"ClassRights_ReportSA", printReportSA},
    {"ClassRights_Admin2", printAdmin2},
    {"ClassRights_Admin3", printAdmin3},
    {"ClassRights_PL", printPL},
    {"Report_5", printReport5},
    {"ClassRights_ReportAdm2", printReportAdm2},
    {"ClassRights_ReportAdm3", printReportAdm3},
    {"ClassRights_Reports2", printReports2},
    {"ClassRights_Reports3", printReports3},
    {"ClassRights_Report_QZ", printReportQZ},
    {"isProjectLeader", printIsProjectLeader},
    {"Report_Project", printProjectReportLink},
    {"Report_Week", printReportWeek},
    {"InvoiceBase_Tagg", printInvoiceBaseTagg},
    {"Invoice_Tagg", printInvoiceTagg},
    {"InvoiceMenuRow", printInvoiceMenuRow},
    {"Report_Salary", printReportSalary},
    {"Report_Invoice", printReportInvoice},
    {"Report_Controle", printReportControle},
    {"CurrentMonth", printCurrentMonth},
    {"CurrentUser", printCurrentUser},
}};

} // namespace

TagTable navigatorTags() { return kNavigatorTags; }
