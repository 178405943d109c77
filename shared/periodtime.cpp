#include "periodtime.h"

#include "dialect.h"
#include "login.h"
#include "statements.h"
#include "timefmt.h"

#include <map>
#include <optional>

namespace {

constexpr std::size_t kUserNameWidth = 16;
constexpr std::size_t kResultUnitWidth = 9;

struct UserRow {
    std::string UserName;
    int UserGroupID = 0;
    std::string ResultUnit;
};
constexpr Column<UserRow> kUserColumns[] = {
    {&UserRow::UserName, kUserNameWidth}, {&UserRow::UserGroupID}, {&UserRow::ResultUnit, kResultUnitWidth}};

struct ProjectRow {
    int ProjectID = 0;
    int ProjectGroup = 0;
    int ProjectType = 0;
    int CustomerID = 0;
    std::string ResultUnit;
};
constexpr Column<ProjectRow> kProjectColumns[] = {{&ProjectRow::ProjectID},   {&ProjectRow::ProjectGroup},
                                                  {&ProjectRow::ProjectType}, {&ProjectRow::CustomerID},
                                                  {&ProjectRow::ResultUnit, kResultUnitWidth}};

// The date of a time row comes as a timestamp, or on PostgreSQL as the number of days from the
// period's first day, which costs the driver far less to hand over.
struct WorkingRow {
    std::string UserName;
    SQL_TIMESTAMP_STRUCT RegDate{};
    int day = 0;
    int minutes = 0;
};
constexpr Column<WorkingRow> kWorkingColumns[] = {
    {&WorkingRow::UserName, kUserNameWidth}, {&WorkingRow::RegDate}, {&WorkingRow::minutes}};
constexpr Column<WorkingRow> kWorkingDayColumns[] = {
    {&WorkingRow::UserName, kUserNameWidth}, {&WorkingRow::day}, {&WorkingRow::minutes}};

struct PlaceRow {
    std::string UserName;
    int ProjectID = 0;
    SQL_TIMESTAMP_STRUCT RegDate{};
    int day = 0;
    int planned = 0;
    int registered = 0;
    int debitable = 0;
};
constexpr Column<PlaceRow> kPlaceColumns[] = {{&PlaceRow::UserName, kUserNameWidth}, {&PlaceRow::ProjectID},
                                              {&PlaceRow::RegDate},                 {&PlaceRow::planned},
                                              {&PlaceRow::registered},              {&PlaceRow::debitable}};
constexpr Column<PlaceRow> kPlaceDayColumns[] = {{&PlaceRow::UserName, kUserNameWidth}, {&PlaceRow::ProjectID},
                                                 {&PlaceRow::day},                     {&PlaceRow::planned},
                                                 {&PlaceRow::registered},              {&PlaceRow::debitable}};
// Without users: the user is "" for all.
constexpr Column<PlaceRow> kProjectDayColumns[] = {{&PlaceRow::ProjectID},  {&PlaceRow::day},
                                                   {&PlaceRow::planned},    {&PlaceRow::registered},
                                                   {&PlaceRow::debitable}};

// A user's day with its working time, when the projects are not told apart.
struct UserDayRow {
    std::string UserName;
    SQL_TIMESTAMP_STRUCT RegDate{};
    int day = 0;
    int working = 0;
    int planned = 0;
    int registered = 0;
    int debitable = 0;
};
constexpr Column<UserDayRow> kUserDayColumns[] = {{&UserDayRow::UserName, kUserNameWidth}, {&UserDayRow::RegDate},
                                                  {&UserDayRow::working},                  {&UserDayRow::planned},
                                                  {&UserDayRow::registered},               {&UserDayRow::debitable}};
constexpr Column<UserDayRow> kUserDayDayColumns[] = {{&UserDayRow::UserName, kUserNameWidth}, {&UserDayRow::day},
                                                     {&UserDayRow::working},                  {&UserDayRow::planned},
                                                     {&UserDayRow::registered},               {&UserDayRow::debitable}};

// Sums wrap like the 32-bit slots they end in.
int add(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

bool isSingleUser(std::string_view name) { return !name.empty() && name != "X"; }

} // namespace

void PeriodTime::load(std::string_view fromDate, std::string_view toDate, std::string_view onlyUser,
                      PeriodDetail detail)
{
    if (!onlyUser.empty()) detail.users = true;
    if (detail.users)
        for (UserRow& u : readRows(SqlBuilder("SELECT UserName, UserGroupID, ResultUnit FROM QZ_Users"), kUserColumns))
            users_[u.UserName] = UserInfo{u.UserGroupID, std::move(u.ResultUnit)};
    if (detail.projects)
        for (ProjectRow& p : readRows(
                 SqlBuilder("SELECT ProjectID, ProjectGroup, ProjectType, CustomerID, ResultUnit FROM QZ_Project"),
                 kProjectColumns))
            projects_[p.ProjectID] =
                ProjectAttributes{p.ProjectGroup, p.ProjectType, p.CustomerID, std::move(p.ResultUnit)};

    const std::optional<SqlPiece> from = sqlDate(dbmsName, fromDate);
    const std::optional<SqlPiece> to = sqlDate(dbmsName, toDate);
    if (!from || !to) return;
    SqlBuilder where;
    where << " WHERE a.RegDate >= " << *from << " AND a.RegDate <= " << *to;
    if (!onlyUser.empty()) where << " AND a.UserName = " << text(onlyUser);

    // Days as numbers from the first day where the database subtracts dates to a whole number.
    const std::optional<std::int64_t> firstDay = dateToLocalSeconds(fromDate);
    const bool dayNumbers = firstDay && sqlDialect(dbmsName) == SqlDialect::PostgreSQL;
    auto selectDate = [&](SqlBuilder& sql, SqlLiteral column) {
        sql << column;
        if (dayNumbers) sql << " - CAST(" << *from << " AS date)";
    };
    auto seconds = [&](const auto& row) {
        return dayNumbers ? *firstDay + std::int64_t{row.day} * kSecondsPerDay : timestampToLocalSeconds(row.RegDate);
    };

    // A side left out is one user named "" or one project 0 that holds the sums of all.
    auto selectUser = [&](SqlBuilder& sql) {
        sql << "SELECT ";
        if (detail.users) sql << "x.UserName, ";
        else sql << "'', ";
    };
    // Debitable time is registered time of a debitable time type; a registration whose time
    // type is missing is registered time only, as the inner join of timePerday has it. The
    // rows of the tables are summed together, so that a day of a place comes as one row.
    // Without projects (withWorking) the working time joins them as a fourth sum.
    auto timeRows = [&](SqlBuilder& sql, bool withWorking) {
        sql << " FROM (";
        if (withWorking)
            sql << "SELECT a.UserName, a.RegDate, a.WorkingTime AS w, 0 AS p, 0 AS r, 0 AS d FROM QZ_UserCalendar a"
                << where << " UNION ALL SELECT a.UserName, a.RegDate, 0, a.PlannedTime, 0, 0";
        else
            sql << "SELECT a.UserName, a.ProjectID, a.RegDate, a.PlannedTime AS p, 0 AS r, 0 AS d";
        sql << " FROM QZ_PlannedTime a" << where << " UNION ALL SELECT a.UserName, ";
        if (withWorking) sql << "a.RegDate, 0, ";
        else sql << "a.ProjectID, a.RegDate, ";
        sql << "0, a.RegTime, CASE WHEN b.IsDebitable = 1 THEN a.RegTime ELSE 0 END"
               " FROM TIME_TimeTable a LEFT JOIN QZ_TimeTypes b ON a.TimeTypeID = b.TimeTypeID"
            << where << ") x GROUP BY ";
        if (detail.users) sql << "x.UserName, ";
        if (!withWorking) sql << "x.ProjectID, ";
        sql << "x.RegDate";
    };

    if (!detail.projects) {
        // Without projects a user's day is one place: its working time comes in the same row.
        // A day with a row in any of the tables then has both, a zero where there is none.
        SqlBuilder sql;
        selectUser(sql);
        selectDate(sql, "x.RegDate");
        sql << ", SUM(x.w), SUM(x.p), SUM(x.r), SUM(x.d)";
        timeRows(sql, true);
        auto use = [&](const UserDayRow& row) {
            const std::int64_t day = seconds(row);
            UserTime& t = time_[row.UserName];
            t.working.emplace_back(day, row.working);
            t.byProject[0].push_back(PlaceDay{day, row.planned, row.registered, row.debitable});
        };
        if (dayNumbers) forEachRow(sql, kUserDayDayColumns, use);
        else forEachRow(sql, kUserDayColumns, use);
        return;
    }

    SqlBuilder working;
    working << "SELECT ";
    if (detail.users) working << "a.UserName, ";
    else working << "'', ";
    selectDate(working, "a.RegDate");
    working << ", SUM(a.WorkingTime) FROM QZ_UserCalendar a" << where << " GROUP BY ";
    if (detail.users) working << "a.UserName, ";
    working << "a.RegDate";
    for (WorkingRow& w : dayNumbers ? readRows(working, kWorkingDayColumns) : readRows(working, kWorkingColumns))
        time_[w.UserName].working.emplace_back(seconds(w), w.minutes);

    SqlBuilder places;
    // With day numbers a left-out user is not sent at all.
    const bool projectsAlone = dayNumbers && !detail.users;
    if (projectsAlone) places << "SELECT ";
    else selectUser(places);
    places << "x.ProjectID, ";
    selectDate(places, "x.RegDate");
    places << ", SUM(x.p), SUM(x.r), SUM(x.d)";
    timeRows(places, false);
    auto use = [&](const PlaceRow& p) {
        time_[p.UserName].byProject[p.ProjectID].push_back(
            PlaceDay{seconds(p), p.planned, p.registered, p.debitable});
    };
    if (projectsAlone) forEachRow(places, kProjectDayColumns, use);
    else if (dayNumbers) forEachRow(places, kPlaceDayColumns, use);
    else forEachRow(places, kPlaceColumns, use);
}

bool PeriodTime::userSelected(const std::string& name, const DaySelection& filter) const
{
    if (filter.userGroupId < 0 && filter.userResultUnit.empty()) return true;
    const auto user = users_.find(name);
    if (user == users_.end()) return false;
    if (filter.userGroupId >= 0 && user->second.groupId != filter.userGroupId) return false;
    return filter.userResultUnit.empty() || user->second.resultUnit == filter.userResultUnit;
}

bool PeriodTime::projectSelected(int projectId, const DaySelection& filter) const
{
    if (filter.projectId > 0 && projectId != filter.projectId) return false;
    if (filter.projectGroup <= 0 && filter.projectType <= 0 && filter.customerId <= 0 &&
        filter.projectResultUnit.empty())
        return true;
    // The project's attributes decide: a registration on a missing project has none.
    const auto project = projects_.find(projectId);
    if (project == projects_.end()) return false;
    const ProjectAttributes& p = project->second;
    return (filter.projectGroup <= 0 || p.group == filter.projectGroup) &&
           (filter.projectType <= 0 || p.type == filter.projectType) &&
           (filter.customerId <= 0 || p.customerId == filter.customerId) &&
           (filter.projectResultUnit.empty() || p.resultUnit == filter.projectResultUnit);
}

const std::vector<std::pair<std::int64_t, int>>& PeriodTime::workingFor(const DaySelection& filter) const
{
    if (workingKept_ && workingUser_ == filter.userName && workingGroup_ == filter.userGroupId &&
        workingUnit_ == filter.userResultUnit)
        return working_;
    std::map<std::int64_t, int> days;
    auto addUser = [&](const UserTime& t) {
        for (const auto& [day, minutes] : t.working) days[day] = add(days[day], minutes);
    };
    if (isSingleUser(filter.userName)) {
        // One user: the group and result unit filters do not apply.
        const auto t = time_.find(filter.userName);
        if (t != time_.end()) addUser(t->second);
    } else {
        for (const auto& [name, t] : time_)
            if (userSelected(name, filter)) addUser(t);
    }
    working_.assign(days.begin(), days.end());
    workingUser_ = filter.userName;
    workingGroup_ = filter.userGroupId;
    workingUnit_ = filter.userResultUnit;
    workingKept_ = true;
    return working_;
}

DayTotalsList PeriodTime::daysFor(const DaySelection& filter) const
{
    std::map<std::int64_t, DayTotals> days;
    // Working time belongs to users: project filters do not narrow it.
    for (const auto& [day, minutes] : workingFor(filter)) days[day].slots[kSlotWorking] = minutes;
    auto addUser = [&](const UserTime& t) {
        auto addPlace = [&](const std::vector<PlaceDay>& place) {
            for (const PlaceDay& p : place) {
                DayTotals& d = days[p.day];
                d.slots[kSlotPlanned] = add(d.slots[kSlotPlanned], p.planned);
                d.slots[kSlotRegistered] = add(d.slots[kSlotRegistered], p.registered);
                d.slots[kSlotDebitable] = add(d.slots[kSlotDebitable], p.debitable);
            }
        };
        if (filter.projectId > 0) {
            const auto place = t.byProject.find(filter.projectId);
            if (place != t.byProject.end() && projectSelected(place->first, filter)) addPlace(place->second);
            return;
        }
        for (const auto& [projectId, place] : t.byProject)
            if (projectSelected(projectId, filter)) addPlace(place);
    };
    if (isSingleUser(filter.userName)) {
        const auto t = time_.find(filter.userName);
        if (t != time_.end()) addUser(t->second);
    } else {
        for (const auto& [name, t] : time_)
            if (userSelected(name, filter)) addUser(t);
    }
    DayTotalsList list;
    list.reserve(days.size());
    for (auto& [day, totals] : days) {
        timeToTm(totals.date, day);
        completeDayTotals(totals);
        list.push_back(totals);
    }
    return list;
}
