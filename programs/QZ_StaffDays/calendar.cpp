// QZ_StaffDays: the calendar grid of whole weeks and its save, which spreads the user's
// planned time anew.
#include "staffdays.h"
#include "time/replan.h"

#include <array>
#include <optional>

namespace {

// The measures each slot of a day's totals is made of, so that the grid asks timePerday
// for those alone (index: DimensionID).
constexpr std::array<int, kDimensionCount + 1> kSlotMeasures{
    0,
    kDayWorking,
    kDayPlanned,
    kDayWorking | kDayPlanned,
    kDayRegistered,
    kDayWorking | kDayRegistered,
    kDayPlanned | kDayRegistered,
    kDayPlanned | kDayWorking,
    kDayDebitable,
    kDayWorking | kDayDebitable,
    kDayPlanned | kDayDebitable,
    kDayRegistered | kDayPlanned,
    kDayRegistered | kDayDebitable,
    kDayRegistered | kDayWorking,
    kDayDebitable | kDayWorking,
    kDayDebitable | kDayRegistered,
    kDayDebitable | kDayPlanned,
    kDayRegistered | kDayWorking,
};

std::int64_t periodStartSeconds() { return dateToLocalSeconds(page.weeks.periodStart).value_or(0); }

int weekOf(std::int64_t seconds) { return weekNumber(seconds, page.firstWeekDay, page.minimalDays); }

// Writes the period's days of the page's user: his old rows of the period go, the posted
// non-zero days come in, all or nothing.
int writeCalendarDays()
{
    const std::optional<IsoDate> first = parseIsoDate(page.weeks.periodStart);
    const std::optional<IsoDate> last = parseIsoDate(page.weeks.periodEnd);
    if (!first || !last) return 1;
    if (!lockCalendarMonths(*first, *last)) return 1;
    SqlBuilder remove;
    remove << "DELETE FROM QZ_UserCalendar WHERE UserName = " << text(page.UserName) << " AND RegDate >= "
           << date(*first) << " AND RegDate <= " << date(*last);
    if (runChange(remove) == -1) return 1;

    SqlBuilder insert;
    insert << "INSERT INTO QZ_UserCalendar ( RegDate, UserName, WorkingTime ) VALUES ";
    bool any = false;
    const std::int64_t start = periodStartSeconds();
    for (int i = 0; i < 7 * page.weeks.weekCount; ++i) {
        const std::int64_t day = start + i * kSecondsPerDay;
        const int week = weekOf(start + (i / 7) * 7 * kSecondsPerDay);
        std::tm tm{};
        timeToTm(tm, day);
        std::string value;
        const int rc = getFormString(formatString("Day_%d_%d", week, tm.tm_mday), value, kDayFieldWidth);
        if ((rc != FormSuccess && rc != FormTruncated) || value.empty()) continue;
        const int minutes = parseDuration(value);
        if (minutes == 0) continue;
        const std::optional<IsoDate> d = parseIsoDate(formatIsoDate(day));
        if (!d) return 2;
        if (any) insert << ", ";
        any = true;
        insert << "( " << date(*d) << ", " << text(page.UserName) << ", " << num(minutes) << " )";
    }
    if (any && runChange(insert) == -1) return 2;
    return 0;
}

} // namespace

bool lockCalendarMonths(const IsoDate& first, const IsoDate& last)
{
    std::vector<std::int64_t> numbers;
    for (int year = first.year, month = first.month; year * 12 + month <= last.year * 12 + last.month;) {
        numbers.push_back(keyLockNumber(formatString("QZ_UserCalendar|%04d-%02d", year, month)));
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    const std::optional<SqlPiece> locks = sqlTransactionLocks(dbmsName, numbers);
    if (!locks) return true;
    SqlBuilder sql;
    sql << *locks;
    return runChange(sql) != -1;
}

void saveCalendarDays()
{
    // "X" would write rows for a pseudo-user that company sums count; other dimensions are
    // shown read-only.
    if (isGroupLevel() || page.DimensionID != 1) {
        setPageMessage(kTextRefused);
        return;
    }
    // The days and the planned time spread anew over them stand or fall together.
    const int rc = inTransaction<int>(0, 1, [] {
        if (writeCalendarDays() != 0) return 1;
        return replanPlannedTime(page.weeks.periodStart, page.weeks.periodEnd, page.UserName) != 0 ? 1 : 0;
    });
    setPageMessage(rc != 0 ? kTextRefused : kSavedText);
}

// The calendar's reads in one request: the day names, the days' totals, the holidays, the
// user's holidays and the name of the dimension shown.
void loadCalendarMain()
{
    ReadBatch batch;
    addDayNames(batch, "Time_ShortDay");
    page.dayTotals.clear();
    DayChoice choice;
    choice.userGroupId = page.UserGroupID;
    choice.userName = page.UserName;
    addTimePerday(batch, page.dayTotals, choice, page.weeks.periodStart, page.weeks.periodEnd,
                  kSlotMeasures[page.DimensionID]);
    page.holidays.clear();
    addHolidays(batch, page.holidays, userLanguageColumn(), page.weeks.periodStart, page.weeks.periodEnd);
    page.userHolidays.clear();
    addUserHolidays(batch, page.userHolidays, page.UserGroupID, page.UserName, page.weeks.periodStart,
                    page.weeks.periodEnd);
    struct Name {
        std::string text;
    };
    static constexpr Column<Name> kNameColumns[] = {{&Name::text, kDimensionLongNameWidth}};
    SqlBuilder dimension;
    dimension << "SELECT " << userLanguageIdent("long") << " FROM QZ_TimeDimensions WHERE DimensionID = "
              << num(page.DimensionID);
    page.dimensionName.clear();
    batch.add(dimension, kNameColumns, [](Name& n) { page.dimensionName = std::move(n.text); });
    batch.run();
    page.dimensionNameRead = true;
    page.dayNames.resize(7);
    page.monthTotal = 0;
    for (const DayTotals& d : page.dayTotals)
        if (d.date.tm_mon + 1 == page.Month && d.date.tm_year + 1900 == page.Year)
            page.monthTotal += d.slots[page.DimensionID];
}

namespace {

std::int64_t dayOf(const std::tm& tm) { return tmToLocalSeconds(tm) / kSecondsPerDay; }

const Holiday* holidayOn(std::int64_t day)
{
    for (const Holiday& h : page.holidays)
        if (dayOf(h.HolidayDate) == day) return &h;
    return nullptr;
}

const UserHoliday* userHolidayOn(std::int64_t day)
{
    for (const UserHoliday& h : page.userHolidays)
        if (dayOf(h.DateFrom) <= day && day <= dayOf(h.DateTo)) return &h;
    return nullptr;
}

std::string minutesText(int minutes) { return formatMinutes(minutes, page.TimeFormat); }

} // namespace

void printCalendarGrid(PageOutput& out)
{
    const std::int64_t start = periodStartSeconds();
    std::size_t next = 0;
    const int width = 100 / page.weeks.weekCount;
    for (int w = 0; w < page.weeks.weekCount; ++w) {
        const std::int64_t weekStart = start + static_cast<std::int64_t>(w) * 7 * kSecondsPerDay;
        const int week = weekOf(weekStart);
        printFormat(out,
                    "<td width=\"%d%%\" valign=\"top\">\n<table width=\"100%%\" cellspacing=0 cellpadding=0 border=0>\n"
                    "<tr><td width=\"100%%\" colspan=4 align=\"center\" class=\"listHdr\">\n%s %d</td></tr>\n"
                    "<tr><td width=\"40%%\" class=\"listLabel\" align=\"center\" colspan=2>%s</td>\n"
                    "<td width=\"60%%\" class=\"listLabel\" align=\"center\" colspan=2>%s</td>\n</tr>\n",
                    width, getWord(4).c_str(), week, getWord(6).c_str(), getWord(7).c_str());
        int weekTotal = 0;
        for (int d = 0; d < 7; ++d) {
            const std::int64_t seconds = weekStart + d * kSecondsPerDay;
            const std::int64_t day = seconds / kSecondsPerDay;
            std::tm tm{};
            timeToTm(tm, seconds);
            const bool inMonth = tm.tm_mon + 1 == page.Month && tm.tm_year + 1900 == page.Year;
            const Holiday* holiday = holidayOn(day);
            const UserHoliday* userHoliday = holiday ? nullptr : userHolidayOn(day);
            const char* cls = !inMonth ? " class=\"grey\"" : (tm.tm_wday == 0 || holiday) ? " class=\"red\"" : "";
            printFormat(out,
                        "<tr><td class=\"listLine2\" align=\"right\" height=26><font%s>%d</font></td>\n"
                        "<td class=\"listLine2\" align=\"center\"><font%s>%s</font>",
                        cls, tm.tm_mday, cls, escapeHtmlText(page.dayNames[tm.tm_wday]).c_str());
            if (holiday || userHoliday)
                printFormat(out, "<img src=\"../images/holidayinfo.gif\" alt=\"%s\">",
                            escapeHtmlAttribute(holiday ? holiday->Name : userHoliday->UserText).c_str());
            out.write("</td>\n<td class=\"listLine2\" align=\"right\">");
            int value = 0;
            if (next < page.dayTotals.size() && dayOf(page.dayTotals[next].date) == day)
                value = page.dayTotals[next++].slots[page.DimensionID];
            weekTotal += value;
            if (page.editable)
                printFormat(out,
                            "<input type=\"text\" name=\"Day_%d_%d\" value=\"%s\" size=\"2\" maxlength=\"6\" "
                            "onChange=\"changeDay(this)\">\n",
                            week, tm.tm_mday, minutesText(value).c_str());
            else if (value != 0)
                printFormat(out, "<font%s>%s</font>", inMonth ? "" : " class=\"grey\"", minutesText(value).c_str());
            else
                out.write("&nbsp;");
            out.write("</td>\n<td class=\"listLine2\">&nbsp;</td></tr>\n");
        }
        printFormat(out,
                    "<tr><td class=\"listLabel\" align=\"center\" colspan=2 height=26><font class=\"small\">%s</font>"
                    "</td>\n<td class=\"listLabel\" align=\"right\">",
                    getWord(8).c_str());
        if (page.editable)
            printFormat(out,
                        "<input class=\"bold\" type=\"text\" name=\"Week_%d\" value=\"%s\" size=\"2\" "
                        "onchange=\"recalcAll(false)\">\n",
                        week, minutesText(weekTotal).c_str());
        else
            printFormat(out, "<b>%s</b>", minutesText(weekTotal).c_str());
        out.write("</td><td class=\"listLabel\">&nbsp;</td></tr>\n</table></td>\n");
    }
}
