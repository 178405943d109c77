// QZ_StaffDays: the holidays of a user, a group or the company, and the default weeks.
#include "staffdays.h"

#include <optional>

namespace {

bool isCompanyLevel() { return isGroupLevel() && page.UserGroupID < 0; }

// A member changes a holiday by its id only when it is his own.
void addOwnerCondition(SqlBuilder& sql)
{
    if (!mayAdminister()) sql << " AND UserName = " << text(currentUser.UserName);
}

SqlBuilder defaultWeekCondition()
{
    SqlBuilder sql;
    if (isGroupLevel()) sql << "UserGroupID = " << num(page.UserGroupID) << " AND UserName = 'X'";
    else sql << "UserName = " << text(page.UserName);
    return sql;
}

constexpr SqlLiteral kDefaultInsertHead{
    "INSERT INTO QZ_DefaultTimes( UserGroupID, UserName, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday,"
    " Saturday)"};

void appendWeek(SqlBuilder& sql, const std::array<int, 7>& week)
{
    for (std::size_t i = 0; i < week.size(); ++i) sql << (i == 0 ? SqlLiteral{""} : SqlLiteral{", "}) << num(week[i]);
}

int runOrFail(const SqlBuilder& sql, int failure) { return runChange(sql) == -1 ? failure : 0; }

int writeDefaultWeek(const std::array<int, 7>& week, bool allGroups, bool allUsers)
{
    SqlBuilder remove;
    remove << "DELETE FROM QZ_DefaultTimes WHERE " << defaultWeekCondition();
    if (runChange(remove) == -1) return 1;
    SqlBuilder insert;
    insert << kDefaultInsertHead << " VALUES( " << num(page.UserGroupID) << ", " << text(page.UserName) << ", ";
    appendWeek(insert, week);
    insert << ")";
    if (runChange(insert) == -1) return 2;

    if (allGroups) {
        SqlBuilder groups;
        groups << "DELETE FROM QZ_DefaultTimes WHERE UserGroupID >= 0 AND UserName = 'X'";
        SqlBuilder fill;
        fill << kDefaultInsertHead << " SELECT UserGroupID, 'X', ";
        appendWeek(fill, week);
        fill << " FROM QZ_UserGroups";
        if (runOrFail(groups, 3) != 0 || runOrFail(fill, 3) != 0) return 3;
    }
    if (allUsers) {
        // A user's own row may still carry an old group: it goes too, so he gets one row.
        SqlBuilder users;
        SqlBuilder fill;
        fill << kDefaultInsertHead << " SELECT UserGroupID, UserName, ";
        appendWeek(fill, week);
        fill << " FROM QZ_Users";
        if (page.UserGroupID >= 0) {
            users << "DELETE FROM QZ_DefaultTimes WHERE UserName <> 'X' AND ( UserGroupID = " << num(page.UserGroupID)
                  << " OR UserName IN ( SELECT UserName FROM QZ_Users WHERE UserGroupID = " << num(page.UserGroupID)
                  << " ) )";
            fill << " WHERE UserGroupID = " << num(page.UserGroupID);
        } else {
            users << "DELETE FROM QZ_DefaultTimes WHERE UserName <> 'X' AND ( UserGroupID >= 0"
                     " OR UserName IN ( SELECT UserName FROM QZ_Users ) )";
        }
        if (runOrFail(users, 4) != 0 || runOrFail(fill, 4) != 0) return 4;
    }
    return 0;
}

struct WeekRow {
    int days[7] = {};
};
template <int N>
int& dayOfWeek(WeekRow& row) { return row.days[N]; }
constexpr Column<WeekRow> kWeekColumns[] = {
    {&dayOfWeek<0>}, {&dayOfWeek<1>}, {&dayOfWeek<2>}, {&dayOfWeek<3>},
    {&dayOfWeek<4>}, {&dayOfWeek<5>}, {&dayOfWeek<6>},
};

// Without a row every day is 0.
void loadDefaultWeek()
{
    SqlBuilder sql;
    sql << "SELECT Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday FROM QZ_DefaultTimes WHERE "
        << defaultWeekCondition();
    WeekRow row;
    readRow(sql, kWeekColumns, row);
    for (std::size_t i = 0; i < 7; ++i) page.defaultWeek[i] = row.days[i];
}

} // namespace

void saveUserHoliday()
{
    const std::optional<IsoDate> from = parseIsoDate(page.HolidayFrom);
    const std::optional<IsoDate> to = parseIsoDate(page.HolidayTo);
    if (!from || !to || page.UserHolidayID < 0) {
        setPageMessage(kTextRefused);
        return;
    }
    if (page.UserHolidayID == 0) {
        const NextKey key{SqlBuilder("SELECT MAX(UserHolidayID) FROM QZ_UserHolidays"), "QZ_UserHolidays"};
        const std::optional<int> id = insertWithNextKey(key, [&](int newId) {
            SqlBuilder sql;
            sql << "INSERT INTO QZ_UserHolidays( UserHolidayID, UserGroupID, UserName, DateFrom, DateTo, UserText)"
                   " VALUES( " << num(newId) << ", " << num(page.UserGroupID) << ", " << text(page.UserName) << ", "
                << date(*from) << ", " << date(*to) << ", " << text(page.UserText) << ")";
            return sql;
        });
        if (!id) {
            setPageMessage(kTextRefused);
            return;
        }
        page.UserHolidayID = *id;
        setPageMessage(kSavedText);
        return;
    }
    SqlBuilder sql;
    sql << "UPDATE QZ_UserHolidays SET  UserGroupID = " << num(page.UserGroupID) << ", UserName = "
        << text(page.UserName) << ", DateFrom = " << date(*from) << ", DateTo = " << date(*to)
        << ", UserText = " << text(page.UserText) << " WHERE UserHolidayID = " << num(page.UserHolidayID);
    addOwnerCondition(sql);
    setPageMessage(runChange(sql) != 0 ? kTextRefused : kSavedText);
}

void deleteUserHoliday()
{
    SqlBuilder sql;
    sql << "DELETE FROM QZ_UserHolidays WHERE UserHolidayID = " << num(page.UserHolidayID);
    addOwnerCondition(sql);
    setPageMessage(runChange(sql) != 0 ? kTextRefused : kDeletedText);
}

void saveDefaultWeek()
{
    std::array<int, 7> week{};
    for (int i = 0; i < 7; ++i) {
        std::string value;
        getFormString(formatString("Day%d", i), value, kDayFieldWidth);
        week[static_cast<std::size_t>(weekdayAt(i))] = parseDuration(value);
    }
    // The fan-outs as the page offers them: on a user's page they would double other weeks.
    const bool allGroups = isCompanyLevel() && formInt("AllGroups", 0) != 0;
    const bool allUsers = isGroupLevel() && formInt("AllUsers", 0) != 0;
    if (inTransaction<int>(0, 1, [&] { return writeDefaultWeek(week, allGroups, allUsers); }) != 0)
        setPageMessage(kTextRefused);
    setPageMessage(kSavedText);  // when nothing above went wrong
}

void loadHolidayMain()
{
    loadDayNames("Time_Days");
    loadDefaultWeek();
    page.userHolidays = getUserHolidays(page.UserGroupID, page.UserName, "", "");
}

namespace {

void printHeader(PageOutput& out, std::uint32_t textId, const std::string& name)
{
    printFormat(out, "<tr><td width=\"100%%\"><b>%s: %s</b></td></tr>\n", getWord(textId).c_str(),
                escapeHtmlText(name).c_str());
}

void printHolidayLine(PageOutput& out, const UserHoliday& h, bool withLinks)
{
    const std::string first = formatIsoDate(tmToLocalSeconds(h.DateFrom));
    const std::string last = formatIsoDate(tmToLocalSeconds(h.DateTo));
    printFormat(out, "<tr><td>%s - %s", first.c_str(), last.c_str());
    if (withLinks) {
        const std::string text = escapeHtmlAttribute(escapeScriptString(h.UserText));
        printFormat(out,
                    "&nbsp;&nbsp;<a href=\"javascript:void(0)\" onClick=\"return editHoliday(%d,'%s','%s','%s')\">%s</a>"
                    "&nbsp;&nbsp;<a href=\"javascript:void(0)\" onClick=\"return deleteHoliday(%d,'%s','%s')\">%s</a>",
                    h.UserHolidayID, first.c_str(), last.c_str(), text.c_str(), getWord(40018).c_str(),
                    h.UserHolidayID, first.c_str(), last.c_str(), getWord(40004).c_str());
    }
    out.write("</td></tr>\n");
}

template <class Belongs>
void printSection(PageOutput& out, Belongs belongs, bool withLinks)
{
    bool any = false;
    for (const UserHoliday& h : page.userHolidays) {
        if (!belongs(h)) continue;
        any = true;
        printHolidayLine(out, h, withLinks);
    }
    if (!any) printFormat(out, "<tr><td>%s</td></tr>\n", getWord(30).c_str());
}

} // namespace

void printUserHolidays(PageOutput& out)
{
    printFormat(out, "<tr><td width=\"100%%\"><b>%s</b></td></tr>\n", getWord(29).c_str());
    printFormat(out, "<tr><td width=\"100%%\"><b>%s</b></td></tr>\n", getWord(26).c_str());
    printSection(out, [](const UserHoliday& h) { return h.UserGroupID < 0; }, isCompanyLevel());
    if (isCompanyLevel()) return;
    printHeader(out, 27, page.groupName);
    printSection(out, [](const UserHoliday& h) { return h.UserGroupID >= 0 && h.UserName == kGroupUserName; },
                 isGroupLevel());
    if (isGroupLevel()) return;
    printHeader(out, 28, page.fullName);
    printSection(out, [](const UserHoliday& h) { return h.UserName == page.UserName; }, true);
}
