#include "time/periodtime.h"

#include "dialect.h"
#include "request/login.h"
#include "records/statements.h"
#include "time/timefmt.h"

#include <algorithm>
#include <array>
#include <charconv>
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

// A place's sums of one day, as the statements read them: the user ("" when users are not
// told apart), the project (0 when projects are not) and the minutes of working, planned,
// registered and debitable time (0 where the statement reads none of them).
struct PlaceDayRow {
    std::string UserName;
    int ProjectID = 0;
    SQL_TIMESTAMP_STRUCT RegDate{};
    int working = 0;
    int planned = 0;
    int registered = 0;
    int debitable = 0;
};
constexpr Column<PlaceDayRow> kPlaceDayColumns[] = {
    {&PlaceDayRow::UserName, kUserNameWidth}, {&PlaceDayRow::ProjectID}, {&PlaceDayRow::RegDate},
    {&PlaceDayRow::working},                  {&PlaceDayRow::planned},   {&PlaceDayRow::registered},
    {&PlaceDayRow::debitable}};

// On PostgreSQL a place's days come packed into one text, "<day> <working> <planned>
// <registered> <debitable>" per day with the day counted from the period's first, a block of
// at most kDaysPerBlock days in a row: the driver's cost is per row received, and a place has
// a month's report's 42 days in one row.
constexpr int kDaysPerBlock = 64;
// A day number of at most 11 characters and four sums (bigint) of at most 20, each after a blank.
constexpr std::size_t kPackedDayWidth = 11 + 4 * 21;
constexpr std::size_t kDayBlockWidth = kDaysPerBlock * (kPackedDayWidth + 1) + 1;

struct DayBlockRow {
    std::string UserName;
    int ProjectID = 0;
    std::string days;
};
constexpr Column<DayBlockRow> kDayBlockColumns[] = {
    {&DayBlockRow::UserName, kUserNameWidth}, {&DayBlockRow::ProjectID}, {&DayBlockRow::days, kDayBlockWidth}};

// Sums wrap like the 32-bit slots they end in.
int add(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The next number of a block and the blank after it; false at the end or on anything else.
bool nextNumber(std::string_view& text, std::int64_t& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (!text.empty()) text.remove_prefix(1);
    return true;
}

// A sum wraps to 32 bits, as the driver hands a bigint to an int.
int wrapped(std::int64_t value) { return static_cast<int>(static_cast<std::uint32_t>(value)); }

bool isSingleUser(std::string_view name) { return !name.empty() && name != "X"; }

} // namespace

void PeriodTime::load(std::string_view fromDate, std::string_view toDate, std::string_view onlyUser,
                      PeriodDetail detail)
{
    // The attributes and the period's time in one request where the database takes several.
    ReadBatch batch;
    addReads(batch, fromDate, toDate, onlyUser, detail);
    batch.run();
}

void PeriodTime::addReads(ReadBatch& batch, std::string_view fromDate, std::string_view toDate,
                          std::string_view onlyUser, PeriodDetail detail)
{
    if (!onlyUser.empty()) detail.users = true;
    if (detail.users && detail.userAttributes)
        batch.add(SqlBuilder("SELECT UserName, UserGroupID, ResultUnit FROM QZ_Users"), kUserColumns,
                  [this](UserRow& u) { users_[u.UserName] = UserInfo{u.UserGroupID, std::move(u.ResultUnit)}; });
    if (detail.projects && detail.projectAttributes)
        batch.add(SqlBuilder("SELECT ProjectID, ProjectGroup, ProjectType, CustomerID, ResultUnit FROM QZ_Project"),
                  kProjectColumns, [this](ProjectRow& p) {
                      projects_[p.ProjectID] =
                          ProjectAttributes{p.ProjectGroup, p.ProjectType, p.CustomerID, std::move(p.ResultUnit)};
                  });

    const std::optional<SqlPiece> from = sqlDate(dbmsName, fromDate);
    const std::optional<SqlPiece> to = sqlDate(dbmsName, toDate);
    if (!from || !to) return;
    SqlBuilder where;
    where << " WHERE a.RegDate >= " << *from << " AND a.RegDate <= " << *to;
    if (!onlyUser.empty()) where << " AND a.UserName = " << text(onlyUser);

    // Packed where the database subtracts dates to a whole number and joins texts in groups.
    const std::optional<std::int64_t> firstDay = dateToLocalSeconds(fromDate);
    const bool packed = firstDay && sqlDialect(dbmsName) == SqlDialect::PostgreSQL;

    const bool workingAsked = (detail.measures & kDayWorking) != 0;
    const bool plannedAsked = (detail.measures & kDayPlanned) != 0;
    const bool registeredAsked = (detail.measures & kDayRegistered) != 0;
    const bool debitableAsked = (detail.measures & kDayDebitable) != 0;
    const bool placesAsked = plannedAsked || registeredAsked || debitableAsked;

    // The period's rows of the tables as one list x of UserName, ProjectID, RegDate and the
    // minutes w, p, r and d, of the tables whose measures are asked for. Debitable time is
    // registered time of a debitable time type; a registration whose time type is missing is
    // registered time only, as the inner join of timePerday has it. Asked for alone,
    // debitable time reads only the registrations of debitable types (a day of other
    // registrations only is then no day of the list, as in timePerday).
    auto source = [&](SqlBuilder& sql, bool working, bool places) {
        sql << " FROM (";
        bool first = true;
        auto branch = [&]() -> SqlBuilder& {
            if (!first) sql << " UNION ALL ";
            first = false;
            return sql;
        };
        if (working)
            branch() << "SELECT a.UserName, 0 AS ProjectID, a.RegDate, a.WorkingTime AS w, 0 AS p, 0 AS r, 0 AS d"
                        " FROM QZ_UserCalendar a"
                     << where;
        if (places && plannedAsked)
            branch() << "SELECT a.UserName, a.ProjectID, a.RegDate, 0 AS w, a.PlannedTime AS p, 0 AS r, 0 AS d"
                        " FROM QZ_PlannedTime a"
                     << where;
        if (places && registeredAsked && debitableAsked)
            branch() << "SELECT a.UserName, a.ProjectID, a.RegDate, 0 AS w, 0 AS p, a.RegTime AS r, CASE WHEN"
                        " b.IsDebitable = 1 THEN a.RegTime ELSE 0 END AS d FROM TIME_TimeTable a LEFT JOIN"
                        " QZ_TimeTypes b ON a.TimeTypeID = b.TimeTypeID"
                     << where;
        else if (places && registeredAsked)
            branch() << "SELECT a.UserName, a.ProjectID, a.RegDate, 0 AS w, 0 AS p, a.RegTime AS r, 0 AS d"
                        " FROM TIME_TimeTable a"
                     << where;
        else if (places && debitableAsked)
            branch() << "SELECT a.UserName, a.ProjectID, a.RegDate, 0 AS w, 0 AS p, 0 AS r, a.RegTime AS d"
                        " FROM TIME_TimeTable a, QZ_TimeTypes b"
                     << where << " AND a.TimeTypeID = b.TimeTypeID AND b.IsDebitable = 1";
        sql << ") x";
    };
    // A place's day as read: kept in the user's lists (working time, the project's days).
    auto keep = [this](bool working, bool places, const std::string& user, int project, std::int64_t day,
                       int minutes, const PlaceDay& sums) {
        UserTime& t = time_[user];
        if (working) t.working.emplace_back(day, minutes);
        if (places) t.byProject[project].push_back(sums);
    };
    // Each place's days, summed by the database: a place is a user (when users are told
    // apart) and a project (when projects are); a side left out is one user "" or one
    // project 0 that holds the sums of all. The rows of the tables are summed together, so
    // that a day of a place is one day of its block (or one row).
    auto placeDays = [&](bool working, bool places, bool byProject) {
        SqlBuilder place;
        place << (detail.users ? SqlLiteral("x.UserName") : SqlLiteral("''")) << " AS u, "
              << (byProject ? SqlLiteral("x.ProjectID") : SqlLiteral("0")) << " AS pr, ";
        // The calendar alone has one row per user and day: told apart by user, its days are
        // read as they are, without a table of groups (packed only: elsewhere the statement
        // stays as it was).
        const bool calendarRows = packed && working && !places && detail.users;
        const SqlLiteral w =
            !working ? SqlLiteral("0") : calendarRows ? SqlLiteral("x.w") : SqlLiteral("SUM(x.w)");
        // The place's sums of the measures asked for, a zero for the others.
        SqlBuilder sums;
        sums << (places && plannedAsked ? SqlLiteral("SUM(x.p)") : SqlLiteral("0")) << ", "
             << (places && registeredAsked ? SqlLiteral("SUM(x.r)") : SqlLiteral("0")) << ", "
             << (places && debitableAsked ? SqlLiteral("SUM(x.d)") : SqlLiteral("0"));
        SqlBuilder group;
        group << " GROUP BY ";
        if (detail.users) group << "x.UserName, ";
        if (byProject) group << "x.ProjectID, ";
        group << "x.RegDate";
        SqlBuilder sql;
        if (packed) {
            // The projects' registrations alone are grouped date first and in that order, so
            // that they are summed as the index on the date and project gives them, without a
            // table of all the period's projects and days in memory.
            const bool projectDays =
                byProject && !detail.users && !working && !plannedAsked && (registeredAsked || debitableAsked);
            if (projectDays) group = SqlBuilder(" GROUP BY x.RegDate, x.ProjectID ORDER BY x.RegDate, x.ProjectID");
            else if (calendarRows) group = SqlBuilder();
            SqlBuilder day;
            day << "(x.RegDate - CAST(" << *from << " AS date))";
            sql << "SELECT y.u, y.pr, STRING_AGG(y.t, ' ') FROM (SELECT " << place << day << " AS n, CONCAT_WS(' ', "
                << day << ", " << w << ", " << sums << ") AS t";
            source(sql, working, places);
            sql << group << ") y GROUP BY y.u, y.pr, y.n / " << num(kDaysPerBlock);
            const std::int64_t first = *firstDay;
            batch.add(sql, kDayBlockColumns, [this, keep, working, places, first](const DayBlockRow& row) {
                // A block's days are counted first (five numbers each) and the place's lists
                // take exactly that many more: grown one day at a time they would leave a
                // company's month of places with a quarter of their room unused.
                const std::size_t count =
                    (static_cast<std::size_t>(std::count(row.days.begin(), row.days.end(), ' ')) + 1) / 5;
                UserTime& t = time_[row.UserName];
                if (working) t.working.reserve(t.working.size() + count);
                if (places) {
                    std::vector<PlaceDay>& place = t.byProject[row.ProjectID];
                    place.reserve(place.size() + count);
                }
                std::string_view text = row.days;
                std::array<std::int64_t, 5> n{};
                while (nextNumber(text, n[0]) && nextNumber(text, n[1]) && nextNumber(text, n[2]) &&
                       nextNumber(text, n[3]) && nextNumber(text, n[4])) {
                    const std::int64_t day = first + n[0] * kSecondsPerDay;
                    keep(working, places, row.UserName, row.ProjectID, day, wrapped(n[1]),
                         PlaceDay{day, wrapped(n[2]), wrapped(n[3]), wrapped(n[4])});
                }
            });
        } else {
            sql << "SELECT " << place << "x.RegDate, " << w << ", " << sums;
            source(sql, working, places);
            sql << group;
            batch.add(sql, kPlaceDayColumns, [keep, working, places](const PlaceDayRow& row) {
                const std::int64_t day = timestampToLocalSeconds(row.RegDate);
                keep(working, places, row.UserName, row.ProjectID, day, row.working,
                     PlaceDay{day, row.planned, row.registered, row.debitable});
            });
        }
    };

    // Without projects a user's day is one place: its working time comes with its sums. A day
    // with a row in any of the tables then has both, a zero where there is none.
    if (workingAsked || placesAsked) {
        if (!detail.projects) {
            placeDays(workingAsked, placesAsked, false);
        } else {
            if (workingAsked) placeDays(true, false, false);
            if (placesAsked) placeDays(false, true, true);
        }
    }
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
