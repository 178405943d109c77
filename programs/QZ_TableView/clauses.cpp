// QZ_TableView: the query parts that the filters and the joins between projects, phases,
// parts, time or material rows and invoice heads give; shared by the option lists and the
// free list.
#include "tableview.h"

void buildFilterClauses(const ListRequest& r, QueryParts& q)
{
    if (r.planFrom) {
        q.projectPeriod << " AND p.ProjectStart <= " << *r.planTo << " AND p.ProjectEnd >= " << *r.planFrom;
        q.condition << q.projectPeriod;
        q.phaseDates << " AND pp.StartDate <= " << *r.planTo << " AND pp.EndDate >= " << *r.planFrom;
        q.partDates << " AND ppp.StartDate <= " << *r.planTo << " AND ppp.EndDate >= " << *r.planFrom;
        q.tableUse |= kUseProject;
    }
    const struct { int value; SqlLiteral head; SqlBuilder QueryParts::*clause; } projectFilters[] = {
        {r.type, " AND p.ProjectType = ", &QueryParts::type},
        {r.costType, " AND p.CostType = ", &QueryParts::costType},
        {r.project, " AND p.ProjectID = ", &QueryParts::project},
        {r.customer, " AND p.CustomerID = ", &QueryParts::customer},
    };
    for (const auto& f : projectFilters) {
        if (f.value == -1) continue;
        q.*f.clause << f.head << num(f.value);
        q.tableUse |= kUseProject;
    }
    if (r.leader != kNoUser) {
        q.leader << " AND p.ProjectLeader_UserName = " << text(r.leader);
        q.tableUse |= kUseProject;
    }
    // The project state also restricts the phases and parts joined to the project.
    if (r.status != -1) {
        q.state << " AND p.State = " << num(r.status);
        q.phaseDates << " AND pp.State = " << num(r.status);
        q.partDates << " AND ppp.State = " << num(r.status);
        q.tableUse |= kUseProject;
    }
    if (r.phase != -1) {
        q.phase << " AND pp.PhaseID = " << num(r.phase);
        q.tableUse |= kUsePhase;
    }
    if (r.part != -1) {
        q.part << " AND ppp.PartID = " << num(r.part);
        q.tableUse |= kUsePart;
    }
    if (r.baseHdr != -1) {
        q.invoiceState << " AND bh.InvoiceStatus = " << num(r.baseHdr);
        q.tableUse |= kUseBaseHead;
    }
    if (r.invoiceHdr != -1) {
        q.invoiceState << " AND ih.InvoiceStatus = " << num(r.invoiceHdr);
        q.tableUse |= kUseInvoiceHead;
    }
    if (r.invoice != -1) {
        q.invoiceState << " AND t.InvoiceStatus = " << num(r.invoice);
        q.tableUse |= kUseRows;
    }
    if (r.realFrom) {
        q.rowPeriod << " AND t.RegDate <= " << *r.realTo << " AND t.RegDate >= " << *r.realFrom;
        q.condition << q.rowPeriod;
        q.tableUse |= kUseRows;
    }
    if (r.activity != -1) {
        q.activity << " AND t.PhaseID = " << num(r.activity);
        q.tableUse |= kUseRows;
    }
    // A member names the time rows' user where the query has them, else the project's staff.
    if (r.member != kNoUser) {
        if (q.tableUse & kUseRows) {
            q.member << " AND t.UserName = " << text(r.member);
        } else {
            q.tables.push_back("QZ_Project_Members qz");
            q.member << " AND qz.UserName = " << text(r.member) << " AND qz.ProjectID = p.ProjectID";
            q.tableUse |= kUseProject;
        }
    }
    if (q.tableUse != 0) q.tableUse |= kUseProject;
}

void buildJoinClauses(QueryParts& q, RowTable rows)
{
    const int use = q.tableUse;
    if (use & kUseProject) q.tables.push_back("QZ_Project p");
    if (use & kUsePhase) {
        q.tables.push_back("QZ_Project_Phase pp");
        q.condition << q.phaseDates << " AND pp.ProjectID = p.ProjectID";
    }
    if (use & kUsePart) {
        q.tables.push_back("QZ_Project_Phase_Part ppp");
        q.condition << q.partDates << " AND ppp.ProjectID = p.ProjectID";
        if (use & kUsePhase) q.condition << " AND ppp.PhaseID = pp.PhaseID";
    }
    if (use & kUseRows) {
        q.tables.push_back(rows == RowTable::Time ? SqlLiteral("TIME_TimeTable t") : SqlLiteral("TIME_Extra t"));
        if (use & kUsePart)
            q.condition << " AND t.ProjectID = ppp.ProjectID AND t.PhaseID = ppp.PhaseID AND t.PartID = ppp.PartID";
        else if (use & kUsePhase)
            q.condition << " AND t.ProjectID = pp.ProjectID AND t.PhaseID = pp.PhaseID";
        else
            q.condition << " AND t.ProjectID = p.ProjectID";
    }
    if (use & kUseBaseHead) {
        q.tables.push_back("QZ_InvoiceBase_Header bh");
        q.condition << " AND bh.ProjectID = p.ProjectID";
    }
    if (use & kUseInvoiceHead) {
        q.tables.push_back("QZ_Invoice_Header ih");
        q.condition << " AND ih.ProjectID = p.ProjectID";
    }
}

void appendFilterClauses(SqlBuilder& sql, const QueryParts& q, const SqlBuilder* skipped)
{
    for (const SqlBuilder* clause : {&q.state, &q.customer, &q.type, &q.costType, &q.leader, &q.project, &q.phase,
                                     &q.part, &q.invoiceState, &q.member, &q.activity})
        if (clause != skipped) sql << *clause;
}

void appendTableList(SqlBuilder& sql, const std::vector<SqlLiteral>& tables, bool leadingComma)
{
    for (std::size_t i = 0; i < tables.size(); ++i) sql << (i == 0 && !leadingComma ? SqlLiteral(" ") : SqlLiteral(", ")) << tables[i];
}

void reportListSqlError(std::string& reply, const DbStatement& st, std::source_location where)
{
    appendReplyError(reply, "SQL-fel i fr\xE5ga = " + st.sql());
    logSqlError(st, where);
}
