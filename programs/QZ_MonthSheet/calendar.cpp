// QZ_MonthSheet: a row's week calendar, its bottom lines and the names of its selection.
#include "report.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace {

// Ids of texts fetched through word(); each is only passed to getWord and printed.
inline constexpr int kTextSum = 2;
inline constexpr int kTextWeek = 4;
inline constexpr int kTextDay = 6;
inline constexpr int kTextTime = 7;
inline constexpr int kTextPercentOf = 14;
inline constexpr int kTextProjectGroup = 23;
inline constexpr int kTextCustomer = 24;
inline constexpr int kTextResultUnit = 25;
inline constexpr int kTextProjectType = 36;
// takeDayNames keeps at most kDayNameSlots names and cuts each to kDayNameLength characters, so
// dayName never sees more than that many entries.
inline constexpr std::size_t kDayNameSlots = 8;
inline constexpr std::size_t kDayNameLength = 19;

const char* word(int id) { return getWord(static_cast<std::uint32_t>(id)).c_str(); }

// Compares only the calendar date, so two times on the same day at different hours still match.
bool sameDay(const std::tm& a, const std::tm& b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

// Linear scan of the loaded holidays; the first one on the same date wins, and nullptr means the
// day is no public holiday.
const Holiday* findHoliday(const std::tm& day)
{
    for (const Holiday& h : reportState.holidays)
        if (sameDay(h.HolidayDate, day)) return &h;
    return nullptr;
}

// Both ends of a user holiday are inclusive and compared in local seconds, so a day whose start
// equals DateTo still counts; the first matching entry wins.
const UserHoliday* findUserHoliday(std::int64_t day)
{
    for (const UserHoliday& h : reportState.userHolidays)
        if (tmToLocalSeconds(h.DateFrom) <= day && day <= tmToLocalSeconds(h.DateTo)) return &h;
    return nullptr;
}

// A zero prints as a non-breaking space so the cell keeps its height; any other value, negatives
// included, prints as its digits.
std::string percentOrBlank(int percent) { return percent == 0 ? std::string("&nbsp;") : std::to_string(percent); }

// daySlot maps a dimension id to its index in the totals array; the id is not checked here.
int slotOf(const std::array<int, kDayTotalsSlots>& sums, int id) { return sums[static_cast<std::size_t>(daySlot(id))]; }

// An index past the loaded names wraps by 7: with 7 names, index 8 gives name 1. If it is still
// out of range, the static empty string is returned, so the reference stays valid after the call.
const std::string& dayName(std::size_t index)
{
    static const std::string none;
    const std::vector<std::string>& names = reportState.dayNames;
    if (index >= names.size()) index %= 7;
    return index < names.size() ? names[index] : none;
}

// What a calendar cell shows of its day: the same for every row of a report.
struct CalendarDay {
    // The cell's day as local broken-down time; printDayCell matches it against the row's totals
    // with sameDay.
    std::tm date{};
    std::string head;    // the day's number and name up to the opening of its value
    std::string middle;  // from the value's end to the opening of its percentage
};

// The day's fixed parts, formatted as the cell prints them.
CalendarDay calendarDay(std::int64_t seconds)
{
    // Days outside the page's month are grey whatever they are. Within the month, Sundays (tm_wday
    // 0) and public holidays are red. The info image's tooltip prefers the public holiday's name
    // over a user holiday's text.
    CalendarDay cell;
    std::tm& day = cell.date;
    timeToTm(day, seconds);
    const bool inMonth = day.tm_mon + 1 == monthPage.Month && day.tm_year + 1900 == monthPage.Year;
    const Holiday* holiday = findHoliday(day);
    const UserHoliday* userHoliday = findUserHoliday(seconds);
    const char* dayClass = !inMonth ? " class=\"grey\"" : (day.tm_wday == 0 || holiday) ? " class=\"red\"" : "";
    StringPage head;
    printFormat(head,
                "<tr><td class=\"listLine2\" align=\"right\" height=18><font%s>%d</font></td>\n"
                "<td class=\"listLine2\" align=\"center\" nowrap><font%s>%s</font>",
                dayClass, day.tm_mday, dayClass,
                escapeHtmlText(dayName(static_cast<std::size_t>(day.tm_wday))).c_str());
    if (holiday || userHoliday)
        printFormat(head, "<img src=\"../images/holidayinfo.gif\" alt=\"%s\">",
                    escapeHtmlAttribute(holiday ? holiday->Name : userHoliday->UserText).c_str());
    const char* valueClass = inMonth ? "" : " class=\"grey\"";
    printFormat(head, "</td>\n<td class=\"listLine2\" align=\"right\" nowrap><font%s>", valueClass);
    // head stops right after the value cell's opening font tag, so printDayCell can insert the
    // row's value between head and middle.
    cell.head = std::move(head.text);
    cell.middle = formatString("</font></td><td class=\"listLine2\" align=\"right\" nowrap><font%s>", valueClass);
    return cell;
}

// A week's head: its number and the names of its columns.
std::string weekHead(std::int64_t weekStart, int weekCount)
{
    // Each week column gets 100 / weekCount percent of the width in whole numbers: 5 weeks give
    // 20%, 6 give 16%. The four header cells fill the colspan=4 title row.
    StringPage head;
    printFormat(head,
                "<td width=\"%d%%\" valign=\"top\">\n<table width=\"100%%\" cellspacing=0 cellpadding=1 border=0>\n"
                "<tr><td width=\"100%%\" colspan=4 align=\"center\" class=\"listHdr\">\n%s %d</td></tr>\n"
                "<tr><td width=\"40%%\" class=\"listLabel\" align=\"center\" colspan=2>%s</td>\n",
                100 / weekCount, word(kTextWeek), weekNumber(weekStart, monthPage.firstWeekDay, monthPage.minimalDays),
                word(kTextDay));
    // With a second dimension the fourth column is headed by a literal % (written as %% in the
    // format); without one it is an empty cell, matching what printDayCell writes.
    if (report.DimensionID2 > 0)
        printFormat(head,
                    "<td width=\"35%%\" class=\"listLabel\" align=\"right\">%s</td>\n"
                    "<td width=\"25%%\" class=\"listLabel\" align=\"right\">%%</td>\n</tr>\n",
                    word(kTextTime));
    else
        printFormat(head, "<td class=\"listLabel\" align=\"right\">%s</td>\n<td class=\"listLabel\">&nbsp;</td>\n</tr>\n",
                    word(kTextTime));
    return std::move(head.text);
}

// What the calendar prints the same for every row of a report: its days and its weeks' heads.
struct CalendarLayout {
    // One entry per calendar cell, weekCount * 7 in order from the period start.
    std::vector<CalendarDay> days;
    std::vector<std::string> weekHeads;
};

// The calendar's fixed parts, formatted once while a report prints its rows.
const CalendarLayout& calendarLayout(std::int64_t start, int weekCount)
{
    // The layout is kept across calls and rebuilt only when the report number, the start or the
    // day count changes. Report number 0 never reuses it. The returned reference points into this
    // static, so the next call with another key overwrites what an earlier caller holds.
    static CalendarLayout kept;
    static std::int64_t keptStart = 0;
    static std::uint64_t keptReport = 0;
    // A negative week count gives no days; 5 weeks give 35.
    const std::size_t count = static_cast<std::size_t>(std::max(weekCount, 0)) * 7;
    if (reportState.reportNumber != 0 && keptReport == reportState.reportNumber && keptStart == start &&
        kept.days.size() == count)
        return kept;
    kept.days.clear();
    kept.weekHeads.clear();
    for (std::size_t i = 0; i < count; ++i)
        kept.days.push_back(calendarDay(start + static_cast<std::int64_t>(i) * kSecondsPerDay));
    for (int column = 0; column < weekCount; ++column)
        kept.weekHeads.push_back(weekHead(start + std::int64_t{column} * 7 * kSecondsPerDay, weekCount));
    keptStart = start;
    keptReport = reportState.reportNumber;
    return kept;
}

// Appends formatMinutes of the minutes in the report's time format; the hours and minutes
// of a clock are written here, the many cells of a report being the page's bulk.
void appendMinutes(std::string& text, int minutes)
{
    // Time format 0 is left to formatMinutes. Every other format is written here as hours and
    // two-digit minutes: 605 gives "10:05" and -75 gives "-1:15".
    if (report.TimeFormat == 0) {
        text += formatMinutes(minutes, report.TimeFormat);
        return;
    }
    // The magnitude is taken in long long, so negating the smallest int cannot overflow.
    const long long value = minutes;
    const long long magnitude = value < 0 ? -value : value;
    if (value < 0) text += '-';
    std::array<char, 24> hours{};
    // to_chars writes the hours into the buffer, and only the characters up to its returned end
    // are appended.
    text.append(hours.data(), std::to_chars(hours.data(), hours.data() + hours.size(), magnitude / 60).ptr);
    const int rest = static_cast<int>(magnitude % 60);
    text += ':';
    text += static_cast<char>('0' + rest / 10);
    text += static_cast<char>('0' + rest % 10);
}

void printDayCell(std::string& text, const CalendarDay& cell, std::array<int, kDayTotalsSlots>& weekSums)
{
    int value = 0;
    int percent = 0;
    // rowDays is consumed in calendar order through rowDayHead, and each cell advances the head at
    // most once when the dates match. The totals must therefore be sorted by date: an entry that
    // matches no cell stays at the head and holds back every later entry.
    DayTotalsList& days = reportState.rowDays;
    std::size_t& head = reportState.rowDayHead;
    if (head < days.size() && sameDay(days[head].date, cell.date)) {
        const DayTotals& d = days[head];
        for (std::size_t s = 0; s < weekSums.size(); ++s)
            weekSums[s] = static_cast<int>(static_cast<std::uint32_t>(weekSums[s]) + static_cast<std::uint32_t>(d.slots[s]));
        value = slotOf(d.slots, report.DimensionID1);
        percent = slotOf(d.slots, report.DimensionID2);
        ++head;
    }
    text += cell.head;
    // A zero value leaves the cell blank rather than printing 0:00.
    if (value == 0) text += "&nbsp;";
    else appendMinutes(text, value);
    if (report.DimensionID2 > 0) {
        text += cell.middle;
        text += percentOrBlank(percent);
        text += "</font></td></tr>\n";
    } else {
        // Without a second dimension the row still ends with a fourth cell, keeping the four
        // columns set up by weekHead.
        text += "</font></td><td class=\"listLine2\">&nbsp;</td></tr>\n";
    }
}

void appendWeekSums(std::string& text, const std::array<int, kDayTotalsSlots>& weekSums)
{
    // The week's footer is the first dimension's sum. With a second dimension it adds the
    // percentage of that dimension's two operands over the week, and a second row with the other
    // operand's sum. The final cell closes the table and cell that weekHead opened.
    const TimeDimension& d1 = findTimeDimension(report.DimensionID1);
    text += "<tr><td class=\"listLabel\" align=\"center\" colspan=2 height=18 nowrap><font class=\"tiny\">";
    text += escapeHtmlText(d1.TinyName);
    text += "</font></td>\n<td class=\"listLabel\" align=\"right\" nowrap><b>";
    appendMinutes(text, slotOf(weekSums, report.DimensionID1));
    text += "</b></td>";
    if (report.DimensionID2 > 0) {
        const TimeDimension& d2 = findTimeDimension(report.DimensionID2);
        const TimeDimension& other = findTimeDimension(otherOperandId());
        text += "<td class=\"listLabel\" align=\"right\" nowrap>";
        text += percentOrBlank(percentOf(slotOf(weekSums, d2.CalcID1), slotOf(weekSums, d2.CalcID2)));
        text += "</td></tr>\n<tr><td class=\"listLabel\" align=\"center\" colspan=2 nowrap><font class=\"tiny\">";
        text += escapeHtmlText(other.TinyName);
        text += "</font></td>\n<td class=\"listLabel\" align=\"right\" nowrap><b>";
        appendMinutes(text, slotOf(weekSums, otherOperandId()));
        text += "</b></td>";
    }
    text += "<td class=\"listLabel\">&nbsp;</td></tr>\n</table></td>\n";
}

} // namespace

void takeDayNames(const WordList& names)
{
    // The flag is set before filling, so even an empty word list counts as loaded and loadDayNames
    // does not ask again.
    reportState.dayNamesLoaded = true;
    reportState.dayNames.clear();
    for (const WordEntry& w : names) {
        if (reportState.dayNames.size() == kDayNameSlots) break;
        reportState.dayNames.push_back(w.text.substr(0, kDayNameLength));
    }
}

void loadDayNames()
{
    if (reportState.dayNamesLoaded) return;
    // takeDayNames copies the texts it keeps, so the list can be freed right after.
    WordList names = getWords(kDayNameKey, 0);
    takeDayNames(names);
    freeWords(names);
}

void printDayName(PageOutput& out, int n)
{
    loadDayNames();
    // n counts from the week's first day: with firstWeekDay 1, n 6 gives index 7, which dayName
    // wraps to 0 when fewer than 8 names are loaded. A negative index prints nothing.
    const long index = static_cast<long>(n) + monthPage.firstWeekDay;
    if (index < 0) return;
    printHtmlText(dayName(static_cast<std::size_t>(index)), out);
}

void printMonthCalendar(PageOutput& out)
{
    const std::optional<std::int64_t> start = dateToLocalSeconds(monthPage.weeks.periodStart);
    // A period start that cannot be converted prints no calendar at all.
    if (!start) return;
    const CalendarLayout& layout = calendarLayout(*start, monthPage.weeks.weekCount);
    // The row's calendar is gathered and written at once.
    std::string text;
    // Roughly 400 bytes per day cell is reserved, so the row's text seldom grows while it is
    // built.
    text.reserve(layout.days.size() * 400);
    for (int column = 0; column < monthPage.weeks.weekCount; ++column) {
        // The sums restart for each week column; seven cells feed them before the footer prints
        // them.
        std::array<int, kDayTotalsSlots> weekSums{};
        text += layout.weekHeads[static_cast<std::size_t>(column)];
        for (int i = 0; i < 7; ++i) printDayCell(text, layout.days[static_cast<std::size_t>(column * 7 + i)], weekSums);
        appendWeekSums(text, weekSums);
    }
    out.write(text);
}

void printBottomLines(PageOutput& out)
{
    // Only a report with a second dimension has bottom lines. One row gives the other operand's
    // names and month sum, the next gives the second dimension's month percentage.
    if (report.DimensionID2 <= 0) return;
    const TimeDimension& d2 = findTimeDimension(report.DimensionID2);
    const TimeDimension& other = findTimeDimension(otherOperandId());
    const auto& sums = reportState.monthSums;
    printFormat(out,
                "<tr><td nowrap><b>%s:</b></td><td>%s</td><td nowrap><font class=\"tiny\">%s:</font></td>"
                "<td align=\"right\" nowrap><b>%s</b></td></tr>\n"
                "<tr><td nowrap><b>%s:</b></td><td>%s</td><td nowrap><font class=\"tiny\">%s:</font></td>"
                "<td align=\"right\" nowrap><b>%d%%</b></td></tr>\n",
                escapeHtmlText(other.TinyName).c_str(), escapeHtmlText(other.LongName).c_str(), word(kTextSum),
                formatMinutes(slotOf(sums, otherOperandId()), report.TimeFormat).c_str(), word(kTextPercentOf),
                escapeHtmlText(d2.LongName).c_str(), word(kTextSum),
                percentOf(slotOf(sums, d2.CalcID1), slotOf(sums, d2.CalcID2)));
}

void printMonthTime(PageOutput& out)
{
    // The month sum of the first dimension, in the report's time format.
    printMinutes(slotOf(reportState.monthSums, report.DimensionID1), report.TimeFormat, out);
}

void printDimension1Name(PageOutput& out, bool tiny)
{
    const TimeDimension& d1 = findTimeDimension(report.DimensionID1);
    printHtmlText(tiny ? d1.TinyName : d1.LongName, out);
}

void printUserSelection(PageOutput& out)
{
    const ReportDefinition& r = report;
    const ReportState& s = reportState;
    // The result unit and group names are printed when the report splits per user or its user name
    // is "X". printSelectBoxes clears a show flag when a select box already shows that choice, so
    // a name is not printed twice.
    const bool grouped = r.PerUserResultUnit || r.PerUserGroupID || r.PerUserName;
    if (grouped || r.UserName == "X") {
        if (!r.UserResultUnit.empty() && s.show.userResultUnit)
            printFormat(out, "%s:&nbsp;&nbsp;", escapeHtmlText(s.names.userResultUnit).c_str());
        if (r.UserGroupID >= 0 && s.show.userGroup)
            printFormat(out, "%s:&nbsp;&nbsp;", escapeHtmlText(s.names.userGroup).c_str());
    }
    if (r.UserName != "X" && s.show.user) printHtmlText(s.names.user, out);
}

void printProjectSelection(PageOutput& out)
{
    const ReportDefinition& r = report;
    const ReportState& s = reportState;
    auto line = [&](const char* label, const std::string& value) {
        printFormat(out, "<tr><td>%s: <b>%s</b></td></tr>", label, escapeHtmlText(value).c_str());
    };
    // A single project is shown alone; the group, type, result unit and customer lines appear only
    // when no project is chosen.
    if (r.ProjectID > 0 && s.show.project) {
        line(getWord(kTextProject).c_str(), s.names.projectTitle);
        return;
    }
    // The project group line has no show flag to test, since printSelectBoxes offers no box for
    // it.
    if (r.ProjectGroup > 0) line(word(kTextProjectGroup), monthPage.projectGroupName);
    if (r.ProjectType > 0 && s.show.projectType) line(word(kTextProjectType), s.names.projectType);
    if (!r.ProjectResultUnit.empty() && s.show.projectResultUnit)
        printFormat(out, "<tr><td>%s: <b>%s - %s</b></td></tr>", word(kTextResultUnit),
                    escapeHtmlText(r.ProjectResultUnit).c_str(), escapeHtmlText(s.names.projectResultUnit).c_str());
    if (r.CustomerID >= 1 && s.show.customer) line(word(kTextCustomer), s.names.customer);
}
