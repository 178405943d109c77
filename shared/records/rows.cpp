#include "records/rows.h"

#include "db.h"
#include "dialect.h"
#include "request/login.h"
#include "sqlbuilder.h"
#include "request/sqllog.h"
#include "records/statements.h"

#include <optional>
#include <span>

namespace {

constexpr Column<TimeRow> kTimeRowColumns[] = {
    {&TimeRow::UserName, kUserNameWidth},
    {&TimeRow::Comments, kRowCommentsWidth},
    {&TimeRow::RegTime},
    {&TimeRow::DayPos},
    {&TimeRow::ProjectID},
    {&TimeRow::PhaseID},
    {&TimeRow::PartID},
    {&TimeRow::InvoiceStatus},
    {&TimeRow::ExportStatus},
    {&TimeRow::InvoiceBaseNumber},
    {&TimeRow::InvoiceNumber},
    {&TimeRow::TimeTypeID},
    {&TimeRow::RegDate},
    {&TimeRow::LastEdited},
    {&TimeRow::User_FName, kRowPersonNameWidth},
    {&TimeRow::User_LName, kRowPersonNameWidth},
    {&TimeRow::User_Role},
    {&TimeRow::TimeTypeName, kRowTimeTypeNameWidth},
    {&TimeRow::Project_Title, kRowProjectTitleWidth},
    {&TimeRow::ActivityName, kRowActivityNameWidth},
    {&TimeRow::PartName, kRowPartNameWidth},
    {&TimeRow::RowID},
};

// The article is the free text while ArtID is below 1, else the catalogue's name.
constexpr Column<ExtraRow> kExtraRowColumns[] = {
    {&ExtraRow::MKey},
    {&ExtraRow::ProjectID},
    {&ExtraRow::PhaseID},
    {&ExtraRow::PartID},
    {&ExtraRow::UserName, kUserNameWidth},
    {&ExtraRow::DelivID},
    {&ExtraRow::Article, kRowArticleWidth},
    {&ExtraRow::Quantity},
    {&ExtraRow::Unit, kRowUnitWidth},
    {&ExtraRow::Price},
    {&ExtraRow::ArtID},
    {&ExtraRow::RegDate},
    {&ExtraRow::InvoiceStatus},
    {&ExtraRow::InvoiceNumber},
    {&ExtraRow::ExportStatus},
    {&ExtraRow::InvoiceBaseNumber},
    {&ExtraRow::User_FName, kRowPersonNameWidth},
    {&ExtraRow::User_LName, kRowPersonNameWidth},
    {&ExtraRow::User_Role},
    {&ExtraRow::DelivName, kRowDelivNameWidth},
    {&ExtraRow::Project_Title, kRowProjectTitleWidth},
    {&ExtraRow::ActivityName, kRowActivityNameWidth},
    {&ExtraRow::PartName, kRowPartNameWidth},
};

constexpr Column<ActivityTotals> kActivitySumColumns[] = {
    {&ActivityTotals::ProjectID},  {&ActivityTotals::ActivityID}, {&ActivityTotals::ActivityName, kRowActivityNameWidth},
    {&ActivityTotals::Registered}, {&ActivityTotals::Debitable},  {&ActivityTotals::Planned},
    {&ActivityTotals::ExtraCost},  {&ActivityTotals::ExtraPrice},
};

// The material rows' tables and joins (the row a, its user b and c, supplier d, article e,
// project f, activity g; the activity join comes with the filter), and their order.
constexpr char kExtraRowsFromSql[] =
    " FROM TIME_Extra a, VOR_Users b, QZ_Users c, QZ_Deliverers d, QZ_ArticlesAndServices e, QZ_Project f,"
    " TIME_Activity g WHERE a.UserName = b.UserName AND a.UserName = c.UserName AND a.DelivID = d.DelivID"
    " AND a.ArtID = e.ArtID AND a.ProjectID = f.ProjectID";
constexpr char kExtraRowsOrderSql[] = " ORDER BY a.ProjectID, a.PhaseID, a.PartID, a.RegDate, a.UserName, a.MKey";

// The conditions every loader shares, each after an AND, in this order: project, activity,
// part, from date, to date, user; then the activity join. Nothing when a date given is not
// a real day.
std::optional<SqlBuilder> registrationFilter(int projectId, int phaseId, int partId, std::string_view fromDate,
                                             std::string_view toDate, std::string_view userName,
                                             SqlLiteral activityJoin)
{
    SqlBuilder filter;
    if (projectId > 0) filter << " AND a.ProjectID = " << num(projectId);
    if (phaseId > 0) filter << " AND a.PhaseID = " << num(phaseId);
    if (partId > 0) filter << " AND a.PartID = " << num(partId);
    if (!fromDate.empty()) {
        const std::optional<SqlPiece> from = sqlDate(dbmsName, fromDate);
        if (!from) return std::nullopt;
        filter << " AND a.RegDate >= " << *from;
    }
    if (!toDate.empty()) {
        const std::optional<SqlPiece> to = sqlDate(dbmsName, toDate);
        if (!to) return std::nullopt;
        filter << " AND a.RegDate <= " << *to;
    }
    if (!userName.empty()) filter << " AND a.UserName = " << text(userName);
    filter << activityJoin;
    return filter;
}

} // namespace

namespace {

bool statusIn(int status, std::span<const int> statuses)
{
    for (const int s : statuses)
        if (s == status) return true;
    return false;
}

SqlBuilder statusCondition(std::span<const int> statuses)
{
    SqlBuilder sql(" AND InvoiceStatus IN (");
    for (std::size_t i = 0; i < statuses.size(); ++i) sql << (i == 0 ? SqlLiteral("") : SqlLiteral(", ")) << num(statuses[i]);
    sql << ")";
    return sql;
}

} // namespace

bool isChangeableTimeRow(const TimeRow& row) { return statusIn(row.InvoiceStatus, kChangeableTimeStatus); }
bool isChangeableMaterialRow(const ExtraRow& row) { return statusIn(row.InvoiceStatus, kChangeableMaterialStatus); }
SqlBuilder changeableTimeRows() { return statusCondition(kChangeableTimeStatus); }
SqlBuilder changeableMaterialRows() { return statusCondition(kChangeableMaterialStatus); }

namespace {

std::optional<SqlBuilder> timeRowsStatement(int projectId, int phaseId, int partId, std::string_view fromDate,
                                            std::string_view toDate, std::string_view userName)
{
    const std::optional<SqlBuilder> filter =
        registrationFilter(projectId, phaseId, partId, fromDate, toDate, userName, " AND a.PhaseID = f.ActivityID");
    if (!filter) return std::nullopt;
    const SqlPiece language = userLanguageIdent();

    SqlBuilder sql;
    sql << "SELECT a.UserName, a.Comments, a.RegTime, a.DayPos, a.ProjectID, a.PhaseID, a.PartID,"
           " a.InvoiceStatus, a.ExportStatus, a.InvoiceBaseNumber, a.InvoiceNumber, a.TimeTypeID,"
           " a.RegDate, a.LastEdited, b.User_FName, b.User_LName, c.User_Role, d." << language
        << ", e.Project_Title, f." << language << ", (SELECT g." << language
        << " FROM QZ_Part g WHERE g.PartID = a.PartID), a.RowID"
           " FROM TIME_TimeTable a, VOR_Users b, QZ_Users c, QZ_TimeTypes d, QZ_Project e, TIME_Activity f"
           " WHERE a.UserName = b.UserName AND a.UserName = c.UserName AND a.TimeTypeID = d.TimeTypeID"
           " AND a.ProjectID = e.ProjectID"
        << *filter << " ORDER BY a.ProjectID, a.PhaseID, a.PartID, a.RegDate, a.UserName, a.DayPos";
    return sql;
}

} // namespace

TimeRowList getTimeRows(int projectId, int phaseId, int partId, std::string_view fromDate,
                        std::string_view toDate, std::string_view userName)
{
    const std::optional<SqlBuilder> sql = timeRowsStatement(projectId, phaseId, partId, fromDate, toDate, userName);
    return sql ? readRows(*sql, kTimeRowColumns) : TimeRowList{};
}

void addTimeRows(ReadBatch& batch, int projectId, int phaseId, int partId, std::string_view fromDate,
                 std::string_view toDate, std::string_view userName, TimeRowList& rows)
{
    if (const std::optional<SqlBuilder> sql = timeRowsStatement(projectId, phaseId, partId, fromDate, toDate, userName))
        batch.add(*sql, kTimeRowColumns, [&rows](TimeRow& row) { rows.push_back(std::move(row)); });
}

void freeTimeRows(TimeRowList& rows) { TimeRowList().swap(rows); }

ExtraRowList getExtraRows(int projectId, int phaseId, int partId, std::string_view fromDate,
                          std::string_view toDate, std::string_view userName)
{
    ExtraRowList rows;
    const std::optional<SqlBuilder> filter =
        registrationFilter(projectId, phaseId, partId, fromDate, toDate, userName, " AND a.PhaseID = g.ActivityID");
    if (!filter) return rows;
    const SqlPiece language = userLanguageIdent();

    SqlBuilder sql;
    sql << "SELECT a.MKey, a.ProjectID, a.PhaseID, a.PartID, a.UserName, a.DelivID,"
           " CASE WHEN a.ArtID < 1 THEN a.Article ELSE e." << language << " END, a.Quantity,"
           " a.Unit, a.Price, a.ArtID, a.RegDate, a.InvoiceStatus, a.InvoiceNumber, a.ExportStatus,"
           " a.InvoiceBaseNumber, b.User_FName, b.User_LName, c.User_Role, d.DelivName"
        << ", f.Project_Title, g." << language << ", g." << language << kExtraRowsFromSql << *filter
        << kExtraRowsOrderSql;

    return readRows(sql, kExtraRowColumns);
}

bool addMaterialReportRows(ReadBatch& batch, ExtraRowList& rows, int projectId, std::string_view fromDate,
                           std::string_view toDate)
{
    // On PostgreSQL the project's rows are found with their user and project first, and only
    // those meet the supplier, the article and the activity: the same rows, but the planner
    // weighs two joins of four tables in place of one of seven (a join of seven costs it
    // several times what the rows cost to read).
    const bool twoSteps = sqlDialect(dbmsName) == SqlDialect::PostgreSQL;
    const std::optional<SqlBuilder> filter =
        registrationFilter(projectId, 0, 0, fromDate, toDate, {},
                           twoSteps ? SqlLiteral("") : SqlLiteral(" AND a.PhaseID = g.ActivityID"));
    if (!filter) return false;
    const SqlPiece language = userLanguageIdent();
    static constexpr Column<ExtraRow> kColumns[] = {
        {&ExtraRow::MKey},
        {&ExtraRow::PhaseID},
        {&ExtraRow::PartID},
        {&ExtraRow::UserName, kUserNameWidth},
        {&ExtraRow::Article, kRowArticleWidth},
        {&ExtraRow::Quantity},
        {&ExtraRow::Unit, kRowUnitWidth},
        {&ExtraRow::Price},
        {&ExtraRow::RegDate},
        {&ExtraRow::DelivName, kRowDelivNameWidth},
        {&ExtraRow::ActivityName, kRowActivityNameWidth},
    };
    SqlBuilder sql;
    sql << "SELECT a.MKey, a.PhaseID, a.PartID, a.UserName, CASE WHEN a.ArtID < 1 THEN a.Article ELSE e."
        << language << " END, a.Quantity, a.Unit, a.Price, a.RegDate, d.DelivName, g." << language;
    if (twoSteps)
        sql << " FROM (SELECT a.* FROM TIME_Extra a, VOR_Users b, QZ_Users c, QZ_Project f WHERE"
               " a.UserName = b.UserName AND a.UserName = c.UserName AND a.ProjectID = f.ProjectID"
            << *filter
            << " OFFSET 0) a, QZ_Deliverers d, QZ_ArticlesAndServices e, TIME_Activity g WHERE a.DelivID = d.DelivID"
               " AND a.ArtID = e.ArtID AND a.PhaseID = g.ActivityID"
            << kExtraRowsOrderSql;
    else sql << kExtraRowsFromSql << *filter << kExtraRowsOrderSql;
    batch.add(sql, kColumns, [&rows, projectId](ExtraRow& row) {
        row.ProjectID = projectId;
        row.PartName = row.ActivityName;
        rows.push_back(std::move(row));
    });
    return true;
}

void freeExtraRows(ExtraRowList& rows) { ExtraRowList().swap(rows); }

ActivityList getActivityTotals(int projectId, std::string_view fromDate, std::string_view toDate)
{
    ActivityList list;
    const std::optional<SqlBuilder> condition = registrationFilter(projectId, 0, 0, fromDate, toDate, {}, "");
    if (!condition) return list;
    const SqlPiece language = userLanguageIdent();

    SqlBuilder zero;
    if (dbmsName == "Microsoft SQL Server") zero << "CONVERT(float,0)";
    else zero << "0.0";
    // Each branch: the same condition on its own table a; grouped per project and activity.
    SqlBuilder where;
    where << " WHERE a.PhaseID = b.ActivityID" << *condition;
    SqlBuilder group;
    group << " GROUP BY a.ProjectID, a.PhaseID, b." << language;

    SqlBuilder sql;
    sql << "SELECT a.ProjectID, a.PhaseID, b." << language << ", SUM(a.RegTime), 0, 0, " << zero << ", " << zero
        << " FROM TIME_TimeTable a, TIME_Activity b" << where << group
        << " UNION ALL SELECT a.ProjectID, a.PhaseID, b." << language << ", 0, SUM(a.RegTime), 0, " << zero << ", "
        << zero << " FROM TIME_TimeTable a, TIME_Activity b, QZ_TimeTypes c" << where
        << " AND a.TimeTypeID = c.TimeTypeID AND c.IsDebitable = 1" << group
        << " UNION ALL SELECT a.ProjectID, a.PhaseID, b." << language << ", 0, 0, SUM(a.PlannedTime), " << zero
        << ", " << zero << " FROM QZ_PlannedTime a, TIME_Activity b" << where << group
        << " UNION ALL SELECT a.ProjectID, a.PhaseID, b." << language
        << ", 0, 0, 0, SUM(" << sqlMaterialOre(dbmsName, "a", "Cost") << ") / 100.0, SUM("
        << sqlMaterialOre(dbmsName, "a") << ") / 100.0 FROM TIME_Extra a, TIME_Activity b"
        << where << group << " ORDER BY 1, 2";

    // One row per branch: the rows of one project and activity are added into one record.
    for (const ActivityTotals& row : readRows(sql, kActivitySumColumns)) {
        if (list.empty() || list.back().ProjectID != row.ProjectID || list.back().ActivityID != row.ActivityID) {
            ActivityTotals totals;
            totals.ProjectID = row.ProjectID;
            totals.ActivityID = row.ActivityID;
            totals.ActivityName = row.ActivityName;
            list.push_back(std::move(totals));
        }
        ActivityTotals& totals = list.back();
        totals.Registered += row.Registered;
        totals.Debitable += row.Debitable;
        totals.Planned += row.Planned;
        totals.ExtraCost += row.ExtraCost;
        totals.ExtraPrice += row.ExtraPrice;
    }
    return list;
}

void freeActivityList(ActivityList& list) { ActivityList().swap(list); }
