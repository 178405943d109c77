// Time_SheetA: the day list of the shown user's month.
#include "sheeta.h"

#include "dialect.h"

#include <ctime>

namespace {

inline constexpr std::size_t kReportTextWidth = 255;

struct DayRow {
    int DayPos = 0;
    std::tm RegDate{};
    int RegTime = 0;
    std::string Title;
    std::string Name;      // the activity, or the phase
    std::string PartName;  // the part (the phase and part list only)
    std::string Comments;
    std::string TimeType;
};

constexpr Column<DayRow> kActivityColumns[] = {
    {&DayRow::DayPos},
    {&DayRow::RegDate},
    {&DayRow::RegTime},
    {&DayRow::Title, kReportTextWidth},
    {&DayRow::Name, kReportTextWidth},
    {&DayRow::Comments, kReportTextWidth},
    {&DayRow::TimeType, kReportTextWidth},
};

constexpr Column<DayRow> kPartColumns[] = {
    {&DayRow::DayPos},
    {&DayRow::RegDate},
    {&DayRow::RegTime},
    {&DayRow::Title, kReportTextWidth},
    {&DayRow::Name, kReportTextWidth},
    {&DayRow::PartName, kReportTextWidth},
    {&DayRow::Comments, kReportTextWidth},
    {&DayRow::TimeType, kReportTextWidth},
};

// The month's period and user, the end of every day-list statement. On PostgreSQL the
// period is bounded as (user, day) pairs, which only the index on a user's days can answer:
// with the plain dates the planner read the whole company's month through the date index
// and kept the user's rows.
void appendPeriod(SqlBuilder& sql)
{
    const IsoDate first{report.year, report.month, 1};
    const IsoDate last{report.year, report.month, daysInMonth(report.year, report.month)};
    sql << " AND a.UserName = " << text(report.userName);
    if (sqlDialect(dbmsName) == SqlDialect::PostgreSQL)
        sql << " AND (a.UserName, a.RegDate) >= (" << text(report.userName) << ", " << sqlDate(dbmsName, first)
            << ") AND (a.UserName, a.RegDate) <= (" << text(report.userName) << ", " << sqlDate(dbmsName, last) << ")";
    else
        sql << " AND a.RegDate BETWEEN " << sqlDate(dbmsName, first) << " AND " << sqlDate(dbmsName, last);
    sql << " ORDER BY a.RegDate, a.DayPos";
}

const std::string& nameAt(const std::vector<std::string>& names, int index)
{
    static const std::string none;
    return index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[static_cast<std::size_t>(index)] : none;
}

const Holiday* findDayHoliday(int day)
{
    for (const Holiday& h : holidays)
        if (h.HolidayDate.tm_year + 1900 == report.year && h.HolidayDate.tm_mon + 1 == report.month &&
            h.HolidayDate.tm_mday == day)
            return &h;
    return nullptr;
}

void printDayHeading(int day, PageOutput& out)
{
    DateParts parts;
    datePartsFromDate(parts, report.year, report.month, day);
    const Holiday* holiday = findDayHoliday(day);
    printFormat(out, "<tr><td class=\"%s\" colspan=4>%s %d %s&nbsp;&nbsp;&nbsp;%s</td></tr>",
                holiday || parts.weekday == 0 ? "listLabelRed" : "listLabel",
                escapeHtmlText(nameAt(dayNames, parts.weekday)).c_str(), day,
                escapeHtmlText(nameAt(monthNames, report.month - 1)).c_str(),
                holiday ? escapeHtmlText(holiday->Name).c_str() : "");
}

using RowPrinter = void (*)(const DayRow& row, int lineNo, PageOutput& out);

// Every day of the month with its rows and total, then the month total; a failed statement
// leaves the days without rows.
void printDays(const std::vector<DayRow>& rows, RowPrinter printRow, PageOutput& out)
{
    std::size_t next = 0;
    int monthSum = 0;
    const int days = daysInMonth(report.year, report.month);
    for (int day = 1; day <= days; ++day) {
        printDayHeading(day, out);
        int daySum = 0;
        int lineNo = 1;
        for (; next < rows.size() && rows[next].RegDate.tm_mday == day; ++next) {
            printRow(rows[next], lineNo, out);
            lineNo = lineNo == 1 ? 2 : 1;
            daySum += rows[next].RegTime;
        }
        monthSum += daySum;
        printFormat(out,
                    "<tr class=\"listSumma\">\n<td align =\"right\" colspan=3>%s</td>\n<td align=\"right\">%s</td>\n"
                    "</tr>\n<tr><td class=\"listLine1\" colspan=4>&nbsp;</td></tr>\n",
                    getWord(2).c_str(), formatUserMinutes(daySum).c_str());
    }
    printFormat(out, "<tr class=\"listSumma\"><td align =\"right\" colspan=3>%s</td>\n<td align=\"right\">%s</td>\n</tr>\n",
                getWord(9).c_str(), formatUserMinutes(monthSum).c_str());
}

void printActivityRow(const DayRow& row, int lineNo, PageOutput& out)
{
    printFormat(out,
                "<tr class=\"listLine%d\">\n<td valign=\"top\">%s</td>\n<td valign=\"top\">%s</td>\n"
                "<td valign=\"top\">%s&nbsp;</td>\n<td valign=\"center\" align=\"right\">%s</td>\n</tr>\n",
                lineNo, escapeHtmlText(row.Title).c_str(), escapeHtmlText(row.Name).c_str(),
                escapeHtmlText(row.Comments).c_str(), formatUserMinutes(row.RegTime).c_str());
}

// Two table rows a registration; the second is left open as the list has always printed it.
void printPartRow(const DayRow& row, int lineNo, PageOutput& out)
{
    printFormat(out,
                "<tr class=\"listLine%d\">\n<td valign=\"top\">%s</td>\n<td valign=\"top\">%s</td>\n"
                "<td valign=\"top\">%s</td>\n<td valign=\"center\" align=\"right\" rowspan=2>%s</td>\n</tr>\n"
                "<tr class=\"listLine%d\">\n<td valign=\"top\" colspan=2>%s&nbsp;</td>\n<td valign=\"top\">%s</td>\n",
                lineNo, escapeHtmlText(row.Title).c_str(), escapeHtmlText(row.Name).c_str(),
                escapeHtmlText(row.PartName).c_str(), formatUserMinutes(row.RegTime).c_str(), lineNo,
                escapeHtmlText(row.Comments).c_str(), escapeHtmlText(row.TimeType).c_str());
}

} // namespace

void printDayList(PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT a.DayPos, a.RegDate, a.RegTime, b.Project_Title, c." << userLanguageIdent() << ", a.Comments, d."
        << userLanguageIdent()
        << " FROM TIME_TimeTable a, QZ_Project b, TIME_Activity c, QZ_TimeTypes d WHERE a.ProjectID = b.ProjectID"
           " AND a.PhaseID = c.ActivityID AND a.TimeTypeID = d.TimeTypeID";
    appendPeriod(sql);
    printDays(readRows(sql, kActivityColumns), printActivityRow, out);
}

void printDayListWithParts(PageOutput& out)
{
    SqlBuilder sql;
    sql << "SELECT a.DayPos, a.RegDate, a.RegTime, b.Project_Title, c." << userLanguageIdent() << ", d."
        << userLanguageIdent() << ", a.Comments, e." << userLanguageIdent()
        << " FROM TIME_TimeTable a, QZ_Project b, QZ_Phase c, QZ_Part d, QZ_TimeTypes e"
           " WHERE a.ProjectID = b.ProjectID AND a.PhaseID = c.PhaseID AND a.PartID = d.PartID"
           " AND a.TimeTypeID = e.TimeTypeID";
    appendPeriod(sql);
    printDays(readRows(sql, kPartColumns), printPartRow, out);
}
