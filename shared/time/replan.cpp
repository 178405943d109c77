// Spreading planned time anew over a user's calendar.
#include "time/replan.h"

#include "dialect.h"
#include "money/bookkeeping.h"
#include "request/login.h"
#include "records/statements.h"
#include "time/timefmt.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <tuple>

std::vector<PlanDay> spreadPlannedTime(std::int64_t firstDay, std::int64_t lastDay,
                                       const std::map<std::int64_t, int>& workingMinutes, std::int64_t planned)
{
    std::int64_t working = 0;
    for (auto it = workingMinutes.lower_bound(firstDay); it != workingMinutes.end() && it->first <= lastDay; ++it)
        working += it->second;

    std::vector<PlanDay> rows;
    std::int64_t given = 0;
    // A membership ending before it starts has no days: nothing to divide by.
    const std::int64_t days = lastDay >= firstDay ? lastDay - firstDay + 1 : 0;
    for (std::int64_t day = firstDay; day <= lastDay; ++day) {
        std::int64_t share = 0;
        if (working > 0) {
            const auto found = workingMinutes.find(day);
            // 64 bits: minutes times a large P does not fit in 32.
            if (found != workingMinutes.end()) share = static_cast<std::int64_t>(found->second) * planned / working;
        } else {
            share = planned / days;
        }
        if (share != 0) rows.push_back({day, share});
        given += share;
    }
    if (given != planned) {
        if (rows.empty()) rows.push_back({firstDay, 0});
        rows.front().minutes += planned - given;
    }
    std::erase_if(rows, [](const PlanDay& r) { return r.minutes == 0; });
    return rows;
}

namespace {

struct Membership {
    int ProjectID = 0;
    int PhaseID = 0;
    int PartID = 0;
    std::tm StartDate{};
    std::tm EndDate{};
};
constexpr Column<Membership> kMembershipColumns[] = {
    {&Membership::ProjectID}, {&Membership::PhaseID}, {&Membership::PartID},
    {&Membership::StartDate}, {&Membership::EndDate},
};

struct WorkingDay {
    std::tm RegDate{};
    int WorkingTime = 0;
};
constexpr Column<WorkingDay> kWorkingColumns[] = {{&WorkingDay::RegDate}, {&WorkingDay::WorkingTime}};

struct PlannedSum {
    int ProjectID = 0;
    int PhaseID = 0;
    int PartID = 0;
    std::int64_t Minutes = 0;
};
constexpr Column<PlannedSum> kPlannedSumColumns[] = {
    {&PlannedSum::ProjectID}, {&PlannedSum::PhaseID}, {&PlannedSum::PartID}, {&PlannedSum::Minutes},
};

std::int64_t dayOf(const std::tm& tm) { return tmToLocalSeconds(tm) / kSecondsPerDay; }

// The user's memberships as the project, phase and part loaders walk them (each level
// overlapping the period), of those the ones strictly across the period; in place order
// when `ordered`.
SqlBuilder membershipStatement(const IsoDate& from, const IsoDate& to, std::string_view userName, bool ordered = true)
{
    SqlBuilder sql;
    sql << "SELECT m.ProjectID, m.PhaseID, m.PartID, m.StartDate, m.EndDate"
           " FROM QZ_Project a, QZ_Project_Phase b, QZ_Project_Phase_Part c, QZ_Project_Phase_Part_Members m"
           " WHERE b.ProjectID = a.ProjectID AND c.ProjectID = b.ProjectID AND c.PhaseID = b.PhaseID"
           " AND m.ProjectID = c.ProjectID AND m.PhaseID = c.PhaseID AND m.PartID = c.PartID"
           " AND a.ProjectStart <= " << date(to) << " AND a.ProjectEnd >= " << date(from)
        << " AND b.StartDate <= " << date(to) << " AND b.EndDate >= " << date(from)
        << " AND c.StartDate <= " << date(to) << " AND c.EndDate >= " << date(from)
        << " AND m.UserName = " << text(userName) << " AND m.StartDate < " << date(to)
        << " AND m.EndDate > " << date(from);
    if (ordered) sql << " ORDER BY m.ProjectID, m.PhaseID, m.PartID";
    return sql;
}

// The whole re-plan as one statement where the database runs a DELETE inside a WITH and
// hands back its rows (PostgreSQL): the memberships m; their old rows, deleted, give each
// membership its P; the new rows are those of spreadPlannedTime, worked out by the database
// (the shares on the days with working minutes, or P over the days; the rest of the
// truncation on the first row, or on the first day when no share is left); the user's plan
// is stamped as saved when he has a membership. The insert reads the sums of the deleted
// rows, so that it runs after the delete has ended.
SqlBuilder replanStatement(const IsoDate& from, const IsoDate& to, std::string_view userName)
{
    const std::int64_t now = std::time(nullptr);
    SqlBuilder sql;
    sql << "WITH m AS ( " << membershipStatement(from, to, userName, false)
        << " ), d AS ( DELETE FROM QZ_PlannedTime p USING m WHERE p.UserName = " << text(userName)
        << " AND p.ProjectID = m.ProjectID AND p.PhaseID = m.PhaseID AND p.PartID = m.PartID"
           " RETURNING p.ProjectID, p.PhaseID, p.PartID, p.RegDate, p.PlannedTime ),"
           // P of each membership that has any; a P of 0 gives no row.
           " s AS ( SELECT m.ProjectID, m.PhaseID, m.PartID, m.StartDate, m.EndDate, SUM( d.PlannedTime ) AS pt"
           " FROM m JOIN d ON d.ProjectID = m.ProjectID AND d.PhaseID = m.PhaseID AND d.PartID = m.PartID"
           " AND d.RegDate >= m.StartDate AND d.RegDate <= m.EndDate"
           " GROUP BY m.ProjectID, m.PhaseID, m.PartID, m.StartDate, m.EndDate HAVING SUM( d.PlannedTime ) <> 0 ),"
           // W: the working minutes within the membership's dates.
           " t AS ( SELECT s.*, COALESCE( ( SELECT SUM( c.WorkingTime ) FROM QZ_UserCalendar c WHERE c.UserName = "
        << text(userName)
        << " AND c.RegDate >= s.StartDate AND c.RegDate <= s.EndDate ), 0 ) AS wt FROM s ),"
           " a AS ( SELECT t.ProjectID, t.PhaseID, t.PartID, c.RegDate AS day,"
           " CAST( c.WorkingTime AS bigint ) * t.pt / t.wt AS share FROM t JOIN QZ_UserCalendar c ON c.UserName = "
        << text(userName)
        << " AND c.RegDate >= t.StartDate AND c.RegDate <= t.EndDate WHERE t.wt > 0"
           " UNION ALL SELECT t.ProjectID, t.PhaseID, t.PartID, t.StartDate + g.n,"
           " t.pt / ( t.EndDate - t.StartDate + 1 ) FROM t CROSS JOIN LATERAL"
           " generate_series( 0, t.EndDate - t.StartDate ) AS g ( n ) WHERE t.wt <= 0 ),"
           " z AS ( SELECT a.*, ROW_NUMBER() OVER ( PARTITION BY a.ProjectID, a.PhaseID, a.PartID ORDER BY a.day ) AS k,"
           " SUM( a.share ) OVER ( PARTITION BY a.ProjectID, a.PhaseID, a.PartID ) AS given FROM a WHERE a.share <> 0 ),"
           " r AS ( SELECT z.ProjectID, z.PhaseID, z.PartID, z.day, CASE WHEN z.k = 1 THEN z.share + t.pt - z.given"
           " ELSE z.share END AS minutes FROM z JOIN t ON t.ProjectID = z.ProjectID AND t.PhaseID = z.PhaseID"
           " AND t.PartID = z.PartID UNION ALL SELECT t.ProjectID, t.PhaseID, t.PartID, t.StartDate, t.pt FROM t"
           " WHERE NOT EXISTS ( SELECT 1 FROM z WHERE z.ProjectID = t.ProjectID AND z.PhaseID = t.PhaseID"
           " AND z.PartID = t.PartID ) ),"
           " u AS ( UPDATE QZ_Users SET PlanSavedTime = " << num(now) << " WHERE UserName = " << text(userName)
        << " AND EXISTS ( SELECT 1 FROM m ) )"
           " INSERT INTO QZ_PlannedTime ( RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime )"
           " SELECT r.day, " << text(userName) << ", r.ProjectID, r.PhaseID, r.PartID, r.minutes FROM r"
           " WHERE r.minutes <> 0";
    return sql;
}

int replanSteps(const IsoDate& from, const IsoDate& to, std::string_view userName)
{
    if (sqlDialect(dbmsName) == SqlDialect::PostgreSQL) return runChange(replanStatement(from, to, userName)) == -1 ? 2 : 0;
    std::vector<Membership> memberships;
    if (!readRowsInto(memberships, membershipStatement(from, to, userName), kMembershipColumns)) return 1;

    if (!memberships.empty()) {
        std::int64_t first = dayOf(memberships.front().StartDate);
        std::int64_t last = dayOf(memberships.front().EndDate);
        for (const Membership& m : memberships) {
            first = std::min(first, dayOf(m.StartDate));
            last = std::max(last, dayOf(m.EndDate));
        }
        const std::optional<IsoDate> firstDate = parseIsoDate(formatIsoDate(first * kSecondsPerDay));
        const std::optional<IsoDate> lastDate = parseIsoDate(formatIsoDate(last * kSecondsPerDay));
        if (!firstDate || !lastDate) return 1;

        SqlBuilder workingSql;
        workingSql << "SELECT RegDate, WorkingTime FROM QZ_UserCalendar WHERE UserName = " << text(userName)
                   << " AND RegDate >= " << date(*firstDate) << " AND RegDate <= " << date(*lastDate);
        std::vector<WorkingDay> working;
        if (!readRowsInto(working, workingSql, kWorkingColumns)) return 1;
        std::map<std::int64_t, int> minutes;
        for (const WorkingDay& w : working) minutes[dayOf(w.RegDate)] += w.WorkingTime;

        // P of each membership: his planned minutes on the part within its own dates.
        SqlBuilder plannedSql;
        plannedSql << "SELECT p.ProjectID, p.PhaseID, p.PartID, SUM(p.PlannedTime)"
                      " FROM QZ_PlannedTime p, QZ_Project_Phase_Part_Members m"
                      " WHERE m.UserName = " << text(userName)
                   << " AND p.UserName = m.UserName AND p.ProjectID = m.ProjectID AND p.PhaseID = m.PhaseID"
                      " AND p.PartID = m.PartID AND p.RegDate >= m.StartDate AND p.RegDate <= m.EndDate"
                      " GROUP BY p.ProjectID, p.PhaseID, p.PartID";
        std::vector<PlannedSum> sums;
        if (!readRowsInto(sums, plannedSql, kPlannedSumColumns)) return 1;
        std::map<std::tuple<int, int, int>, std::int64_t> plannedOf;
        for (const PlannedSum& s : sums) plannedOf[{s.ProjectID, s.PhaseID, s.PartID}] = s.Minutes;

        SqlBuilder remove;
        remove << "DELETE FROM QZ_PlannedTime WHERE UserName = " << text(userName) << " AND (";
        SqlBuilder insert;
        insert << "INSERT INTO QZ_PlannedTime( RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime ) VALUES ";
        bool anyRow = false;
        bool firstMembership = true;
        for (const Membership& m : memberships) {
            if (!firstMembership) remove << " OR ";
            firstMembership = false;
            remove << "( ProjectID = " << num(m.ProjectID) << " AND PhaseID = " << num(m.PhaseID)
                   << " AND PartID = " << num(m.PartID) << " )";
            const auto found = plannedOf.find({m.ProjectID, m.PhaseID, m.PartID});
            const std::int64_t planned = found == plannedOf.end() ? 0 : found->second;
            for (const PlanDay& row : spreadPlannedTime(dayOf(m.StartDate), dayOf(m.EndDate), minutes, planned)) {
                const std::optional<IsoDate> day = parseIsoDate(formatIsoDate(row.day * kSecondsPerDay));
                if (!day) return 2;
                if (anyRow) insert << ", ";
                anyRow = true;
                insert << "( " << date(*day) << ", " << text(userName) << ", " << num(m.ProjectID) << ", "
                       << num(m.PhaseID) << ", " << num(m.PartID) << ", " << num(row.minutes) << " )";
            }
        }
        remove << " )";
        if (runChange(remove) == -1) return 1;
        if (anyRow && runChange(insert) == -1) return 2;
        markPlanSaved(userName);
    }
    return 0;
}

} // namespace

int replanPlannedTime(std::string_view fromDate, std::string_view toDate, std::string_view userName)
{
    const std::optional<IsoDate> from = parseIsoDate(fromDate);
    const std::optional<IsoDate> to = parseIsoDate(toDate);
    if (!from || !to) return 1;
    return inTransaction<int>(0, 1, [&] { return replanSteps(*from, *to, userName); });
}
