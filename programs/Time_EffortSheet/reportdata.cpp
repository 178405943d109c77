// Time_EffortSheet: what the time report prints, read for all posted projects at once: one
// statement for the projects' head data, one for their sums and activities, one for the chosen
// registrations (and the chosen user's name), however many projects are posted, sent to the
// database together (ReadBatch); and the material report's project title and rows, together too.
#include "effortsheet.h"

#include "dialect.h"

#include <set>

namespace {

// The project rows the page prints, joined as the project loader joins them.
constexpr Column<ProjectInfo> kHeadColumns[] = {
    {&ProjectInfo::ProjectID},
    {&ProjectInfo::Project_Title, kProjectTitleWidth},
    {&ProjectInfo::User_FName, kProjectPersonNameWidth},
    {&ProjectInfo::User_LName, kProjectPersonNameWidth},
    {&ProjectInfo::Company, kProjectCompanyWidth},
};

// One row of the sums statement: the registered and planned minutes of one project and
// activity id, where `named` is 1 when the id names an activity (0: it names none, and its
// minutes count for the project alone); or, with `named` -1, a project's material price.
struct SumRow {
    int named = 0;
    int ProjectID = 0;
    int PhaseID = 0;
    std::string ActivityName;
    int Registered = 0;
    int Planned = 0;
    double ExtraPrice = 0;
};
constexpr Column<SumRow> kSumColumns[] = {
    {&SumRow::named},      {&SumRow::ProjectID}, {&SumRow::PhaseID},    {&SumRow::ActivityName, kRowActivityNameWidth},
    {&SumRow::Registered}, {&SumRow::Planned},   {&SumRow::ExtraPrice},
};

constexpr Column<TimeRow> kChosenRowColumns[] = {
    {&TimeRow::ProjectID},
    {&TimeRow::PhaseID},
    {&TimeRow::RegDate},
    {&TimeRow::User_FName, kRowPersonNameWidth},
    {&TimeRow::User_LName, kRowPersonNameWidth},
    {&TimeRow::Comments, kRowCommentsWidth},
    {&TimeRow::RegTime},
};
constexpr Column<TimeRow> kChosenSumColumns[] = {{&TimeRow::ProjectID}, {&TimeRow::PhaseID}, {&TimeRow::RegTime}};

// " IN (1, 2)" of ids that are not empty.
SqlBuilder inList(const std::set<int>& ids)
{
    SqlBuilder sql(" IN (");
    for (auto id = ids.begin(); id != ids.end(); ++id)
        sql << (id == ids.begin() ? SqlLiteral("") : SqlLiteral(", ")) << num(*id);
    sql << ")";
    return sql;
}

void addHeads(ReadBatch& batch, EffortReport& report, const SqlBuilder& in, int stateCode)
{
    SqlBuilder sql;
    sql << "SELECT a.ProjectID, a.Project_Title, b.User_FName, b.User_LName, c.Company" << kProjectListJoinsSql
        << " AND a.ProjectID" << in;
    if (const SqlBuilder state = buildStateFilter(stateCode); !state.empty()) sql << " " << state;
    batch.add(sql, kHeadColumns,
              [&report](ProjectInfo& project) { report.projects.emplace(project.ProjectID, std::move(project)); });
}

// A project's registered and planned minutes count every row; its activities are the ids
// with an activity that have time, planned time or material, in id order. The material price
// is one SUM over the project's rows, as the project loader sums it: adding up the
// activities' sums instead could end in another last digit. Each row counts in whole öre (money.h). The rows are summed before the
// activities join them, so the join sees one row per project and id. The rows of a posted
// project that the heads do not list are read and passed over (the heads are read first).
void addSums(ReadBatch& batch, EffortReport& report, const SqlBuilder& in)
{
    const SqlPiece language = userLanguageIdent();
    const SqlLiteral z = moneyZero();
    SqlBuilder sql;
    sql << "SELECT CASE WHEN b.ActivityID IS NULL THEN 0 ELSE 1 END, t.ProjectID, t.PhaseID, b." << language
        << ", t.Registered, t.Planned, " << z
        << " FROM (SELECT ProjectID, PhaseID, SUM(RegTime) AS Registered, SUM(PlannedTime) AS Planned"
           " FROM (SELECT ProjectID, PhaseID, RegTime, 0 AS PlannedTime FROM TIME_TimeTable WHERE ProjectID" << in
        << " UNION ALL SELECT ProjectID, PhaseID, 0, PlannedTime FROM QZ_PlannedTime WHERE ProjectID" << in
        << " UNION ALL SELECT ProjectID, PhaseID, 0, 0 FROM TIME_Extra WHERE ProjectID" << in
        << ") u GROUP BY ProjectID, PhaseID) t LEFT JOIN TIME_Activity b ON b.ActivityID = t.PhaseID"
        << " UNION ALL SELECT -1, e.ProjectID, 0, '', 0, 0, SUM(" << sqlMaterialOre(dbmsName, "e")
        << ") / 100.0 FROM TIME_Extra e WHERE e.ProjectID" << in << " GROUP BY e.ProjectID ORDER BY 2, 3";
    batch.add(sql, kSumColumns, [&report](const SumRow& row) {
        const auto found = report.projects.find(row.ProjectID);
        if (found == report.projects.end()) return;
        ProjectInfo& project = found->second;
        if (row.named < 0) {
            project.sums.ExtraPrice = row.ExtraPrice;
            return;
        }
        project.sums.Registered += row.Registered;
        project.sums.Planned += row.Planned;
        if (row.named == 0) return;
        ActivityTotals activity;
        activity.ProjectID = row.ProjectID;
        activity.ActivityID = row.PhaseID;
        activity.ActivityName = row.ActivityName;
        activity.Registered = row.Registered;
        project.activities.push_back(std::move(activity));
    });
}

// The registrations of the period and user chosen (all of them when none is chosen), or only
// their sums per project and activity when the page does not list them. The joins are the
// registration loader's that can drop a row: a row whose id names no activity belongs to no
// listed activity, and a project the heads do not list is not looked up.
void addChosen(ReadBatch& batch, EffortReport& report, const SqlBuilder& in, bool withRows)
{
    SqlBuilder filter;
    filter << " FROM TIME_TimeTable a, VOR_Users b, QZ_Users c, QZ_TimeTypes d WHERE a.UserName = b.UserName"
              " AND a.UserName = c.UserName AND a.TimeTypeID = d.TimeTypeID AND a.ProjectID" << in;
    // A date that is no real day chooses nothing.
    std::optional<SqlPiece> from, to;
    if (!dateBound(effortRequest.DateFrom, from) || !dateBound(effortRequest.DateTo, to)) return;
    if (from) filter << " AND a.RegDate >= " << *from;
    if (to) filter << " AND a.RegDate <= " << *to;
    if (!effortRequest.UserName.empty()) filter << " AND a.UserName = " << text(effortRequest.UserName);

    SqlBuilder sql;
    if (withRows) {
        sql << "SELECT a.ProjectID, a.PhaseID, a.RegDate, b.User_FName, b.User_LName, a.Comments, a.RegTime" << filter
            << " ORDER BY a.ProjectID, a.PhaseID, a.PartID, a.RegDate, a.UserName, a.DayPos";
        batch.add(sql, kChosenRowColumns, [&report](TimeRow& row) {
            const std::pair key{row.ProjectID, row.PhaseID};
            report.chosenMinutes[key] += row.RegTime;
            report.chosenRows[key].push_back(std::move(row));
        });
        return;
    }
    sql << "SELECT a.ProjectID, a.PhaseID, SUM(a.RegTime)" << filter << " GROUP BY a.ProjectID, a.PhaseID";
    batch.add(sql, kChosenSumColumns,
              [&report](const TimeRow& row) { report.chosenMinutes[{row.ProjectID, row.PhaseID}] = row.RegTime; });
}

struct PersonName {
    std::string first;
    std::string last;
};
constexpr Column<PersonName> kPersonNameColumns[] = {{&PersonName::first, kRowPersonNameWidth},
                                                     {&PersonName::last, kRowPersonNameWidth}};

SqlBuilder chosenUserSql()
{
    SqlBuilder sql;
    sql << "SELECT User_FName, User_LName FROM VOR_Users WHERE UserName = " << text(effortRequest.UserName);
    return sql;
}

constexpr Column<ProjectInfo> kTitleColumns[] = {{&ProjectInfo::Project_Title, kProjectTitleWidth}};

} // namespace

MaterialReport loadMaterialReport(int projectId)
{
    MaterialReport report;
    // An id of 0 or less is no project: the loaders would read it as all of them.
    if (projectId <= 0) return report;
    ReadBatch batch;
    SqlBuilder head;
    head << "SELECT a.Project_Title";
    if (sqlDialect(dbmsName) == SqlDialect::PostgreSQL)
        head << kProjectListJoinsFirstSql << " AND a.ProjectID = " << num(projectId) << kProjectListJoinsThenSql;
    else head << kProjectListJoinsSql << " AND a.ProjectID = " << num(projectId);
    batch.add(head, kTitleColumns, [&report, projectId](ProjectInfo& project) {
        if (report.project) return;
        project.ProjectID = projectId;
        report.project = std::move(project);
    });
    addMaterialReportRows(batch, report.rows, projectId, effortRequest.DateFrom, effortRequest.DateTo);
    batch.run();
    return report;
}

EffortReport loadEffortReport(const std::vector<int>& projectIds, int stateCode, bool withRows)
{
    EffortReport report;
    // An id of 0 or less is no project: the loaders would read it as all of them.
    std::set<int> ids;
    for (const int id : projectIds)
        if (id > 0) ids.insert(id);
    if (ids.empty()) return report;
    const SqlBuilder in = inList(ids);
    ReadBatch batch;
    // "<first> <last>" of the chosen user, for the sections' chosen time.
    std::optional<PersonName> chosenUser;
    const SqlBuilder userSql = chosenUserSql();
    if (!effortRequest.UserName.empty())
        batch.add(userSql, kPersonNameColumns, [&chosenUser](PersonName& name) {
            if (!chosenUser) chosenUser = std::move(name);
        });
    addHeads(batch, report, in, stateCode);
    addSums(batch, report, in);
    addChosen(batch, report, in, withRows);
    batch.run();
    if (!effortRequest.UserName.empty()) {
        if (!chosenUser) logSqlError(userSql);
        else setChosenUserLabel(chosenUser->first + " " + chosenUser->last);
    }
    return report;
}
