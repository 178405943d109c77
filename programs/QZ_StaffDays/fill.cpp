// QZ_StaffDays: the shown month filled from each user's own default week. A fill that stops
// leaves every user either his old month or his new one: all users in one step, or, when
// that step fails, each user in a step of his own.
#include "staffdays.h"
#include "dialect.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct FillUser {
    std::string UserName;
    int UserGroupID = 0;
};
constexpr Column<FillUser> kFillUserColumns[] = {{&FillUser::UserName, kUserNameWidth}, {&FillUser::UserGroupID}};

struct OwnWeek {
    std::string UserName;
    int days[7] = {};
};
template <int N>
int& ownDay(OwnWeek& row) { return row.days[N]; }
constexpr Column<OwnWeek> kOwnWeekColumns[] = {
    {&OwnWeek::UserName, kUserNameWidth}, {&ownDay<0>}, {&ownDay<1>}, {&ownDay<2>},
    {&ownDay<3>}, {&ownDay<4>}, {&ownDay<5>}, {&ownDay<6>},
};

std::int64_t dayOf(const std::tm& tm) { return tmToLocalSeconds(tm) / kSecondsPerDay; }

// A line of progress; flushed when `flush` is set (a run of lines is flushed once, at its end).
void progress(PageOutput& out, const char* call, const std::string& value, bool flush = true)
{
    printFormat(out, "<script>%s('%s')</script>\n", call, escapeScriptString(value).c_str());
    if (flush) std::fflush(stdout);
}

bool appliesTo(const UserHoliday& h, const FillUser& user)
{
    return h.UserGroupID < 0 || h.UserName == user.UserName ||
           (h.UserName == kGroupUserName && h.UserGroupID == user.UserGroupID);
}

// A day of the month as every user's fill needs it, worked out once.
struct FillDay {
    std::int64_t day = 0;
    IsoDate date;
    int weekday = 0;  // 0 Sunday
    bool halfHoliday = false;
};

struct MonthFill {
    IsoDate first;
    IsoDate last;
    std::int64_t firstDay = 0;
    std::int64_t lastDay = 0;
    std::map<std::int64_t, bool> holidays;  // day -> half holiday
    std::vector<UserHoliday> userHolidays;
    std::vector<std::pair<std::int64_t, std::int64_t>> userHolidayDays;  // first and last day of each
    std::vector<FillDay> days;  // the days that are not whole public holidays
    std::map<std::string, OwnWeek> weeks;
};

// False when a day could not be written as a date.
bool prepareDays(MonthFill& m)
{
    for (const UserHoliday& h : m.userHolidays) m.userHolidayDays.emplace_back(dayOf(h.DateFrom), dayOf(h.DateTo));
    for (std::int64_t day = m.firstDay; day <= m.lastDay; ++day) {
        const auto holiday = m.holidays.find(day);
        if (holiday != m.holidays.end() && !holiday->second) continue;
        std::tm tm{};
        timeToTm(tm, day * kSecondsPerDay);
        const std::optional<IsoDate> d = parseIsoDate(formatIsoDate(day * kSecondsPerDay));
        if (!d) return false;
        m.days.push_back(FillDay{day, *d, tm.tm_wday, holiday != m.holidays.end()});
    }
    return true;
}

// A day of a user's new month.
struct NewDay {
    IsoDate date;
    const std::string* user = nullptr;
    int minutes = 0;
};

// The user's new month; nothing when he has no working day.
void appendUserDays(const MonthFill& m, const FillUser& user, std::vector<NewDay>& rows)
{
    const auto own = m.weeks.find(user.UserName);
    if (own == m.weeks.end()) return;
    for (const FillDay& d : m.days) {
        bool covered = false;
        for (std::size_t i = 0; i < m.userHolidays.size() && !covered; ++i)
            covered = appliesTo(m.userHolidays[i], user) && m.userHolidayDays[i].first <= d.day &&
                      d.day <= m.userHolidayDays[i].second;
        if (covered) continue;
        int minutes = own->second.days[d.weekday];
        if (d.halfHoliday) minutes /= 2;
        if (minutes == 0) continue;
        rows.push_back(NewDay{d.date, &user.UserName, minutes});
    }
}

// The INSERT of the days as the program worked them out; an empty builder when there is none.
SqlBuilder insertDays(const std::vector<NewDay>& rows)
{
    SqlBuilder insert;
    if (rows.empty()) return insert;
    insert << "INSERT INTO QZ_UserCalendar ( RegDate, UserName, WorkingTime ) VALUES ";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) insert << ", ";
        insert << "( " << date(rows[i].date) << ", " << text(*rows[i].user) << ", " << num(rows[i].minutes) << " )";
    }
    return insert;
}

// Where the database makes the month itself (PostgreSQL): the users' days in one INSERT ...
// SELECT, by the rules of appendUserDays: every day of the month for each listed user with a
// default week of his own, his minutes of the day's weekday, none on a whole public holiday
// or on a day of a holiday of the company, of his group or of his own, half (rounded down)
// on a half holiday, no row for 0 minutes. A day with several public holidays is a whole
// one unless all of them are half. A user with several weeks has the one of the lowest
// group. The holidays, the users' holidays and their weeks are then not read by the program.
bool databaseFills() { return sqlDialect(dbmsName) == SqlDialect::PostgreSQL; }

SqlBuilder fillStatement(const MonthFill& m, const std::vector<const FillUser*>& users)
{
    SqlBuilder sql;
    if (users.empty()) return sql;
    std::tm first{};
    timeToTm(first, m.firstDay * kSecondsPerDay);
    SqlBuilder week;
    week << "( ARRAY[ t.Sunday, t.Monday, t.Tuesday, t.Wednesday, t.Thursday, t.Friday, t.Saturday ] )[ s.wd ]";
    sql << "INSERT INTO QZ_UserCalendar ( RegDate, UserName, WorkingTime ) SELECT x.d, x.UserName, x.w FROM ("
           " SELECT s.d, u.UserName, CASE WHEN h.half THEN " << week << " / 2 ELSE " << week << " END AS w"
           " FROM QZ_Users u JOIN QZ_DefaultTimes t ON t.UserName = u.UserName AND t.UserName <> 'X'"
           " AND NOT EXISTS ( SELECT 1 FROM QZ_DefaultTimes o WHERE o.UserName = t.UserName"
           " AND o.UserGroupID < t.UserGroupID )"
           " CROSS JOIN ( SELECT CAST( " << date(m.first) << " AS date ) + n AS d, ( n + " << num(first.tm_wday)
        << " ) % 7 + 1 AS wd FROM generate_series( 0, " << num(m.lastDay - m.firstDay) << " ) AS n ) s"
           " LEFT JOIN ( SELECT HolidayDate, BOOL_AND( IsHalfHoliday = 1 ) AS half FROM QZ_Holidays"
           " WHERE HolidayDate >= " << date(m.first) << " AND HolidayDate <= " << date(m.last)
        << " GROUP BY HolidayDate ) h ON h.HolidayDate = s.d"
           " WHERE ( h.half IS NULL OR h.half ) AND u.UserName IN ( ";
    for (std::size_t i = 0; i < users.size(); ++i) {
        if (i > 0) sql << ", ";
        sql << text(users[i]->UserName);
    }
    sql << " ) AND NOT EXISTS ( SELECT 1 FROM QZ_UserHolidays v WHERE v.DateTo >= " << date(m.first)
        << " AND v.DateFrom <= " << date(m.last) << " AND v.DateFrom <= s.d AND v.DateTo >= s.d"
           " AND ( v.UserGroupID < 0 OR v.UserName = u.UserName OR ( v.UserName = 'X'"
           " AND v.UserGroupID = u.UserGroupID ) ) ) ) x WHERE x.w <> 0";
    return sql;
}

// The INSERT of the users' new month.
SqlBuilder insertMonth(const MonthFill& m, const std::vector<FillUser>& users, std::size_t only = SIZE_MAX)
{
    if (databaseFills()) {
        std::vector<const FillUser*> listed;
        for (std::size_t i = 0; i < users.size(); ++i)
            if (only == SIZE_MAX || i == only) listed.push_back(&users[i]);
        return fillStatement(m, listed);
    }
    std::vector<NewDay> rows;
    for (std::size_t i = 0; i < users.size(); ++i)
        if (only == SIZE_MAX || i == only) appendUserDays(m, users[i], rows);
    return insertDays(rows);
}

// The users whose month rows a fill of everyone's month clears although no filled user gets
// them back: those of the company or the group who are not active.
void appendOthers(SqlBuilder& sql)
{
    if (page.UserGroupID >= 0)
        sql << "UserName IN ( SELECT UserName FROM QZ_Users WHERE UserGroupID = " << num(page.UserGroupID)
            << " AND Active_Status <> 1 )";
    else
        sql << "UserName NOT IN ( SELECT UserName FROM QZ_Users WHERE Active_Status = 1 )";
}

// The statements are built before the month's lock is taken: other fills wait while it is held.
int fillUser(const MonthFill& m, const std::vector<FillUser>& users, std::size_t which)
{
    SqlBuilder remove;
    remove << "DELETE FROM QZ_UserCalendar WHERE RegDate >= " << date(m.first) << " AND RegDate <= " << date(m.last)
           << " AND UserName = " << text(users[which].UserName);
    const SqlBuilder insert = insertMonth(m, users, which);
    if (!lockCalendarMonths(m.first, m.last)) return 3;
    if (runChange(remove) == -1) return 3;
    if (!insert.empty() && runChange(insert) == -1) return 4;
    return 0;
}

int clearOthers(const MonthFill& m)
{
    if (!isGroupLevel()) return 0;
    SqlBuilder rest;
    rest << "DELETE FROM QZ_UserCalendar WHERE RegDate >= " << date(m.first) << " AND RegDate <= " << date(m.last)
         << " AND ";
    appendOthers(rest);
    return runChange(rest) == -1 ? 3 : 0;
}

// Every user's month in one delete and one insert: a company's fill is then a few statements
// and one commit instead of two statements and a commit per user. The delete also clears the
// others' rows; none of them is a filled user, so nothing it clears comes back.
int fillAllUsers(const MonthFill& m, const std::vector<FillUser>& users)
{
    if (users.empty()) return clearOthers(m);
    SqlBuilder remove;
    remove << "DELETE FROM QZ_UserCalendar WHERE RegDate >= " << date(m.first) << " AND RegDate <= " << date(m.last)
           << " AND ( UserName IN ( ";
    for (std::size_t i = 0; i < users.size(); ++i) {
        if (i > 0) remove << ", ";
        remove << text(users[i].UserName);
    }
    remove << " )";
    if (isGroupLevel()) {
        remove << " OR ";
        appendOthers(remove);
    }
    remove << " )";
    const SqlBuilder insert = insertMonth(m, users);
    if (!lockCalendarMonths(m.first, m.last)) return 3;
    if (runChange(remove) == -1) return 3;
    if (!insert.empty() && runChange(insert) == -1) return 4;
    return 0;
}

// What the program needs to work out the users' days itself: the public holidays, the
// holidays of the users, their groups and the company, and the users' default weeks.
int readMonthRules(MonthFill& m)
{
    for (const Holiday& h : getHolidays(userLanguageColumn(), page.monthFirst, page.monthLast))
        m.holidays[dayOf(h.HolidayDate)] = h.IsHalfHoliday == 1;

    SqlBuilder holidaysSql;
    holidaysSql << "SELECT UserHolidayID, UserGroupID, UserName, DateFrom, DateTo FROM QZ_UserHolidays"
                   " WHERE DateTo >= " << date(m.first) << " AND DateFrom <= " << date(m.last);
    constexpr Column<UserHoliday> kHolidayColumns[] = {
        {&UserHoliday::UserHolidayID}, {&UserHoliday::UserGroupID}, {&UserHoliday::UserName, kUserNameWidth},
        {&UserHoliday::DateFrom}, {&UserHoliday::DateTo},
    };
    if (!readRowsInto(m.userHolidays, holidaysSql, kHolidayColumns)) return 2;

    SqlBuilder weeksSql;
    weeksSql << "SELECT UserName, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday"
                " FROM QZ_DefaultTimes WHERE UserName <> 'X'";
    if (!isGroupLevel()) weeksSql << " AND UserName = " << text(page.UserName);
    weeksSql << " ORDER BY UserGroupID";  // the first week of a user is his
    std::vector<OwnWeek> weeks;
    if (!readRowsInto(weeks, weeksSql, kOwnWeekColumns)) return 2;
    for (OwnWeek& w : weeks) m.weeks.emplace(w.UserName, w);

    if (!prepareDays(m)) return 4;
    return 0;
}

} // namespace

int fillMonthFromDefaults(PageOutput& out)
{
    progress(out, "setText", getWord(38));
    MonthFill m;
    const std::optional<IsoDate> first = parseIsoDate(page.monthFirst);
    const std::optional<IsoDate> last = parseIsoDate(page.monthLast);
    if (!first || !last) return 1;
    m.first = *first;
    m.last = *last;
    m.firstDay = dateToLocalSeconds(page.monthFirst).value_or(0) / kSecondsPerDay;
    m.lastDay = dateToLocalSeconds(page.monthLast).value_or(0) / kSecondsPerDay;

    SqlBuilder usersSql;
    usersSql << "SELECT UserName, UserGroupID FROM QZ_Users WHERE ";
    if (!isGroupLevel()) usersSql << "UserName = " << text(page.UserName);
    else if (page.UserGroupID >= 0)
        usersSql << "Active_Status = 1 AND UserGroupID = " << num(page.UserGroupID);
    else usersSql << "Active_Status = 1";
    usersSql << " ORDER BY UserName";
    std::vector<FillUser> users;
    if (!readRowsInto(users, usersSql, kFillUserColumns)) return 2;

    progress(out, "setText", getWord(39));
    if (!databaseFills()) {
        const int rc = readMonthRules(m);
        if (rc != 0) return rc;
    }
    // The users' names go to the page together: the month is written in one step after them.
    for (const FillUser& user : users) progress(out, "setUser", user.UserName, false);
    std::fflush(stdout);
    if (inTransaction<int>(0, 4, [&] { return fillAllUsers(m, users); }) == 0) return 0;

    // Something refused the whole fill: user by user, each in a step of his own, so that
    // those before the one that fails keep their new month.
    for (std::size_t i = 0; i < users.size(); ++i) {
        const int rc = inTransaction<int>(0, 4, [&] { return fillUser(m, users, i); });
        if (rc != 0) return rc;
    }
    return clearOthers(m);
}
