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
    int offset = 0;  // days after the first of the month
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
        rows.push_back(NewDay{d.date, static_cast<int>(d.day - m.firstDay), &user.UserName, minutes});
    }
}

// The INSERT of the days; an empty builder when there is none. PostgreSQL gets them as
// arrays: each day as its distance from the first of the month, each user as his place in
// the list of the users, which is written once. Parsing and planning a company's month as a
// VALUES list takes the server longer than writing it, and every other fill of the month
// waits meanwhile.
SqlBuilder insertDays(const MonthFill& m, const std::vector<NewDay>& rows)
{
    SqlBuilder insert;
    if (rows.empty()) return insert;
    insert << "INSERT INTO QZ_UserCalendar ( RegDate, UserName, WorkingTime ) ";
    if (sqlDialect(dbmsName) == SqlDialect::PostgreSQL) {
        std::vector<std::string> names;
        std::vector<int> offsets, places, minutes;
        offsets.reserve(rows.size());
        places.reserve(rows.size());
        minutes.reserve(rows.size());
        const std::string* last = nullptr;
        for (const NewDay& d : rows) {
            if (d.user != last) names.push_back(*d.user);  // a user's days follow each other
            last = d.user;
            offsets.push_back(d.offset);
            places.push_back(static_cast<int>(names.size()));  // arrays count from 1
            minutes.push_back(d.minutes);
        }
        insert << "SELECT CAST( " << date(m.first) << " AS date ) + r.d, ( CAST( " << sqlArrayLiteral(names)
               << " AS varchar[] ) )[r.u], r.w FROM unnest( CAST( " << sqlArrayLiteral(offsets)
               << " AS integer[] ), CAST( " << sqlArrayLiteral(places) << " AS integer[] ), CAST( "
               << sqlArrayLiteral(minutes) << " AS integer[] ) ) AS r ( d, u, w )";
        return insert;
    }
    insert << "VALUES ";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) insert << ", ";
        insert << "( " << date(rows[i].date) << ", " << text(*rows[i].user) << ", " << num(rows[i].minutes) << " )";
    }
    return insert;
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
int fillUser(const MonthFill& m, const FillUser& user)
{
    SqlBuilder remove;
    remove << "DELETE FROM QZ_UserCalendar WHERE RegDate >= " << date(m.first) << " AND RegDate <= " << date(m.last)
           << " AND UserName = " << text(user.UserName);
    std::vector<NewDay> rows;
    appendUserDays(m, user, rows);
    const SqlBuilder insert = insertDays(m, rows);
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
    std::vector<NewDay> rows;
    for (std::size_t i = 0; i < users.size(); ++i) {
        if (i > 0) remove << ", ";
        remove << text(users[i].UserName);
        appendUserDays(m, users[i], rows);
    }
    remove << " )";
    if (isGroupLevel()) {
        remove << " OR ";
        appendOthers(remove);
    }
    remove << " )";
    const SqlBuilder insert = insertDays(m, rows);
    if (!lockCalendarMonths(m.first, m.last)) return 3;
    if (runChange(remove) == -1) return 3;
    if (!insert.empty() && runChange(insert) == -1) return 4;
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

    // The users, the public holidays, the holidays of the users, their groups and the
    // company, and the users' default weeks, in one request.
    ReadBatch batch;
    SqlBuilder usersSql;
    usersSql << "SELECT UserName, UserGroupID FROM QZ_Users WHERE ";
    if (!isGroupLevel()) usersSql << "UserName = " << text(page.UserName);
    else if (page.UserGroupID >= 0)
        usersSql << "Active_Status = 1 AND UserGroupID = " << num(page.UserGroupID);
    else usersSql << "Active_Status = 1";
    usersSql << " ORDER BY UserName";
    std::vector<FillUser> users;
    batch.add(usersSql, kFillUserColumns, [&users](FillUser& u) { users.push_back(std::move(u)); });

    HolidayList holidays;
    addHolidays(batch, holidays, userLanguageColumn(), page.monthFirst, page.monthLast);

    SqlBuilder holidaysSql;
    holidaysSql << "SELECT UserHolidayID, UserGroupID, UserName, DateFrom, DateTo FROM QZ_UserHolidays"
                   " WHERE DateTo >= " << date(m.first) << " AND DateFrom <= " << date(m.last);
    static constexpr Column<UserHoliday> kHolidayColumns[] = {
        {&UserHoliday::UserHolidayID}, {&UserHoliday::UserGroupID}, {&UserHoliday::UserName, kUserNameWidth},
        {&UserHoliday::DateFrom}, {&UserHoliday::DateTo},
    };
    batch.add(holidaysSql, kHolidayColumns, [&m](UserHoliday& h) { m.userHolidays.push_back(std::move(h)); });

    SqlBuilder weeksSql;
    weeksSql << "SELECT UserName, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday"
                " FROM QZ_DefaultTimes WHERE UserName <> 'X'";
    if (!isGroupLevel()) weeksSql << " AND UserName = " << text(page.UserName);
    weeksSql << " ORDER BY UserGroupID";  // of several weeks of a user, the one of his lowest group
    batch.add(weeksSql, kOwnWeekColumns, [&m](OwnWeek& w) { m.weeks.emplace(w.UserName, w); });
    if (!batch.run()) return 2;

    progress(out, "setText", getWord(39));
    // A day of several public holidays is a half one only when all of them are.
    for (const Holiday& h : holidays) {
        const auto [day, added] = m.holidays.emplace(dayOf(h.HolidayDate), h.IsHalfHoliday == 1);
        if (!added) day->second = day->second && h.IsHalfHoliday == 1;
    }

    if (!prepareDays(m)) return 4;
    // The users' names go to the page together: the month is written in one step after them.
    for (const FillUser& user : users) progress(out, "setUser", user.UserName, false);
    std::fflush(stdout);
    if (inTransaction<int>(0, 4, [&] { return fillAllUsers(m, users); }) == 0) return 0;

    // Something refused the whole fill: user by user, each in a step of his own, so that
    // those before the one that fails keep their new month.
    for (const FillUser& user : users) {
        const int rc = inTransaction<int>(0, 4, [&] { return fillUser(m, user); });
        if (rc != 0) return rc;
    }
    return clearOthers(m);
}
