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

struct WorkingRow {
    std::string UserName;
    SQL_TIMESTAMP_STRUCT RegDate{};
    int minutes = 0;
};
constexpr Column<WorkingRow> kWorkingColumns[] = {
    {&WorkingRow::UserName, kUserNameWidth}, {&WorkingRow::RegDate}, {&WorkingRow::minutes}};

struct PlaceRow {
    std::string UserName;
    int ProjectID = 0;
    SQL_TIMESTAMP_STRUCT RegDate{};
    int planned = 0;
    int registered = 0;
    int debitable = 0;
};
constexpr Column<PlaceRow> kPlaceColumns[] = {{&PlaceRow::UserName, kUserNameWidth}, {&PlaceRow::ProjectID},
                                              {&PlaceRow::RegDate},                 {&PlaceRow::planned},
                                              {&PlaceRow::registered},              {&PlaceRow::debitable}};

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

    // A side left out is one user named "" or one project 0 that holds the sums of all.
    auto selectSides = [&](SqlBuilder& sql) {
        sql << "SELECT ";
        if (detail.users) sql << "a.UserName, ";
        else sql << "'', ";
        if (detail.projects) sql << "a.ProjectID, ";
        else sql << "0, ";
    };
    auto groupSides = [&](SqlBuilder& sql) {
        sql << " GROUP BY ";
        if (detail.users) sql << "a.UserName, ";
        if (detail.projects) sql << "a.ProjectID, ";
        sql << "a.RegDate";
    };
    SqlBuilder working;
    working << "SELECT ";
    if (detail.users) working << "a.UserName";
    else working << "''";
    working << ", a.RegDate, SUM(a.WorkingTime) FROM QZ_UserCalendar a" << where << " GROUP BY ";
    if (detail.users) working << "a.UserName, ";
    working << "a.RegDate";
    for (WorkingRow& w : readRows(working, kWorkingColumns))
        time_[w.UserName].working.emplace_back(timestampToLocalSeconds(w.RegDate), w.minutes);

    // Debitable time is registered time of a debitable time type; a registration whose time
    // type is missing is registered time only, as the inner join of timePerday has it.
    SqlBuilder places;
    selectSides(places);
    places << "a.RegDate, SUM(a.PlannedTime), 0, 0 FROM QZ_PlannedTime a" << where;
    groupSides(places);
    places << " UNION ALL ";
    selectSides(places);
    places << "a.RegDate, 0, SUM(a.RegTime), SUM(CASE WHEN b.IsDebitable = 1 THEN a.RegTime ELSE 0 END)"
              " FROM TIME_TimeTable a LEFT JOIN QZ_TimeTypes b ON a.TimeTypeID = b.TimeTypeID"
           << where;
    groupSides(places);
    forEachRow(places, kPlaceColumns, [&](const PlaceRow& p) {
        time_[p.UserName].byProject[p.ProjectID].push_back(
            PlaceDay{timestampToLocalSeconds(p.RegDate), p.planned, p.registered, p.debitable});
    });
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
