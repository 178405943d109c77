#include "rows.h"

#include "db.h"
#include "dialect.h"
#include "login.h"
#include "sqlbuilder.h"
#include "sqllog.h"
#include "timefmt.h"

#include <optional>

namespace {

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

// A NULL date column leaves the timestamp zero: the record then stays zero-filled.
void convertDate(std::tm& target, SQL_TIMESTAMP_STRUCT& stamp)
{
    if (stamp.year != 0 || stamp.month != 0 || stamp.day != 0) timestampToTm(target, stamp);
    stamp = SQL_TIMESTAMP_STRUCT{};
}

} // namespace

TimeRowList getTimeRows(int projectId, int phaseId, int partId, std::string_view fromDate,
                        std::string_view toDate, std::string_view userName)
{
    TimeRowList rows;
    const std::optional<SqlBuilder> filter =
        registrationFilter(projectId, phaseId, partId, fromDate, toDate, userName, " AND a.PhaseID = f.ActivityID");
    if (!filter) return rows;
    const SqlPiece language = userLanguageIdent();

    SqlBuilder sql;
    sql << "SELECT a.UserName, a.Comments, a.RegTime, a.DayPos, a.ProjectID, a.PhaseID, a.PartID,"
           " a.InvoiceStatus, a.ExportStatus, a.InvoiceBaseNumber, a.InvoiceNumber, a.TimeTypeID,"
           " a.RegDate, a.LastEdited, b.User_FName, b.User_LName, c.User_Role, d." << language
        << ", e.Project_Title, f." << language << ", ''"
           " FROM TIME_TimeTable a, VOR_Users b, QZ_Users c, QZ_TimeTypes d, QZ_Project e, TIME_Activity f"
           " WHERE a.UserName = b.UserName AND a.UserName = c.UserName AND a.TimeTypeID = d.TimeTypeID"
           " AND a.ProjectID = e.ProjectID"
        << *filter << " ORDER BY a.ProjectID, a.PhaseID, a.PartID, a.RegDate, a.UserName, a.DayPos";

    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return rows;
    }
    TimeRow row;
    SQL_TIMESTAMP_STRUCT regDate{}, lastEdited{};
    st.bindCol(1, row.UserName, kRowUserNameWidth);
    st.bindCol(2, row.Comments, kRowCommentsWidth);
    st.bindCol(3, row.RegTime);
    st.bindCol(4, row.DayPos);
    st.bindCol(5, row.ProjectID);
    st.bindCol(6, row.PhaseID);
    st.bindCol(7, row.PartID);
    st.bindCol(8, row.InvoiceStatus);
    st.bindCol(9, row.ExportStatus);
    st.bindCol(10, row.InvoiceBaseNumber);
    st.bindCol(11, row.InvoiceNumber);
    st.bindCol(12, row.TimeTypeID);
    st.bindCol(13, regDate);
    st.bindCol(14, lastEdited);
    st.bindCol(15, row.User_FName, kRowPersonNameWidth);
    st.bindCol(16, row.User_LName, kRowPersonNameWidth);
    st.bindCol(17, row.User_Role);
    st.bindCol(18, row.TimeTypeName, kRowTimeTypeNameWidth);
    st.bindCol(19, row.Project_Title, kRowProjectTitleWidth);
    st.bindCol(20, row.ActivityName, kRowActivityNameWidth);
    st.bindCol(21, row.PartName, kRowPartNameWidth);

    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        convertDate(row.RegDate, regDate);
        convertDate(row.LastEdited, lastEdited);
        rows.push_back(row);
        row = TimeRow{};
    }
    if (rc == -1) logSqlError(st);
    return rows;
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
    sql << "SELECT a.MKey, a.ProjectID, a.PhaseID, a.PartID, a.UserName, a.DelivID, a.Article, a.Quantity,"
           " a.Unit, a.Price, a.ArtID, a.RegDate, a.InvoiceStatus, a.InvoiceNumber, a.ExportStatus,"
           " a.InvoiceBaseNumber, b.User_FName, b.User_LName, c.User_Role, d.DelivName, e." << language
        << ", f.Project_Title, g." << language << ", g." << language
        << " FROM TIME_Extra a, VOR_Users b, QZ_Users c, QZ_Deliverers d, QZ_ArticlesAndServices e,"
           " QZ_Project f, TIME_Activity g"
           " WHERE a.UserName = b.UserName AND a.UserName = c.UserName AND a.DelivID = d.DelivID"
           " AND a.ArtID = e.ArtID AND a.ProjectID = f.ProjectID"
        << *filter << " ORDER BY a.ProjectID, a.PhaseID, a.PartID, a.RegDate, a.UserName, a.MKey";

    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return rows;
    }
    ExtraRow row;
    std::string freeText, catalogueName;
    SQL_TIMESTAMP_STRUCT regDate{};
    st.bindCol(1, row.MKey);
    st.bindCol(2, row.ProjectID);
    st.bindCol(3, row.PhaseID);
    st.bindCol(4, row.PartID);
    st.bindCol(5, row.UserName, kRowUserNameWidth);
    st.bindCol(6, row.DelivID);
    st.bindCol(7, freeText, kRowArticleWidth);
    st.bindCol(8, row.Quantity);
    st.bindCol(9, row.Unit, kRowUnitWidth);
    st.bindCol(10, row.Price);
    st.bindCol(11, row.ArtID);
    st.bindCol(12, regDate);
    st.bindCol(13, row.InvoiceStatus);
    st.bindCol(14, row.InvoiceNumber);
    st.bindCol(15, row.ExportStatus);
    st.bindCol(16, row.InvoiceBaseNumber);
    st.bindCol(17, row.User_FName, kRowPersonNameWidth);
    st.bindCol(18, row.User_LName, kRowPersonNameWidth);
    st.bindCol(19, row.User_Role);
    st.bindCol(20, row.DelivName, kRowDelivNameWidth);
    st.bindCol(21, catalogueName, kRowArticleWidth);
    st.bindCol(22, row.Project_Title, kRowProjectTitleWidth);
    st.bindCol(23, row.ActivityName, kRowActivityNameWidth);
    st.bindCol(24, row.PartName, kRowPartNameWidth);

    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        convertDate(row.RegDate, regDate);
        row.Article = row.ArtID < 1 ? freeText : catalogueName;
        rows.push_back(row);
        row = ExtraRow{};
        freeText.clear();
        catalogueName.clear();
    }
    if (rc == -1) logSqlError(st);
    return rows;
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
        << ", 0, 0, 0, SUM(a.Quantity * a.Cost), SUM(a.Quantity * a.Price) FROM TIME_Extra a, TIME_Activity b"
        << where << group << " ORDER BY 1, 2";

    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return list;
    }
    int project = 0, activity = 0, registered = 0, debitable = 0, planned = 0;
    double cost = 0, price = 0;
    std::string name;
    st.bindCol(1, project);
    st.bindCol(2, activity);
    st.bindCol(3, name, kRowActivityNameWidth);
    st.bindCol(4, registered);
    st.bindCol(5, debitable);
    st.bindCol(6, planned);
    st.bindCol(7, cost);
    st.bindCol(8, price);

    int rc = 0;
    while ((rc = st.fetch()) == 0) {
        if (list.empty() || list.back().ProjectID != project || list.back().ActivityID != activity) {
            ActivityTotals totals;
            totals.ProjectID = project;
            totals.ActivityID = activity;
            totals.ActivityName = name;
            list.push_back(std::move(totals));
        }
        ActivityTotals& totals = list.back();
        totals.Registered += registered;
        totals.Debitable += debitable;
        totals.Planned += planned;
        totals.ExtraCost += cost;
        totals.ExtraPrice += price;
        project = activity = registered = debitable = planned = 0;
        cost = price = 0;
        name.clear();
    }
    if (rc == -1) logSqlError(st);
    return list;
}

void freeActivityList(ActivityList& list) { ActivityList().swap(list); }
