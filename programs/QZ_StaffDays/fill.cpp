// QZ_StaffDays: the shown month filled from each user's own default week. Each user's
// month is replaced in a step of its own, so a fill that stops leaves every user either his
// old month or his new one.
#include "staffdays.h"

#include <cstdio>
#include <map>
#include <optional>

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

void progress(PageOutput& out, const char* call, const std::string& value)
{
    printFormat(out, "<script>%s('%s')</script>\n", call, escapeScriptString(value).c_str());
    std::fflush(stdout);
}

bool appliesTo(const UserHoliday& h, const FillUser& user)
{
    return h.UserGroupID < 0 || h.UserName == user.UserName ||
           (h.UserName == kGroupUserName && h.UserGroupID == user.UserGroupID);
}

struct MonthFill {
    IsoDate first;
    IsoDate last;
    std::int64_t firstDay = 0;
    std::int64_t lastDay = 0;
    std::map<std::int64_t, bool> holidays;  // day -> half holiday
    std::vector<UserHoliday> userHolidays;
    std::map<std::string, OwnWeek> weeks;
};

int fillUser(const MonthFill& m, const FillUser& user)
{
    SqlBuilder remove;
    remove << "DELETE FROM QZ_UserCalendar WHERE RegDate >= " << date(m.first) << " AND RegDate <= " << date(m.last)
           << " AND UserName = " << text(user.UserName);
    if (runChange(remove) == -1) return 3;
    const auto own = m.weeks.find(user.UserName);
    SqlBuilder insert;
    insert << "INSERT INTO QZ_UserCalendar ( RegDate, UserName, WorkingTime ) VALUES ";
    bool any = false;
    for (std::int64_t day = m.firstDay; day <= m.lastDay; ++day) {
        const auto holiday = m.holidays.find(day);
        if (holiday != m.holidays.end() && !holiday->second) continue;
        bool covered = false;
        for (const UserHoliday& h : m.userHolidays)
            if (appliesTo(h, user) && dayOf(h.DateFrom) <= day && day <= dayOf(h.DateTo)) covered = true;
        if (covered || own == m.weeks.end()) continue;
        std::tm tm{};
        timeToTm(tm, day * kSecondsPerDay);
        int minutes = own->second.days[tm.tm_wday];
        if (holiday != m.holidays.end()) minutes /= 2;
        if (minutes == 0) continue;
        const std::optional<IsoDate> d = parseIsoDate(formatIsoDate(day * kSecondsPerDay));
        if (!d) return 4;
        if (any) insert << ", ";
        any = true;
        insert << "( " << date(*d) << ", " << text(user.UserName) << ", " << num(minutes) << " )";
    }
    if (any && runChange(insert) == -1) return 4;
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
    std::vector<OwnWeek> weeks;
    if (!readRowsInto(weeks, weeksSql, kOwnWeekColumns)) return 2;
    for (OwnWeek& w : weeks) m.weeks.emplace(w.UserName, w);

    for (const FillUser& user : users) {
        progress(out, "setUser", user.UserName);
        const int rc = inTransaction<int>(0, 4, [&] { return fillUser(m, user); });
        if (rc != 0) return rc;
    }

    // What a fill of everyone's month would have cleared and no filled user got back.
    if (isGroupLevel()) {
        SqlBuilder rest;
        rest << "DELETE FROM QZ_UserCalendar WHERE RegDate >= " << date(m.first) << " AND RegDate <= " << date(m.last);
        if (page.UserGroupID >= 0)
            rest << " AND UserName IN ( SELECT UserName FROM QZ_Users WHERE UserGroupID = " << num(page.UserGroupID)
                 << " AND Active_Status <> 1 )";
        else
            rest << " AND UserName NOT IN ( SELECT UserName FROM QZ_Users WHERE Active_Status = 1 )";
        if (runChange(rest) == -1) return 3;
    }
    return 0;
}
