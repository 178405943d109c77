// QZ_Invoice: the lists from which a base is chosen: projects with free registrations up to
// the date, and a project's activities and parts with theirs.
#include "invoice.h"

namespace {

inline constexpr std::size_t kListCompanyWidth = 101;
inline constexpr std::size_t kListTitleWidth = 255;
inline constexpr std::size_t kListNameWidth = 255;

struct ListRow {
    int id = 0;            // customer (projects) or activity (phases)
    std::string name;      // company or activity name
    int second = 0;        // project or part
    std::string title;     // project title or activity name
    std::int64_t minutes = 0;
    double amount = 0;
};

constexpr Column<ListRow> kListColumns[] = {
    {&ListRow::id},         {&ListRow::name, kListCompanyWidth}, {&ListRow::second},
    {&ListRow::title, kListTitleWidth}, {&ListRow::minutes}, {&ListRow::amount},
};

void printListFailure(const SqlBuilder& sql, PageOutput& out)
{
    printFormat(out, "<tr><td>Databas-error %s</td></tr>\n", escapeHtmlText(sql.valid() ? sql.str() : sql.error()).c_str());
}

// A script argument inside a double-quoted attribute.
std::string scriptArgument(const std::string& text) { return escapeHtmlAttribute(escapeScriptString(text)); }

// Consecutive rows of one key are summed and printed as one.
template <class Print>
void printSummed(const std::vector<ListRow>& rows, Print print)
{
    int line = 1;
    for (std::size_t i = 0; i < rows.size();) {
        ListRow sum = rows[i];
        std::size_t j = i + 1;
        for (; j < rows.size() && rows[j].id == sum.id && rows[j].second == sum.second; ++j) {
            sum.minutes += rows[j].minutes;
            sum.amount += rows[j].amount;
        }
        print(sum, line);
        line = line == 1 ? 2 : 1;
        i = j;
    }
}

bool listsAllowed() { return !invoiceRefused && !requestRefused() && request.toDate.has_value(); }

} // namespace

void printProjectList(PageOutput& out)
{
    if (!listsAllowed()) return;
    SqlBuilder restriction;
    if (currentRole() != Role::Administrator)
        restriction << " AND p.ProjectLeader_UserName = " << text(currentUser.UserName);
    if (request.ProjectGroup > 0) restriction << " AND p.ProjectGroup = " << num(request.ProjectGroup);
    const SqlPiece toDate = sqlDate(dbmsName, *request.toDate);
    // The free time up to the date is all free debitable time less that after the date (every
    // time row has its date). The project index holds each project's free minutes and time
    // types, so the first sum never reads the time table; the rows after the date, usually
    // none, come through the date index.
    SqlBuilder sql;
    sql << "SELECT f.CustomerID, f.Company, f.ProjectID, f.Project_Title, f.FreeMinutes - COALESCE(l.FreeMinutes, 0),"
           " 0 FROM (SELECT c.CustomerID, c.Company, p.ProjectID, p.Project_Title, SUM(t.RegTime) AS FreeMinutes,"
           " COUNT(*) AS FreeRows FROM QZ_Customers c, QZ_Project p, TIME_TimeTable t, QZ_TimeTypes tt WHERE"
           " c.CustomerID = p.CustomerID AND p.ProjectID = t.ProjectID AND t.InvoiceStatus = 0 AND t.TimeTypeID ="
           " tt.TimeTypeID AND tt.IsDebitable = 1 "
        << restriction
        << " GROUP BY c.CustomerID, c.Company, p.ProjectID, p.Project_Title) f LEFT JOIN (SELECT t.ProjectID,"
           " SUM(t.RegTime) AS FreeMinutes, COUNT(*) AS FreeRows FROM TIME_TimeTable t, QZ_TimeTypes tt WHERE"
           " t.InvoiceStatus = 0 AND t.RegDate > "
        << toDate
        << " AND t.TimeTypeID = tt.TimeTypeID AND tt.IsDebitable = 1 GROUP BY t.ProjectID) l ON l.ProjectID ="
           " f.ProjectID WHERE f.FreeRows > COALESCE(l.FreeRows, 0) UNION SELECT c.CustomerID, c.Company, p.ProjectID,"
           " p.Project_Title, 0, SUM(t.Price*t.Quantity) FROM QZ_Customers c, QZ_Project p, TIME_Extra t WHERE"
           " c.CustomerID = p.CustomerID AND p.ProjectID = t.ProjectID AND t.InvoiceStatus = 0 AND t.RegDate <= "
        << toDate << " " << restriction
        << " GROUP BY c.CustomerID, c.Company, p.ProjectID, p.Project_Title ORDER BY 2, 3";
    std::vector<ListRow> rows;
    if (!readRowsInto(rows, sql, kListColumns)) {
        printListFailure(sql, out);
        return;
    }
    // The customer is the project's, so a project's rows are one key.
    for (ListRow& r : rows) std::swap(r.id, r.second);
    printSummed(rows, [&](const ListRow& p, int line) {
        printFormat(out,
                    "<tr class=\"listLine%d\"><td valign=\"top\">%s</td>\n<td valign=\"top\"><a href='javascript:void(0)'"
                    " onClick=\"return getParts(%d,'%s',%d,'%s')\">%d - %s</a></td>\n<td align='right' nowrap>%s</td>"
                    "<td align='right' nowrap>%s</td></tr>\n",
                    line, escapeHtmlText(p.name).c_str(), p.second, scriptArgument(p.name).c_str(), p.id,
                    scriptArgument(p.title).c_str(), p.id, escapeHtmlText(p.title).c_str(),
                    formatMinutes(static_cast<int>(p.minutes), currentUser.TimeFormat).c_str(),
                    formatAmount(p.amount).c_str());
    });
}

// One box per activity and part: the activity names the box and the part is its value, so
// that each ticked box posts a Phase and Part pair.
void printPhaseList(PageOutput& out)
{
    if (!listsAllowed() || !mayBillProject(request.Project)) return;
    const std::string name = "a." + languageColumn;
    const SqlPiece column = ident(name, {name});
    const SqlPiece toDate = sqlDate(dbmsName, *request.toDate);
    SqlBuilder sql;
    sql << "SELECT a.ActivityID, " << column << ", t.PartID, " << column
        << ", SUM(t.RegTime), 0 FROM TIME_Activity a, QZ_Project p, TIME_TimeTable t, QZ_TimeTypes tt WHERE"
           " p.ProjectID = "
        << num(request.Project)
        << " AND p.ProjectID = t.ProjectID AND a.ActivityID = t.PhaseID AND t.InvoiceStatus = 0 AND t.RegDate <= "
        << toDate << " AND t.TimeTypeID = tt.TimeTypeID AND tt.IsDebitable = 1 GROUP BY a.ActivityID, " << column
        << ", t.PartID UNION SELECT a.ActivityID, " << column << ", t.PartID, " << column
        << ", 0, SUM(t.Price*t.Quantity) FROM TIME_Activity a, QZ_Project p, TIME_Extra t WHERE p.ProjectID = "
        << num(request.Project)
        << " AND p.ProjectID = t.ProjectID AND a.ActivityID = t.PhaseID AND t.InvoiceStatus = 0 AND t.RegDate <= "
        << toDate << " GROUP BY a.ActivityID, " << column << ", t.PartID ORDER BY 1, 3";
    printFormat(out, "<tr><td class=\"listTitle\" colspan=\"%d\">%s</td></tr>\n<tr><td class=\"listLabel\">&nbsp;</td>\n",
                4, getWord(kTextChoose).c_str());
    printFormat(out,
                "<td class=\"listLabel\">%s</td>\n<td class=\"listLabel\" align=\"right\">%s</td>\n<td "
                "class=\"listLabel\" align=\"right\">%s</td></tr>\n",
                getWord(kTextActivity).c_str(), getWord(kTextTime).c_str(), getWord(kTextAmount).c_str());
    std::vector<ListRow> rows;
    if (!readRowsInto(rows, sql, kListColumns)) {
        printListFailure(sql, out);
        return;
    }
    printSummed(rows, [&](const ListRow& a, int line) {
        printFormat(out,
                    "<tr class='listLine%d'><td valign='top'><input type='checkbox' name='%d' value='%d' checked></td>\n"
                    "<td valign='top'>%s</td>",
                    line, a.id, a.second, escapeHtmlText(a.name).c_str());
        printFormat(out, "<td valign='top' align='right' nowrap>%s</td><td valign='top' align='right' nowrap>%s</td></tr>\n",
                    formatMinutes(static_cast<int>(a.minutes), currentUser.TimeFormat).c_str(),
                    formatAmount(a.amount).c_str());
    });
}
