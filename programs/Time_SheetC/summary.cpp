// Time_SheetC: the month's minutes per project and activity (or phase and part).
#include "sheetc.h"

namespace {

inline constexpr std::size_t kReportTextWidth = 255;

struct SummaryRow {
    int ProjectID = 0;
    int PhaseID = 0;
    std::string Title;
    std::string Name;      // the activity, or the phase
    std::string PartName;  // the part (the phase and part summary only)
    int Minutes = 0;
};

constexpr Column<SummaryRow> kActivityColumns[] = {
    {&SummaryRow::ProjectID}, {&SummaryRow::PhaseID},          {&SummaryRow::Title, kReportTextWidth},
    {&SummaryRow::Name, kReportTextWidth}, {&SummaryRow::Minutes},
};

constexpr Column<SummaryRow> kPartColumns[] = {
    {&SummaryRow::ProjectID},           {&SummaryRow::PhaseID},
    {&SummaryRow::Title, kReportTextWidth}, {&SummaryRow::Name, kReportTextWidth},
    {&SummaryRow::PartName, kReportTextWidth}, {&SummaryRow::Minutes},
};

void appendPeriod(SqlBuilder& sql)
{
    const IsoDate first{report.year, report.month, 1};
    const IsoDate last{report.year, report.month, daysInMonth(report.year, report.month)};
    sql << " AND a.RegDate >= " << sqlDate(dbmsName, first) << " AND a.RegDate <= " << sqlDate(dbmsName, last)
        << " AND a.UserName = " << text(report.userName);
}


} // namespace

// Two projects of one title stay apart: their rows are ordered by the project's number
// after its title, so each gets its own subtotal.
void printProjectSummary(PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT a.ProjectID, a.PhaseID, b.Project_Title, c." << userLanguageIdent()
        << ", SUM(a.RegTime) FROM TIME_TimeTable a, QZ_Project b, TIME_Activity c WHERE a.projectID = b.ProjectID"
           "   AND a.PhaseID = c.ActivityID  ";
    appendPeriod(sql);
    sql << " GROUP BY a.ProjectID, a.PhaseID, b.Project_Title, c." << userLanguageIdent()
        << " ORDER BY b.Project_Title, a.ProjectID, c." << userLanguageIdent();
    const std::vector<SummaryRow> rows = readRows(sql, kActivityColumns);

    int previous = 0, lineNo = 1, projectSum = 0, total = 0;
    auto subtotal = [&] {
        printFormat(out, "<tr class=\"listLine%d\">\n<td align=\"right\" colspan=2><b>%s</b></td>\n"
                         "<td align=\"right\"><b>%s</b></td>\n</tr>\n",
                    lineNo, getWord(5).c_str(), formatUserMinutes(projectSum).c_str());
    };
    for (const SummaryRow& r : rows) {
        if (r.ProjectID != previous && previous > 0) {
            subtotal();
            lineNo = lineNo == 1 ? 2 : 1;
            projectSum = 0;
        }
        printFormat(out,
                    "<tr class=\"listLine%d\">\n<td valign=\"top\"><b>%s</b></td>\n<td valign=\"top\">%s</td>\n"
                    "<td valign=\"top\" align=\"right\">%s</td>\n</tr>\n",
                    lineNo, r.ProjectID == previous ? "&nbsp;" : escapeHtmlText(r.Title).c_str(),
                    escapeHtmlText(r.Name).c_str(), formatUserMinutes(r.Minutes).c_str());
        projectSum += r.Minutes;
        total += r.Minutes;
        previous = r.ProjectID;
    }
    if (previous > 0) {
        subtotal();
        printFormat(out, "<tr><td colspan=3>&nbsp;</td></tr>\n<tr>\n<td class=\"listSumma\" align=\"right\" colspan=2>"
                         "<b>%s</b></td>\n<td class=\"listSumma\" align=\"right\">%s</td>\n</tr>\n",
                    getWord(7).c_str(), formatUserMinutes(total).c_str());
    }
}

void printProjectSummaryWithParts(PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT a.ProjectID, a.PhaseID, b.Project_Title, c." << userLanguageIdent() << ", d." << userLanguageIdent()
        << ", SUM(a.RegTime) FROM TIME_TimeTable a, QZ_Project b, QZ_Phase c, QZ_Part d WHERE a.projectID = b.ProjectID"
           "   AND a.PhaseID = c.PhaseID   AND a.PartID = d.PartID  ";
    appendPeriod(sql);
    sql << " GROUP BY a.ProjectID, a.PhaseID, b.Project_Title, c." << userLanguageIdent() << ", d."
        << userLanguageIdent() << " ORDER BY b.Project_Title, a.ProjectID, c." << userLanguageIdent() << ", d."
        << userLanguageIdent();
    const std::vector<SummaryRow> rows = readRows(sql, kPartColumns);

    int previous = 0, previousPhase = 0, lineNo = 1, projectSum = 0, total = 0;
    auto subtotal = [&] {
        printFormat(out, "<tr>\n<td class=\"listLine%d\" align=\"right\" colspan=3><b>%s</b></td>\n"
                         "<td class=\"listLine%d\" align=\"right\"><b>%s</b></td>\n</tr>\n",
                    lineNo, getWord(5).c_str(), lineNo, formatUserMinutes(projectSum).c_str());
    };
    for (const SummaryRow& r : rows) {
        if (r.ProjectID != previous) {
            if (previous > 0) {
                subtotal();
                lineNo = lineNo == 1 ? 2 : 1;
                projectSum = 0;
            }
            previousPhase = 0;
        }
        printFormat(out,
                    "<tr class=\"listLine%d\">\n<td valign=\"top\"><b>%s</b></td>\n<td valign=\"top\">%s</td>\n"
                    "<td valign=\"top\">%s</td>\n<td valign=\"top\" align=\"right\">%s</td>\n</tr>\n",
                    lineNo, r.ProjectID == previous ? "&nbsp;" : escapeHtmlText(r.Title).c_str(),
                    r.PhaseID == previousPhase ? "&nbsp;" : escapeHtmlText(r.Name).c_str(),
                    escapeHtmlText(r.PartName).c_str(), formatUserMinutes(r.Minutes).c_str());
        projectSum += r.Minutes;
        total += r.Minutes;
        previous = r.ProjectID;
        previousPhase = r.PhaseID;
    }
    if (previous > 0) {
        subtotal();
        printFormat(out, "<tr><td colspan=4>&nbsp;</td></tr>\n<tr>\n<td class=\"listSumma\" align=\"right\" colspan=3>"
                         "%s</td>\n<td class=\"listSumma\" align=\"right\">%s</td>\n</tr>\n",
                    getWord(7).c_str(), formatUserMinutes(total).c_str());
    }
}
