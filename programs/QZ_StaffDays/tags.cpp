// QZ_StaffDays: the tag table of the calendar, holiday and default-week pages.
#include "staffdays.h"

#include <array>

namespace {

bool isAdmin() { return mayAdminister(); }

void tagErrorMsg(PageOutput& out, std::string_view)
{
    if (!printAccessText(out)) printHtmlText(page.message, out);
}
void tagTopAction(PageOutput& out, std::string_view) { printHtmlAttribute(page.TopAction, out); }
void tagUserName(PageOutput& out, std::string_view) { printHtmlAttribute(page.UserName, out); }
void tagUserGroupID(PageOutput& out, std::string_view) { printFormat(out, "%d", page.UserGroupID); }
void tagTimeFormat(PageOutput& out, std::string_view) { printFormat(out, "%d", page.TimeFormat); }
void tagDimensionID(PageOutput& out, std::string_view) { printFormat(out, "%d", page.DimensionID); }
void tagYear(PageOutput& out, std::string_view) { printFormat(out, "%d", page.Year); }
void tagMonth(PageOutput& out, std::string_view) { printFormat(out, "%d", page.Month); }
void tagFirstWeekDay(PageOutput& out, std::string_view) { printFormat(out, "%d", page.firstWeekDay); }
void tagMinimalDays(PageOutput& out, std::string_view) { printFormat(out, "%d", page.minimalDays); }
void tagIsAdmin(PageOutput& out, std::string_view) { out.write(isAdmin() ? "1" : "0"); }
void tagIsEditable(PageOutput& out, std::string_view) { out.write(page.editable ? "1" : "0"); }

void tagTimeDimensionName(PageOutput& out, std::string_view)
{
    if (page.dimensionNameRead) {
        printHtmlText(page.dimensionName, out);
        return;
    }
    SqlBuilder sql;
    sql << "SELECT " << userLanguageIdent("long") << " FROM QZ_TimeDimensions WHERE DimensionID = "
        << num(page.DimensionID);
    printHtmlText(readText(sql, kDimensionLongNameWidth).value_or(""), out);
}
void tagCalendar(PageOutput& out, std::string_view) { printCalendarGrid(out); }
void tagUserHolidays(PageOutput& out, std::string_view) { printUserHolidays(out); }
void tagDayName(PageOutput& out, std::string_view arg)
{
    const int day = weekdayAt(static_cast<int>(tagNumber(arg)));
    if (static_cast<std::size_t>(day) < page.dayNames.size()) printHtmlText(page.dayNames[day], out);
}
void tagDayValue(PageOutput& out, std::string_view arg)
{
    out.write(formatMinutes(page.defaultWeek[weekdayAt(static_cast<int>(tagNumber(arg)))], page.TimeFormat));
}

void tagDefaultLabel(PageOutput& out, std::string_view)
{
    printFormat(out, "<b>%s</b><br>", getWord(21).c_str());
    if (!isGroupLevel())
        printFormat(out, "%s %s", getWord(24).c_str(), escapeHtmlText(page.fullName).c_str());
    else if (page.UserGroupID < 0) out.write(getWord(22));
    else printFormat(out, "%s %s", getWord(23).c_str(), escapeHtmlText(page.groupName).c_str());
}
void tagUserLabel(PageOutput& out, std::string_view)
{
    if (isAdmin()) out.write(getWord(1));
}
void tagUserGroupLabel(PageOutput& out, std::string_view)
{
    if (isAdmin()) out.write(getWord(12));
}

// The users a calendar may be shown for: the active ones and whoever has time in any table.
void tagUserArray(PageOutput& out, std::string_view)
{
    if (!isAdmin()) return;
    struct Row {
        std::string UserName, LName, FName;
        int UserGroupID = 0;
    };
    constexpr Column<Row> kColumns[] = {
        {&Row::UserName, kUserNameWidth}, {&Row::LName, kUserLNameWidth}, {&Row::FName, kUserFNameWidth},
        {&Row::UserGroupID}};
    SqlBuilder sql;
    sql << "SELECT u.UserName, u.User_LName, u.User_FName, u.UserGroupID FROM vw_VOR_QZ_Users u"
           " WHERE u.Active_Status > 0"
           " OR EXISTS ( SELECT 1 FROM TIME_TimeTable t WHERE t.UserName = u.UserName )"
           " OR EXISTS ( SELECT 1 FROM QZ_PlannedTime p WHERE p.UserName = u.UserName )"
           " OR EXISTS ( SELECT 1 FROM QZ_UserCalendar c WHERE c.UserName = u.UserName )"
           " ORDER BY u.User_LName";
    int index = 0;
    for (const Row& r : readRows(sql, kColumns))
        printFormat(out, "userArray[%d] = new User('%s','%s, %s',%d)\n", index++,
                    escapeScriptString(r.UserName).c_str(), escapeScriptString(r.LName).c_str(),
                    escapeScriptString(r.FName).c_str(), r.UserGroupID);
}

void tagUserOptionX(PageOutput& out, std::string_view)
{
    if (!isAdmin()) {
        printFormat(out, "<b>%s</b>", escapeHtmlText(page.fullName).c_str());
        return;
    }
    printFormat(out, "<select name=\"UserName\" onChange=\"changeUser(this)\">\n<option value=\"X\">%s</option>\n",
                getWord(40011).c_str());
    for (int i = 0; i < 10; ++i) out.write("<option value=\"0\">___________________</option>\n");
    out.write("</select>\n");
}

void tagUserGroupOptions(PageOutput& out, std::string_view)
{
    if (!isAdmin()) return;
    printFormat(out, "<select name=\"UserGroupID\" onChange=\"changeGroup(this)\">\n<option value=\"-1\">%s</option>\n",
                getWord(40011).c_str());
    printUserGroupOptions(page.UserGroupID, 0, 0, out);
    out.write("</select>\n");
}
void tagTimeDimensionOptions(PageOutput& out, std::string_view) { printTimeDimensionOptions(page.DimensionID, 3, out); }
void tagYearOptions(PageOutput& out, std::string_view) { printYearOptions(page.Year, out); }
void tagMonthOptions(PageOutput& out, std::string_view) { printMonthOptions(0, page.Month, out); }
void tagCheckTimeFormat(PageOutput& out, std::string_view arg)
{
    if (static_cast<int>(tagNumber(arg)) == page.TimeFormat) out.write(" checked");
}
void tagMonthTime(PageOutput& out, std::string_view)
{
    const std::string total = formatMinutes(page.monthTotal, page.TimeFormat);
    if (page.editable)
        printFormat(out,
                    "<input class=\"bold\" type=\"text\" name=\"MonthTime\" value=\"%s\" size=3\t"
                    "onchange=\"recalcAll(false)\">\n",
                    total.c_str());
    else
        printFormat(out, "<b>%s</b><input type=\"hidden\" name=\"MonthTime\" value=\"%s\">\n", total.c_str(),
                    total.c_str());
}
void tagInsertButton(PageOutput& out, std::string_view)
{
    if (page.TopAction == "loadCalendarMain")
        printFormat(out, "<input type=\"button\" value=\"%s\" onClick=\"insertDefault()\">", getWord(17).c_str());
    else
        out.write("&nbsp;");
}
void tagSaveButton(PageOutput& out, std::string_view)
{
    if (page.editable) printFormat(out, "<input type=\"submit\" value=\"%s\">", getWord(40002).c_str());
    else out.write("&nbsp;");
}

void tagAllCheckbox(PageOutput& out, std::string_view)
{
    if (!isGroupLevel()) return;
    if (page.UserGroupID < 0) {
        printFormat(out,
                    "<tr><td valign=\"top\">\n<input type=\"checkbox\" name=\"AllGroups\" value=\"1\"></td>\n"
                    "<td colspan=2>%s</td></tr>\n<tr><td valign=\"top\">\n<input type=\"checkbox\" name=\"AllUsers\" "
                    "value=\"1\"></td>\n<td colspan=2>%s</td></tr>\n",
                    getWord(13).c_str(), getWord(14).c_str());
        return;
    }
    printFormat(out,
                "<tr><td valign=\"top\">\n<input type=\"checkbox\" name=\"AllUsers\" value=\"1\"></td>\n"
                "<td colspan=2>%s %s</td></tr>\n",
                getWord(15).c_str(), escapeHtmlText(page.groupName).c_str());
}

void tagPopupLabel(PageOutput& out, std::string_view)
{
    printFormat(out, "%s<br>", getWord(page.UserHolidayID == 0 ? 25 : 31).c_str());
    if (!isGroupLevel()) printFormat(out, "%s: %s", getWord(28).c_str(), escapeHtmlText(page.fullName).c_str());
    else if (page.UserGroupID < 0) out.write(getWord(26));
    else printFormat(out, "%s: %s", getWord(27).c_str(), escapeHtmlText(page.groupName).c_str());
}
void tagUserHolidayID(PageOutput& out, std::string_view) { printFormat(out, "%d", page.UserHolidayID); }
void tagHolidayFrom(PageOutput& out, std::string_view) { printHtmlAttribute(page.HolidayFrom, out); }
void tagHolidayTo(PageOutput& out, std::string_view) { printHtmlAttribute(page.HolidayTo, out); }
void tagUserText(PageOutput& out, std::string_view) { printHtmlAttribute(page.UserText, out); }

const std::array<TagEntry, 37> kStaffDaysTags{{
    {"Tagg", printTaggTag},
    {"ErrorMsg", tagErrorMsg},
    {"TopAction", tagTopAction},
    {"UserName", tagUserName},
    {"UserGroupID", tagUserGroupID},
    {"TimeFormat", tagTimeFormat},
    {"DimensionID", tagDimensionID},
    {"Year", tagYear},
    {"Month", tagMonth},
    {"FirstWeekDay", tagFirstWeekDay},
    {"MinimalDaysInWeek1", tagMinimalDays},
    {"IsAdmin", tagIsAdmin},
    {"IsEditable", tagIsEditable},
    {"TimeDimensionName", tagTimeDimensionName},
    {"Calendar", tagCalendar},
    {"UserHolidays", tagUserHolidays},
    {"DayName", tagDayName},
    {"DayValue", tagDayValue},
    {"DefaultLabel", tagDefaultLabel},
    {"UserLabel", tagUserLabel},
    {"UserGroupLabel", tagUserGroupLabel},
    {"UserArray", tagUserArray},
    {"UserOptionX", tagUserOptionX},
    {"UserGroupOptions", tagUserGroupOptions},
    {"TimeDimensionOptions", tagTimeDimensionOptions},
    {"YearOptions", tagYearOptions},
    {"MonthOptions", tagMonthOptions},
    {"CheckTimeFormat", tagCheckTimeFormat},
    {"MonthTime", tagMonthTime},
    {"InsertButton", tagInsertButton},
    {"SaveButton", tagSaveButton},
    {"AllCheckbox", tagAllCheckbox},
    {"PopupLabel", tagPopupLabel},
    {"UserHolidayID", tagUserHolidayID},
    {"HolidayFrom", tagHolidayFrom},
    {"HolidayTo", tagHolidayTo},
    {"UserText", tagUserText},
}};

} // namespace

TagTable staffDaysTags() { return kStaffDaysTags; }
