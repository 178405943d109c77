// QZ_TableView: the free list (Code 3). The client picks columns from the catalogue; the
// statement joins what those columns and the filters need, reads the time or material rows
// (or the union of both), groups when a sum is chosen and orders by all columns but the last.
#include "tableview.h"

#include <algorithm>
#include <charconv>

namespace {

inline constexpr std::size_t kListValueWidth = 256;  // 255 characters
inline constexpr std::size_t kHeadDateShown = 10;
// A long list goes to the client as it comes, this much at a time, in the reply's order: held
// whole, a year of rows would grow the reply by doubling through memory it needs only once.
inline constexpr std::size_t kReplyPiece = 32 * 1024;

struct PickedColumn {
    int table = 0;
    int column = 0;
};

int tableUseBit(int table)
{
    switch (table) {
    case kTablePhase: return kUsePhase;
    case kTablePart: return kUsePart;
    case kTableInvoiceStatus:
    case kTableTime:
    case kTableMaterial:
    case kTableActivity: return kUseRows;
    case kTableBaseHead: return kUseBaseHead;
    case kTableInvoiceHead: return kUseInvoiceHead;
    default: return kUseProject;
    }
}

bool usesTable(const std::vector<PickedColumn>& picked, int table)
{
    for (const PickedColumn& c : picked)
        if (c.table == table) return true;
    return false;
}

// The joins the chosen columns need before the filters add theirs. A list of one table
// other than the projects reads that table alone.
int columnTableUse(const std::vector<PickedColumn>& picked)
{
    int use = 0;
    bool oneTable = true;
    for (const PickedColumn& c : picked) {
        use |= tableUseBit(c.table);
        oneTable = oneTable && c.table == picked.front().table;
    }
    if (oneTable && (picked.front().table == kTableActivity || (picked.front().table != kTableProject && use == kUseProject)))
        return 0;
    return use;
}

// The catalogue tables that stand in the statement on their own, each added once with its
// link to the joined tables.
void addCatalogueTables(const ListRequest& r, const std::vector<PickedColumn>& picked, QueryParts& q)
{
    const int use = q.tableUse;
    bool added[kCatalogueTables] = {};
    for (const PickedColumn& c : picked) {
        if (added[c.table]) continue;
        added[c.table] = true;
        switch (c.table) {
        case kTableType:
            q.tables.push_back("QZ_Project_Type pt");
            if (use != 0) q.condition << " AND pt.TypeID = p.ProjectType";
            break;
        case kTableStatus:
            q.tables.push_back("QZ_Project_Status ps");
            if (use != 0) q.condition << " AND ps.StatusID = p.State";
            break;
        case kTableCustomer:
            q.tables.push_back("QZ_Customers c");
            if (use != 0) q.condition << " AND c.CustomerID = p.CustomerID";
            break;
        case kTableCostType:
            q.tables.push_back("QZ_CostType ct");
            if (use != 0) q.condition << " AND ct.CostType = p.CostType";
            break;
        case kTableLeader:
            q.tables.push_back("vw_VOR_QZ_Users l");
            if (use != 0) q.condition << " AND l.UserName = p.ProjectLeader_UserName";
            else q.condition << " AND l.User_Role < 3";
            break;
        case kTableMember:
            q.tables.push_back("vw_VOR_QZ_Users m");
            if (use & kUseRows) {
                q.condition << " AND m.UserName = t.UserName";
            } else {
                if (r.member == kNoUser) {
                    q.tables.push_back("QZ_Project_Members qz");
                    if (use != 0) q.condition << " AND qz.ProjectID = p.ProjectID";
                }
                q.condition << " AND m.UserName = qz.UserName";
            }
            break;
        case kTablePhase:
            q.tables.push_back("QZ_Phase ph");
            q.condition << " AND ph.PhaseID = pp.PhaseID";
            break;
        case kTablePart:
            q.tables.push_back("QZ_Part pa");
            q.condition << " AND pa.PartID = ppp.PartID";
            break;
        case kTableInvoiceStatus:
            q.tables.push_back("QZ_Invoice_Status i");
            q.condition << " AND i.InvoiceStatusID = t.InvoiceStatus";
            break;
        case kTableActivity:
            q.tables.push_back("TIME_Activity ac");
            if (use != 0) q.condition << " AND ac.ActivityID = t.PhaseID";
            break;
        default: break;  // projects, rows and heads come with the joins
        }
    }
}

// The expression of a column in one half of the list: in a union, a time column reads its
// material twin in the material half and the other way round (NULL where there is none).
SqlLiteral halfExpression(const PickedColumn& c, RowTable rows, bool unionRows, bool administrator)
{
    const SqlDialect dialect = sqlDialect(dbmsName);
    int table = c.table;
    if (unionRows && table == kTableTime && rows == RowTable::Extra) table = kTableMaterial;
    if (unionRows && table == kTableMaterial && rows == RowTable::Time) table = kTableTime;
    const auto column = catalogueColumn(table, c.column, dialect, administrator);
    return column ? column->expression : SqlLiteral("NULL");
}

// A sum of time rows read with the projects alone, grouped by the project among its other
// columns, may group the time rows first: by their own columns and the project, each group
// then joined to its project. The groups are the same ones, but the join and the projects'
// columns are done once a group instead of once a row.
bool groupsRowsFirst(const ListRequest& r, const std::vector<PickedColumn>& picked, const QueryParts& q, RowTable rows,
                     bool grouped)
{
    if (!grouped || r.unionRows || rows != RowTable::Time) return false;
    if (q.tableUse != (kUseProject | kUseRows) || q.tables.size() != 2) return false;
    bool byProject = false;
    for (const PickedColumn& c : picked) {
        if (c.table != kTableProject && c.table != kTableTime) return false;
        byProject = byProject || (c.table == kTableProject && (c.column == 0 || c.column == 10)) ||
                    (c.table == kTableTime && c.column == 2);
    }
    return byProject;
}

// The list over the time rows grouped by their columns and project in a derived table under
// the alias t: a sum is read there as "s<position>", any other time column by its own name.
// On PostgreSQL a list grouped by the user as well sums one user's rows at a time: the users
// are the distinct names of the time rows, found from the key a name at a time, and each
// user's rows come from that user's index entries in project order, so that the groups are
// summed as they come instead of looking every row's user and project up in a hash table.
// (OFFSET 0 keeps the users' sums a table of their own, joined to the projects once, not
// once a user.)
SqlBuilder rowsFirstHalf(const ListRequest& r, const std::vector<PickedColumn>& picked, const QueryParts& q)
{
    constexpr std::string_view kUser = "t.UserName";
    SqlBuilder rowColumns(" t.ProjectID");
    SqlBuilder userRowColumns(" t.ProjectID");  // a user's: all but the user
    SqlBuilder sums;
    std::vector<std::string_view> grouped{"t.ProjectID"};
    SqlBuilder sql("SELECT ");
    for (std::size_t i = 0; i < picked.size(); ++i) {
        const SqlLiteral e = halfExpression(picked[i], RowTable::Time, false, r.administrator);
        sql << (i == 0 ? SqlLiteral(" ") : SqlLiteral(","));
        if (picked[i].table != kTableTime || isConstantExpression(e.text)) {
            sql << e;
        } else if (isSumExpression(e.text)) {
            sql << "t.s" << num(i);
            sums << "," << e << " AS s" << num(i);
        } else {
            sql << e;
            if (std::find(grouped.begin(), grouped.end(), e.text) != grouped.end()) continue;
            grouped.push_back(e.text);
            rowColumns << "," << e;
            if (e.text != kUser) userRowColumns << "," << e;
        }
    }
    const bool byUser = std::find(grouped.begin(), grouped.end(), kUser) != grouped.end();
    SqlBuilder rows;
    if (byUser && sqlDialect(dbmsName) == SqlDialect::PostgreSQL) {
        SqlBuilder users("WITH RECURSIVE u (UserName) AS ( SELECT MIN(x.UserName) FROM TIME_TimeTable x UNION ALL"
                         " SELECT ( SELECT MIN(x.UserName) FROM TIME_TimeTable x WHERE x.UserName > u.UserName )"
                         " FROM u WHERE u.UserName IS NOT NULL ) ");
        users << sql;
        sql = std::move(users);
        rows << "SELECT u.UserName, g.* FROM u CROSS JOIN LATERAL (SELECT" << userRowColumns << sums
             << " FROM TIME_TimeTable t where t.UserName = u.UserName" << q.rowPeriod << q.invoiceState << q.member
             << q.activity << " group by" << userRowColumns << ") g OFFSET 0";
    } else {
        rows << "SELECT" << rowColumns << sums << " FROM TIME_TimeTable t where 1=1" << q.rowPeriod << q.invoiceState
             << q.member << q.activity << " group by" << rowColumns;
    }
    sql << " FROM QZ_Project p, (" << rows << ") t where 1=1" << q.projectPeriod << " AND t.ProjectID = p.ProjectID"
        << q.state << q.customer << q.type << q.costType << q.leader << q.project;
    return sql;
}

SqlBuilder listHalf(const ListRequest& r, const std::vector<PickedColumn>& picked, int columnUse, RowTable rows,
                    bool grouped)
{
    QueryParts q;
    q.tableUse = columnUse;
    buildFilterClauses(r, q);
    // With other tables the activities are those of the time rows they join.
    if (q.tableUse != 0 && usesTable(picked, kTableActivity)) q.tableUse |= kUseRows;
    buildJoinClauses(q, rows);
    addCatalogueTables(r, picked, q);
    if (groupsRowsFirst(r, picked, q, rows, grouped)) return rowsFirstHalf(r, picked, q);

    SqlBuilder sql("SELECT ");
    if (q.tableUse == 0) sql << "DISTINCT ";
    SqlBuilder groupBy;
    for (std::size_t i = 0; i < picked.size(); ++i) {
        const SqlLiteral e = halfExpression(picked[i], rows, r.unionRows, r.administrator);
        sql << (i == 0 ? SqlLiteral(" ") : SqlLiteral(",")) << e;
        if (isSumExpression(e.text) || isConstantExpression(e.text)) continue;
        groupBy << (groupBy.empty() ? SqlLiteral(" ") : SqlLiteral(",")) << groupExpression(picked[i].table, picked[i].column, e);
    }
    sql << " FROM";
    appendTableList(sql, q.tables, false);
    sql << " where 1=1" << q.condition;
    if (q.tableUse != 0) appendFilterClauses(sql, q);
    if (grouped && !groupBy.empty()) sql << " group by" << groupBy;
    return sql;
}

bool isAmountColumn(const PickedColumn& c)
{
    switch (c.table) {
    case kTableProject: return c.column > 10;
    case kTablePhase:
    case kTablePart: return c.column > 7;
    case kTableActivity: return c.column >= 7;
    case kTableMaterial: return c.column > 13;
    case kTableBaseHead: return c.column == 22;
    case kTableInvoiceHead: return c.column == 22 || c.column == 23;
    default: return false;
    }
}

bool isHeadDate(const PickedColumn& c)
{
    return (c.table == kTableBaseHead || c.table == kTableInvoiceHead) && c.column == 2;
}

std::string shownValue(const PickedColumn& c, std::string value)
{
    if (isAmountColumn(c)) {
        double number = 0;
        std::from_chars(value.data(), value.data() + value.size(), number);
        return formatAmount(number);
    }
    if (isHeadDate(c) && value.size() > kHeadDateShown) value.resize(kHeadDateShown);
    return replyField(value);
}

} // namespace

void printListRows(const ListRequest& r, std::string& reply)
{
    reply += kReplyOpen;
    if (const auto error = unknownColumnError(r.columns)) {
        appendReplyError(reply, *error);
        return;
    }
    if (r.columns.empty()) return;
    std::vector<PickedColumn> picked;
    for (int code : r.columns) picked.push_back({columnCodeTable(code), columnCodeColumn(code)});

    const int columnUse = columnTableUse(picked);
    bool grouped = false;
    for (const PickedColumn& c : picked)
        for (RowTable rows : {RowTable::Time, RowTable::Extra})
            grouped = grouped || isSumExpression(halfExpression(c, rows, r.unionRows, r.administrator).text);

    SqlBuilder sql = listHalf(r, picked, columnUse, r.usesTime ? RowTable::Time : RowTable::Extra, grouped);
    if (r.unionRows) sql << " union " << listHalf(r, picked, columnUse, RowTable::Extra, grouped);
    sql << " order by 1";
    for (std::size_t position = 2; position < picked.size(); ++position) sql << "," << num(position);

    DbStatement st(sql);
    if (st.execute() == -1) {
        reportListSqlError(reply, st);
        return;
    }
    std::vector<std::string> values(picked.size());
    for (std::size_t i = 0; i < values.size(); ++i) st.bindCol(static_cast<int>(i + 1), values[i], kListValueWidth);
    int rc = 0;
    while (true) {
        for (std::string& v : values) v.clear();  // a NULL leaves a bound text as it was
        if ((rc = st.fetch()) != 0) break;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) reply += r.separator;
            reply += shownValue(picked[i], values[i]);
        }
        reply += '\n';
        if (reply.size() >= kReplyPiece) {
            stdoutPage().write(reply);
            reply.clear();
        }
    }
    // The rows already sent stand; the client cannot take an error after them.
    if (rc == -1) logSqlError(st);
}
