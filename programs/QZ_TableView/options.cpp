// QZ_TableView: the filter boxes' option lists, all of them (Code 1) or those that depend
// on the other filters (Code 2).
#include "tableview.h"

namespace {

inline constexpr std::size_t kOptionValueWidth = 255;    // 254 characters
inline constexpr std::size_t kOptionTextWidth = 256;
inline constexpr std::size_t kOptionNameShown = 40;

enum OptionList : int {
    kListProjects = 0, kListTypes = 1, kListStates = 2, kListCustomers = 3, kListLeaders = 4, kListMembers = 5,
    kListPhases = 6, kListParts = 7, kListInvoiceStates = 8, kListCostTypes = 11, kListBases = 12,
    kListInvoices = 13, kListActivities = 14,
};

bool wants(int bits, int list) { return (bits & (1 << list)) != 0; }

// Project leaders never see the invoice heads' numbers.
int wantedLists(const ListRequest& r) { return r.administrator ? r.wanted : r.wanted & ~(1 << kListInvoices); }

enum class NameForm { Common, Oracle, PostgreSQL };

NameForm nameForm()
{
    switch (sqlDialect(dbmsName)) {
    case SqlDialect::Oracle: return NameForm::Oracle;
    case SqlDialect::PostgreSQL: return NameForm::PostgreSQL;
    default: return NameForm::Common;
    }
}

// The signed-in user's language column under the alias a.
SqlPiece aliasedLanguage()
{
    const std::string column = "a." + userLanguageColumn();
    return ident(column, {column});
}

// ---- Code 1 ----

SqlBuilder fullListStatement(int list)
{
    const NameForm form = nameForm();
    const SqlPiece language = userLanguageIdent();
    SqlBuilder sql;
    switch (list) {
    case kListProjects:
        if (form == NameForm::Oracle)
            sql << "SELECT ProjectID, CONCAT( CONCAT( TO_CHAR(ProjectID), '-' ), Project_Title ) FROM QZ_Project ORDER BY ProjectID";
        else if (form == NameForm::PostgreSQL)
            sql << "SELECT ProjectID, TRIM( Leading ' ' from TO_CHAR(ProjectID,'999999999')) || ' - ' || Project_Title "
                   "FROM QZ_Project ORDER BY ProjectID";
        else sql << "SELECT ProjectID, LTRIM( STR(ProjectID) ) + ' - ' + Project_Title FROM QZ_Project ORDER BY ProjectID";
        break;
    case kListTypes: sql << "SELECT TypeID, " << language << " FROM QZ_Project_Type ORDER BY " << language; break;
    case kListStates: sql << "SELECT StatusID, " << language << " FROM QZ_Project_Status"; break;
    case kListCustomers: sql << "SELECT CustomerID, Company FROM QZ_Customers ORDER BY Company"; break;
    case kListLeaders:
    case kListMembers:
        if (form == NameForm::Oracle) sql << "SELECT UserName, CONCAT( CONCAT( User_LName, ', ' ), User_FName )";
        else if (form == NameForm::PostgreSQL) sql << "SELECT UserName, User_LName || ', ' || User_FName";
        else sql << "SELECT UserName, User_LName + ', ' + User_FName";
        sql << " FROM vw_VOR_QZ_Users";
        if (list == kListLeaders) sql << " WHERE User_Role < 3";
        sql << " ORDER BY UserName";
        break;
    case kListPhases: sql << "SELECT PhaseID, " << language << " FROM QZ_Phase ORDER BY " << language; break;
    case kListParts: sql << "SELECT PartID, " << language << " FROM QZ_Part ORDER BY " << language; break;
    case kListInvoiceStates: sql << "SELECT InvoiceStatusID, " << language << " FROM QZ_Invoice_Status"; break;
    case kListCostTypes: sql << "SELECT CostType, " << language << " FROM QZ_CostType"; break;
    case kListBases:
        if (form == NameForm::Oracle) sql << "SELECT InvoiceBaseNumber, CONCAT( NumberPrefix, TO_CHAR( InvoiceBaseNumber ) )";
        else if (form == NameForm::PostgreSQL)
            sql << "SELECT InvoiceBaseNumber, NumberPrefix || TRIM( Leading ' ' from TO_CHAR( InvoiceBaseNumber, '999999999' ) )";
        else sql << "SELECT InvoiceBaseNumber, NumberPrefix + InvoiceBaseNumber";
        sql << " FROM QZ_InvoiceBase_Header";
        break;
    case kListInvoices:
        if (form == NameForm::Oracle) sql << "SELECT InvoiceNumber, CONCAT( NumberPrefix, TO_CHAR( InvoiceNumber ) )";
        else if (form == NameForm::PostgreSQL)
            sql << "SELECT InvoiceNumber, NumberPrefix || TRIM( Leading ' ' from TO_CHAR( InvoiceNumber, '999999999' ) )";
        else sql << "SELECT InvoiceNumber, NumberPrefix + InvoiceNumber";
        sql << " FROM QZ_Invoice_Header";
        break;
    case kListActivities: sql << "SELECT ActivityID, " << language << " FROM TIME_Activity ORDER BY " << language; break;
    }
    return sql;
}

// ---- Code 2 ----

// The head of a cascaded list: its identifier and name from its own table under the alias a.
SqlBuilder cascadeHead(int list)
{
    const NameForm form = nameForm();
    const SqlPiece language = aliasedLanguage();
    SqlBuilder sql("SELECT DISTINCT ");
    switch (list) {
    case kListStates: sql << "a.StatusID, " << language << " FROM QZ_Project_Status a"; break;
    case kListCustomers: sql << "a.CustomerID, a.Company FROM QZ_Customers a"; break;
    case kListTypes: sql << "a.TypeID, " << language << " FROM QZ_Project_Type a"; break;
    case kListCostTypes: sql << "a.CostType, " << language << " FROM QZ_CostType a"; break;
    case kListBases:
        if (form == NameForm::Oracle) sql << "a.InvoiceBaseNumber, CONCAT( a.NumberPrefix, TO_CHAR( a.InvoiceBaseNumber ) )";
        else if (form == NameForm::PostgreSQL)
            sql << "a.InvoiceBaseNumber, a.NumberPrefix || TRIM( Leading ' ' from TO_CHAR( a.InvoiceBaseNumber, '999999999' ) )";
        else sql << "a.InvoiceBaseNumber, a.NumberPrefix + a.InvoiceBaseNumber";
        sql << " FROM QZ_InvoiceBase_Header a";
        break;
    case kListInvoices:
        if (form == NameForm::Oracle) sql << "a.InvoiceNumber, CONCAT( a.NumberPrefix, TO_CHAR( a.InvoiceNumber ) )";
        else if (form == NameForm::PostgreSQL)
            sql << "a.InvoiceNumber, a.NumberPrefix || TRIM( Leading ' ' from TO_CHAR( a.InvoiceNumber, '999999999' ) )";
        else sql << "a.InvoiceNumber, a.NumberPrefix + a.InvoiceNumber";
        sql << " FROM QZ_Invoice_Header a";
        break;
    case kListLeaders:
    case kListMembers:
        if (form == NameForm::Oracle) sql << "a.UserName, CONCAT( CONCAT( a.User_LName, ', ' ), a.User_FName )";
        else if (form == NameForm::PostgreSQL) sql << "a.UserName, a.User_LName || ', ' || a.User_FName";
        else sql << "a.UserName, a.User_LName + ', ' + a.User_FName";
        sql << " FROM vw_VOR_QZ_Users a";
        break;
    case kListProjects:
        if (form == NameForm::Oracle)
            sql << "a.ProjectID,CONCAT( CONCAT( TO_CHAR(a.ProjectID), ' - ' ), a.Project_Title ) FROM QZ_Project a";
        else if (form == NameForm::PostgreSQL)
            sql << "a.ProjectID,TRIM( leading ' ' from TO_CHAR(a.ProjectID, '999999999') ) || ' - ' || a.Project_Title "
                   "FROM QZ_Project a";
        else sql << "a.ProjectID,LTRIM( STR(a.ProjectID) ) + ' - ' + a.Project_Title FROM QZ_Project a";
        break;
    case kListPhases: sql << "a.PhaseID, " << language << " FROM QZ_Phase a"; break;
    case kListParts: sql << "a.PartID, " << language << " FROM QZ_Part a"; break;
    case kListInvoiceStates: sql << "a.InvoiceStatusID, " << language << " FROM QZ_Invoice_Status a"; break;
    case kListActivities: sql << "a.ActivityID, " << language << " FROM TIME_Activity a"; break;
    }
    return sql;
}

// The time or material rows' link to the deepest joined project level.
void appendRowLinks(SqlBuilder& sql, int use)
{
    if (use & kUsePart) sql << " AND t.ProjectID = ppp.ProjectID AND t.PhaseID = ppp.PhaseID AND t.PartID = ppp.PartID";
    else if (use & kUsePhase) sql << " AND t.ProjectID = pp.ProjectID AND t.PhaseID = pp.PhaseID";
    else sql << " AND t.ProjectID = p.ProjectID";
}

// A list of what the rows hold asks whether any row of the joined places holds it: one look
// into the rows' index per entry, where a join would read every row of those places.
SqlLiteral rowsExist(RowTable rows)
{
    return rows == RowTable::Time ? SqlLiteral(" WHERE EXISTS (SELECT 1 FROM TIME_TimeTable t")
                                  : SqlLiteral(" WHERE EXISTS (SELECT 1 FROM TIME_Extra t");
}

// The end of rowsExist's question. PostgreSQL would turn it into a join that reads and groups
// every row of the places (a project's thousands of rows for a list of eight states); OFFSET 0
// keeps it a look per entry.
SqlLiteral rowsExistEnd()
{
    return nameForm() == NameForm::PostgreSQL ? SqlLiteral(" OFFSET 0)") : SqlLiteral(")");
}

// The list's own link to the joined tables, then every filter but its own.
void appendCascadeLink(SqlBuilder& sql, const ListRequest& r, const QueryParts& q, int list, RowTable rows)
{
    const int use = q.tableUse;
    const SqlBuilder* own = nullptr;
    switch (list) {
    case kListStates: sql << " WHERE a.StatusID = p.State"; own = &q.state; break;
    case kListCustomers: sql << " WHERE a.CustomerID = p.CustomerID"; own = &q.customer; break;
    case kListTypes: sql << " WHERE a.TypeID = p.ProjectType"; own = &q.type; break;
    case kListCostTypes: sql << " WHERE a.CostType = p.CostType"; own = &q.costType; break;
    case kListBases:
    case kListInvoices: sql << " WHERE a.ProjectID = p.ProjectID"; break;
    case kListLeaders: sql << " WHERE a.UserName = p.ProjectLeader_UserName"; own = &q.leader; break;
    case kListProjects: sql << " WHERE a.ProjectID = p.ProjectID"; own = &q.project; break;
    case kListPhases:
        if (use & kUsePhase) {
            sql << " WHERE a.PhaseID = pp.PhaseID";
        } else {
            sql << ", QZ_Project_Phase pp WHERE a.PhaseID = pp.PhaseID" << q.phaseDates << " AND pp.ProjectID = p.ProjectID";
            if (use & kUsePart) sql << " AND pp.PhaseID = ppp.PhaseID";
            else if (use & kUseRows) sql << " AND pp.PhaseID = t.PhaseID";
        }
        own = &q.phase;
        break;
    case kListParts:
        if (use & kUsePart) {
            sql << " WHERE a.PartID = ppp.PartID";
        } else {
            sql << ", QZ_Project_Phase_Part ppp WHERE a.PartID = ppp.PartID" << q.partDates;
            if (use & kUseRows) sql << " AND t.ProjectID = ppp.ProjectID AND t.PhaseID = ppp.PhaseID AND t.PartID = ppp.PartID";
            if (use & kUsePhase) sql << " AND ppp.ProjectID = pp.ProjectID AND ppp.PhaseID = pp.PhaseID";
            else sql << " AND ppp.ProjectID = p.ProjectID";
        }
        own = &q.part;
        break;
    case kListInvoiceStates:
        if (use & kUseRows) {
            sql << " WHERE a.InvoiceStatusID = t.InvoiceStatus ";
        } else {
            sql << rowsExist(rows) << " WHERE a.InvoiceStatusID = t.InvoiceStatus";
            appendRowLinks(sql, use);
            sql << rowsExistEnd();
        }
        own = &q.invoiceState;
        break;
    case kListMembers:
        if (use & kUseRows) {
            sql << " WHERE a.UserName = t.UserName";
        } else {
            if (r.member == kNoUser) sql << ", QZ_Project_Members qz";
            sql << " WHERE a.UserName = qz.UserName AND qz.ProjectID = p.ProjectID";
        }
        own = &q.member;
        break;
    case kListActivities:
        if (use & kUseRows) sql << " WHERE a.ActivityID = t.PhaseID ";
        else sql << rowsExist(rows) << " WHERE a.ActivityID = t.PhaseID AND t.ProjectID = p.ProjectID" << rowsExistEnd();
        own = &q.activity;
        break;
    }
    appendFilterClauses(sql, q, own);
    sql << q.condition;
}

// One half of a cascaded list's statement, over the time or the material rows.
SqlBuilder cascadeHalf(const ListRequest& r, int list, RowTable rows)
{
    QueryParts q;
    buildFilterClauses(r, q);
    buildJoinClauses(q, rows);
    SqlBuilder sql = cascadeHead(list);
    if (q.tableUse != 0) {
        appendTableList(sql, q.tables, true);
        appendCascadeLink(sql, r, q, list, rows);
    } else if (list == kListLeaders) {
        sql << " WHERE a.User_Role < 3";
    }
    return sql;
}

// After a union only result positions may order the rows.
void appendCascadeOrder(SqlBuilder& sql, int list, bool unionRows)
{
    const SqlPiece language = aliasedLanguage();
    switch (list) {
    case kListStates: break;
    case kListCustomers: sql << (unionRows ? SqlLiteral(" ORDER BY 2") : SqlLiteral(" ORDER BY a.Company")); break;
    case kListTypes:
    case kListCostTypes:
    case kListParts:
    case kListInvoiceStates:
    case kListActivities:
    case kListPhases:
        if (unionRows) sql << " ORDER BY 2";
        else sql << " ORDER BY " << language;
        break;
    case kListBases: sql << (unionRows ? SqlLiteral(" ORDER BY 1") : SqlLiteral(" ORDER BY a.InvoiceBaseNumber")); break;
    case kListInvoices: sql << (unionRows ? SqlLiteral(" ORDER BY 1") : SqlLiteral(" ORDER BY a.InvoiceNumber")); break;
    case kListLeaders:
    case kListMembers: sql << (unionRows ? SqlLiteral(" ORDER BY 1") : SqlLiteral(" ORDER BY a.UserName")); break;
    case kListProjects: sql << (unionRows ? SqlLiteral(" ORDER BY 1") : SqlLiteral(" ORDER BY a.ProjectID")); break;
    }
}

std::string filterValue(const ListRequest& r, int list)
{
    switch (list) {
    case kListStates: return std::to_string(r.status);
    case kListCustomers: return std::to_string(r.customer);
    case kListTypes: return std::to_string(r.type);
    case kListCostTypes: return std::to_string(r.costType);
    case kListBases: return std::to_string(r.baseHdr);
    case kListInvoices: return std::to_string(r.invoiceHdr);
    case kListLeaders: return replyField(r.leader);
    case kListProjects: return std::to_string(r.project);
    case kListPhases: return std::to_string(r.phase);
    case kListParts: return std::to_string(r.part);
    case kListInvoiceStates: return std::to_string(r.invoice);
    case kListMembers: return replyField(r.member);
    default: return std::to_string(r.activity);
    }
}

} // namespace

namespace {

// The current result of an executed statement as the reply's entries of one list. A fetch
// that fails is told in the reply and logged when `report` is set; false then.
bool appendOptionRows(std::string& reply, DbStatement& st, bool report)
{
    std::string id, name;
    st.bindCol(1, id, kOptionValueWidth);
    st.bindCol(2, name, kOptionTextWidth);
    reply += "-1\nAlla\n";
    int rc = 0;
    while (true) {
        // A NULL leaves a bound text as it was: clear both, so no row shows its predecessor's.
        id.clear();
        name.clear();
        if ((rc = st.fetch()) != 0) break;
        if (name.size() > kOptionNameShown) name.resize(kOptionNameShown);
        reply += replyField(id) + "\n" + replyField(name) + "\n";
    }
    if (rc == -1) {
        if (report) reportListSqlError(reply, st);
        return false;
    }
    return true;
}

// A list's head line in the reply and its statement.
struct ListToRead {
    std::string head;
    SqlBuilder sql;
};

// The lists in order, sent to the database as one request where it runs several statements
// so (PostgreSQL, outside a transaction). Where that request fails in any way the lists run
// one by one as before: the reply then ends with the first list that fails, and its error.
void runOptionLists(std::string& reply, const std::vector<ListToRead>& lists)
{
    std::vector<const SqlBuilder*> statements;
    for (const ListToRead& list : lists) statements.push_back(&list.sql);
    const std::optional<SqlBuilder> joined =
        dbSession.transactionDepth == 0 ? batchedStatement(dbmsName, statements) : std::nullopt;
    if (joined) {
        std::string together;
        DbStatement st(*joined);
        bool read = st.execute() != -1;
        for (std::size_t n = 0; read && n < lists.size(); ++n) {
            read = n == 0 || st.nextResult() == 0;
            together += lists[n].head;
            read = read && appendOptionRows(together, st, false);
        }
        if (read) {
            reply += together;
            return;
        }
    }
    for (const ListToRead& list : lists) {
        reply += list.head;
        if (!runOptionList(reply, list.sql)) return;
    }
}

} // namespace

bool runOptionList(std::string& reply, const SqlBuilder& sql)
{
    DbStatement st(sql);
    if (st.execute() == -1) {
        reportListSqlError(reply, st);
        return false;
    }
    return appendOptionRows(reply, st, true);
}

void printOptionLists(const ListRequest& r, std::string& reply)
{
    constexpr int kOrder[] = {kListProjects, kListTypes,  kListStates, kListLeaders,       kListCustomers,
                              kListPhases,   kListParts,  kListMembers, kListInvoiceStates, kListCostTypes,
                              kListBases,    kListInvoices, kListActivities};
    const int wanted = wantedLists(r);
    std::vector<ListToRead> lists;
    for (int list : kOrder)
        if (wants(wanted, list)) lists.push_back({std::string(kReplyOpen) + formatString("%d\n-1\n", list), fullListStatement(list)});
    runOptionLists(reply, lists);
}

void printCascadedOptions(const ListRequest& r, std::string& reply)
{
    constexpr int kOrder[] = {kListStates,  kListCustomers, kListTypes,  kListCostTypes,     kListBases,
                              kListInvoices, kListLeaders,  kListProjects, kListPhases,      kListParts,
                              kListInvoiceStates, kListMembers, kListActivities};
    QueryParts probe;
    buildFilterClauses(r, probe);
    const bool unionRows = r.unionRows && (probe.tableUse & kUseRows);
    const RowTable firstRows = r.usesTime ? RowTable::Time : RowTable::Extra;
    const int wanted = wantedLists(r);
    std::vector<ListToRead> lists;
    for (int list : kOrder) {
        if (!wants(wanted, list) || wants(r.changed, list)) continue;
        SqlBuilder sql = cascadeHalf(r, list, firstRows);
        if (unionRows) sql << " union " << cascadeHalf(r, list, RowTable::Extra);
        appendCascadeOrder(sql, list, unionRows);
        lists.push_back({std::string(kReplyOpen) + formatString("%d\n", list) + filterValue(r, list) + "\n", std::move(sql)});
    }
    runOptionLists(reply, lists);
}
