// QZ_StaffDays: the request's fields completed, at most one save step, then one page.
#include "staffdays.h"

#include <cstdio>
#include <ctime>

CalendarPage page;

namespace {

bool fillAllowed = false;

void allowFill() { fillAllowed = true; }

bool isKnownUser(std::string_view name)
{
    return rowExists("SELECT 1 FROM QZ_Users WHERE UserName = ", text(name));
}

// Members keep their own calendar only: whatever they post, the page is theirs and their
// group is looked up. An administrator names a user of QZ_Users or "X".
void settleUser()
{
    std::string posted;
    const int rc = getFormString("UserName", posted, kUserNameWidth + 1);
    if (rc != FormSuccess || posted.size() >= kUserNameWidth) posted.clear();
    if (!mayAdminister()) {
        page.UserName = currentUser.UserName;
        page.UserGroupID = -1;
        return;
    }
    if (posted == kGroupUserName || (!posted.empty() && isKnownUser(posted))) page.UserName = posted;
    else page.UserName = currentUser.UserName;
}

void settleMonth()
{
    if (page.Month < 1 || page.Month > 12) page.Month = 0;
    if (page.Year < 1970 || page.Year > 9999) page.Year = 0;
    if (page.Month != 0 && page.Year != 0) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    page.Year = local.tm_year + 1900;
    page.Month = local.tm_mon + 1;
}

void lookUpNames()
{
    if (!isGroupLevel()) page.editable = page.DimensionID == 1;
    if (!isGroupLevel() && page.UserName == currentUser.UserName) {
        // The signed-in user's own names and group came with the login check.
        page.fullName = currentUser.User_FName + " " + currentUser.User_LName;
        if (page.UserGroupID == -1) page.UserGroupID = currentUser.UserGroupID;
    } else if (!isGroupLevel()) {
        SqlBuilder sql;
        sql << "SELECT User_FName, User_LName FROM VOR_Users WHERE UserName = " << text(page.UserName);
        struct Names {
            std::string first, last;
        } names;
        constexpr Column<Names> kNameColumns[] = {{&Names::first, kUserFNameWidth}, {&Names::last, kUserLNameWidth}};
        if (readRow(sql, kNameColumns, names) == 0) page.fullName = names.first + " " + names.last;
        if (page.UserGroupID == -1) {
            SqlBuilder group;
            group << "SELECT UserGroupID FROM QZ_Users WHERE UserName = " << text(page.UserName);
            page.UserGroupID = readInt(group).value_or(0);
        }
    }
}

// The page's texts, the group's name and the week settings in one request.
WeekSettings readWordsGroupAndWeek()
{
    WeekSettings week;
    ReadBatch batch;
    bool first = true;  // read when the batch runs, in getWords below
    if (page.UserGroupID >= 0) {
        struct Name {
            std::string text;
        };
        static constexpr Column<Name> kNameColumns[] = {{&Name::text, kGroupNameWidth}};
        SqlBuilder sql;
        sql << "SELECT " << userLanguageIdent() << " FROM QZ_UserGroups WHERE UserGroupID = " << num(page.UserGroupID);
        batch.add(sql, kNameColumns, [&first](Name& n) {
            if (first) page.groupName = std::move(n.text);  // the first row, as readText takes it
            first = false;
        });
    }
    addWeekSettings(batch, week);
    words = getWords(kStaffDaysKey, 1, batch);
    return week;
}

void readRequest()
{
    page.Action = formText("Action", kActionWidth);
    settleUser();
    if (mayAdminister()) getFormInt("UserGroupID", page.UserGroupID, -1);
    getFormInt("Month", page.Month, 0);
    getFormInt("Year", page.Year, 0);
    settleMonth();
    getFormInt("TimeFormat", page.TimeFormat, -1);
    if (page.TimeFormat < 0) page.TimeFormat = currentUser.TimeFormat;
    getFormInt("DimensionID", page.DimensionID, 1);
    // It indexes the eighteen slots of a day's totals.
    if (page.DimensionID < 1 || page.DimensionID > kDimensionCount) page.DimensionID = 1;
    getFormInt("UserHolidayID", page.UserHolidayID, -1);
    page.HolidayFrom = formText("HolidayFrom", kHolidayDateWidth);
    page.HolidayTo = formText("HolidayTo", kHolidayDateWidth);
    page.UserText = formText("UserText", kUserTextWidth);
    page.TopAction = formText("TopAction", kTopActionWidth);
    lookUpNames();

    const WeekSettings week = readWordsGroupAndWeek();
    page.firstWeekDay = week.firstWeekDay;
    page.minimalDays = week.minimalDays;
    page.weeks = monthWeeks(page.Year, page.Month, page.firstWeekDay, page.minimalDays);
    page.monthFirst = formatString("%d-%02d-01", page.Year, page.Month);
    page.monthLast = formatString("%d-%02d-%02d", page.Year, page.Month, daysInMonth(page.Year, page.Month));
}

std::string calendarMain(std::string_view name)
{
    loadCalendarMain();
    return std::string(name);
}

std::string holidayMain(std::string_view name)
{
    loadHolidayMain();
    return std::string(name);
}

// The end of a fill that went through: a line that says so, and the way back to the month's
// calendar as it was shown.
void printFillDone(PageOutput& out)
{
    const std::string calendar = formatString(
        "QZ_StaffDays.exe?Action=loadCalendarMain&TopAction=loadCalendarMain&UserName=%s&UserGroupID=%d&Year=%d"
        "&Month=%d&DimensionID=%d&TimeFormat=%d&FrameSet=%s",
        escapeUrlValue(page.UserName).c_str(), page.UserGroupID, page.Year, page.Month, page.DimensionID,
        page.TimeFormat, escapeUrlValue(frameSet).c_str());
    printFormat(out, "<p id=\"fillDone\">%s</p>\n<p><a id=\"calendarLink\" href=\"%s\">%s</a></p>\n",
                escapeHtmlText(getWord(kTextFillDone)).c_str(), escapeHtmlAttribute(calendar).c_str(),
                escapeHtmlText(getWord(kTextShowCalendar)).c_str());
}

// The month fill streams its progress into the page it has opened, so that a long fill
// shows which user it has reached.
std::string insertDefaultPage(std::string_view name)
{
    PageOutput& out = stdoutPage();
    fillTemplate(name, staffDaysTags(), {}, out);
    std::fflush(stdout);
    if (requestRefused()) {
        out.write("<p class=\"error\">");
        printAccessText(out);
        out.write("</p>\n");
    } else {
        int rc = 1;
        if (fillAllowed) runChangeInPage([&] { rc = fillMonthFromDefaults(out); });
        if (rc != 0 || requestFailed()) {
            const std::uint32_t text = requestOutcomeText().value_or(kTextRefused);
            printFormat(out, "<script>alert('%s')</script>\n", escapeScriptString(getWord(text)).c_str());
        } else {
            printFillDone(out);
        }
    }
    out.write("</BODY>\n</HTML>\n");
    std::fflush(stdout);
    return {};
}

constexpr ActionRoute kActions[] = {
    {"saveCalendar", saveCalendarDays, Route::ChangesData},
    {"saveHoliday", saveUserHoliday, Route::CreatesRows},
    {"deleteHoliday", deleteUserHoliday, Route::ChangesData},
    {"saveDefault", saveDefaultWeek, Route::ChangesData},
    {"insertDefault", allowFill, Route::ChangesData},
};

constexpr PageRoute kPages[] = {
    {"Action", "QZ_StaffDays_main.htm", calendarMain, "saveCalendar"},
    {"Action", "QZ_Adm_UserHoliday_main.htm", holidayMain, "saveHoliday"},
    {"Action", "QZ_Adm_UserHoliday_main.htm", holidayMain, "deleteHoliday"},
    {"Action", "QZ_Adm_UserHoliday_main.htm", holidayMain, "saveDefault"},
    {"Action", "QZ_StaffDays_top.htm", nullptr, "loadCalendarTop"},
    {"Action", "QZ_StaffDays_insert.htm", insertDefaultPage, "insertDefault"},
    {"Action", "QZ_Adm_UserHoliday_edit.htm", nullptr, "editHoliday"},
    {"Action", "QZ_Adm_UserHoliday_main.htm", holidayMain, "loadHolidayMain"},
    {"Action", "QZ_StaffDays_main.htm", calendarMain, "loadCalendarMain"},
    {"", "QZ_StaffDays_top.htm"},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void setPageMessage(std::uint32_t text)
{
    if (page.message.empty()) page.message = getWord(text);
}

int weekdayAt(int n) { return (((page.firstWeekDay + n) % 7) + 7) % 7; }

void addDayNames(ReadBatch& batch, const char* key)
{
    struct DayName {
        std::string name;
    };
    static constexpr Column<DayName> kDayNameColumns[] = {{&DayName::name, 20}};
    SqlBuilder sql;
    sql << "SELECT " << userLanguageIdent() << " FROM VOR_MultiLingua WHERE Program = " << text(key) << " ORDER BY ID";
    page.dayNames.clear();
    batch.add(sql, kDayNameColumns, [](DayName& d) { page.dayNames.push_back(std::move(d.name)); });
}

void loadDayNames(const char* key)
{
    ReadBatch batch;
    addDayNames(batch, key);
    batch.run();
    page.dayNames.resize(7);
}

void staffDaysDispatch()
{
    readRequest();
    dispatchRequest(programRoutes, staffDaysTags());
}
