// QZ_Invoice: the lists from which a base is chosen: projects with free registrations up to
// the date, and a project's activities and parts with theirs.
#include "invoice.h"

#include "dialect.h"

namespace {

inline constexpr std::size_t kListCompanyWidth = 101;
inline constexpr std::size_t kListTitleWidth = 255;
inline constexpr std::size_t kListNameWidth = 255;

struct ListRow {
    int id = 0;            // customer (projects) or activity (phases)
    std::string name;      // company or activity name
    int second = 0;        // project or part
    std::string title;     // project title or part name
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
    // One row per project with free debitable time or free material up to the date. The index
    // of free registrations gives each project's minutes by time type, so only those sums meet
    // the time types.
    SqlBuilder sql;
    sql << "SELECT c.CustomerID, c.Company, p.ProjectID, p.Project_Title, COALESCE(f.FreeMinutes, 0),"
           " COALESCE(m.Amount, 0) FROM QZ_Customers c, QZ_Project p LEFT JOIN (SELECT g.ProjectID,"
           " SUM(g.FreeMinutes) AS FreeMinutes FROM (SELECT t.ProjectID, t.TimeTypeID, SUM(t.RegTime) AS FreeMinutes"
           " FROM TIME_TimeTable t WHERE t.InvoiceStatus = 0 AND t.RegDate <= "
        << toDate
        << " GROUP BY t.ProjectID, t.TimeTypeID) g, QZ_TimeTypes tt WHERE g.TimeTypeID = tt.TimeTypeID AND"
           " tt.IsDebitable = 1 GROUP BY g.ProjectID) f ON f.ProjectID = p.ProjectID LEFT JOIN (SELECT t.ProjectID,"
           " SUM("
        << sqlMaterialOre(dbmsName, "t")
        << ") / 100.0 AS Amount FROM TIME_Extra t WHERE t.InvoiceStatus = 0 AND t.RegDate <= "
        << toDate
        << " GROUP BY t.ProjectID) m ON m.ProjectID = p.ProjectID WHERE c.CustomerID = p.CustomerID AND"
           " ( f.ProjectID IS NOT NULL OR m.ProjectID IS NOT NULL )"
        << restriction << " ORDER BY 2, 3";
    std::vector<ListRow> rows;
    if (!readRowsInto(rows, sql, kListColumns)) {
        printListFailure(sql, out);
        return;
    }
    int line = 1;
    std::string row;
    for (const ListRow& p : rows) {  // id the customer, second the project
        row.assign("<tr class=\"listLine");
        appendNumber(row, line);
        row += "\"><td valign=\"top\">";
        row += escapeHtmlText(p.name);
        row += "</td>\n<td valign=\"top\"><a href='javascript:void(0)' onClick=\"return getParts(";
        appendNumber(row, p.id);
        row += ",'";
        row += scriptArgument(p.name);
        row += "',";
        appendNumber(row, p.second);
        row += ",'";
        row += scriptArgument(p.title);
        row += "')\">";
        appendNumber(row, p.second);
        row += " - ";
        row += escapeHtmlText(p.title);
        row += "</a></td>\n<td align='right' nowrap>";
        row += formatMinutes(static_cast<int>(p.minutes), currentUser.TimeFormat);
        row += "</td><td align='right' nowrap>";
        row += formatAmount(p.amount);
        row += "</td></tr>\n";
        out.write(row);
        line = line == 1 ? 2 : 1;
    }
}

// One box per activity and part: the activity and the part's name label the box and the
// part is its value, so that each ticked box posts a Phase and Part pair (an activity used
// on several parts is a box for each, told apart by the part).
void printPhaseList(PageOutput& out)
{
    if (!listsAllowed() || !mayBillProject(request.Project)) return;
    const std::string name = "a." + languageColumn;
    const SqlPiece column = ident(name, {name});
    const std::string part = "g." + languageColumn;
    const SqlPiece partName = ident(part, {part});
    const SqlPiece toDate = sqlDate(dbmsName, *request.toDate);
    SqlBuilder partOfRow;
    partOfRow << "(SELECT " << partName << " FROM QZ_Part g WHERE g.PartID = t.PartID)";
    SqlBuilder sql;
    sql << "SELECT a.ActivityID, " << column << ", t.PartID, " << partOfRow
        << ", SUM(t.RegTime), 0 FROM TIME_Activity a, QZ_Project p, TIME_TimeTable t, QZ_TimeTypes tt WHERE"
           " p.ProjectID = "
        << num(request.Project)
        << " AND p.ProjectID = t.ProjectID AND a.ActivityID = t.PhaseID AND t.InvoiceStatus = 0 AND t.RegDate <= "
        << toDate << " AND t.TimeTypeID = tt.TimeTypeID AND tt.IsDebitable = 1 GROUP BY a.ActivityID, " << column
        << ", t.PartID UNION SELECT a.ActivityID, " << column << ", t.PartID, " << partOfRow
        << ", 0, SUM(" << sqlMaterialOre(dbmsName, "t")
        << ") / 100.0 FROM TIME_Activity a, QZ_Project p, TIME_Extra t WHERE p.ProjectID = "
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
    std::string row;
    printSummed(rows, [&](const ListRow& a, int line) {
        row.assign("<tr class='listLine");
        appendNumber(row, line);
        row += "'><td valign='top'><input type='checkbox' name='";
        appendNumber(row, a.id);
        row += "' value='";
        appendNumber(row, a.second);
        row += "' checked></td>\n<td valign='top'>";
        row += escapeHtmlText(a.name);
        if (!a.title.empty()) {
            row += " - ";
            row += escapeHtmlText(a.title);
        }
        row += "</td><td valign='top' align='right' nowrap>";
        row += formatMinutes(static_cast<int>(a.minutes), currentUser.TimeFormat);
        row += "</td><td valign='top' align='right' nowrap>";
        row += formatAmount(a.amount);
        row += "</td></tr>\n";
        out.write(row);
    });
}
