// QZ_HolidayPlan: the tag table of the holiday and week-settings pages.
#include "holidayplan.h"

#include <array>
#include <ctime>

namespace {

void tagErrorMsg(PageOutput& out, std::string_view)
{
    if (!printAccessText(out)) printHtmlText(page.message, out);
}
void tagDayNameArray(PageOutput& out, std::string_view) { printDayNameScript(out); }
void tagFirstWeekDay(PageOutput& out, std::string_view) { printFormat(out, "%d", page.FirstWeekDay); }
void tagMinimalDays(PageOutput& out, std::string_view) { printFormat(out, "%d", page.MinimalDaysInWeek1); }
// Year 0 becomes the current year for the rest of the page.
void tagYearOptions(PageOutput& out, std::string_view)
{
    if (page.Year == 0) {
        DateParts now;
        datePartsNow(now);
        page.Year = now.year;
    }
    for (int year = page.Year - 2; year <= page.Year + 2; ++year)
        printFormat(out, "<option value='%d'%s>%d</option>\n", year, year == page.Year ? " selected" : "", year);
}
void tagWeekDayOptions(PageOutput& out, std::string_view) { printWeekDayOptions(out); }
void tagMinimalOptions(PageOutput& out, std::string_view)
{
    for (int n : {1, 4, 7})
        printFormat(out, "<option value=\"%d\"%s>%d</option>\n", n, n == page.MinimalDaysInWeek1 ? " selected" : "", n);
}
void tagHolidayList(PageOutput& out, std::string_view) { printHolidayList(out); }
void tagMonthOptions(PageOutput& out, std::string_view) { printMonthOptions(0, 0, out); }
void tagHolidayLanguages(PageOutput& out, std::string_view) { printHolidayLanguages(out); }
void tagHolidayID(PageOutput& out, std::string_view) { printFormat(out, "%d", page.HolidayID); }
void tagYear(PageOutput& out, std::string_view) { printFormat(out, "%d", page.Year); }
void tagHolyDate(PageOutput& out, std::string_view) { printHtmlAttribute(page.HolyDate, out); }
void tagHolyName(PageOutput& out, std::string_view) { printHtmlText(page.HolyName, out); }
void tagCountrySettings(PageOutput& out, std::string_view) { printCountrySettings(out); }
void tagCheckIsHalf(PageOutput& out, std::string_view arg)
{
    if (static_cast<int>(tagNumber(arg)) == page.IsHalf) out.write(" checked");
}
void tagDeleteButton(PageOutput& out, std::string_view)
{
    if (page.HolidayID >= 1) printDeleteButton(out, getWord(kTextDeleteQuestion), page.HolyName, "deleteHoliday(this)");
}
// After a save or a deletion the list beside the form shows the holiday's year anew.
void tagListRefresh(PageOutput& out, std::string_view)
{
    if (page.savedYear > 0) printFormat(out, "<script>showHolidayList(%d);</script>\n", page.savedYear);
}

const std::array<TagEntry, 19> kHolidayPlanTags{{
    {"Tagg", printTaggTag},
    {"DayNameArray", tagDayNameArray},
    {"FirstWeekDay", tagFirstWeekDay},
    {"MinimalDaysInWeek1", tagMinimalDays},
    {"YearOptions", tagYearOptions},
    {"WeekDayOptions", tagWeekDayOptions},
    {"MinimalOptions", tagMinimalOptions},
    {"HolidayList", tagHolidayList},
    {"MonthOptions", tagMonthOptions},
    {"HolidayLanguages", tagHolidayLanguages},
    {"HolidayID", tagHolidayID},
    {"Year", tagYear},
    {"HolyDate", tagHolyDate},
    {"HolyName", tagHolyName},
    {"ErrorMsg", tagErrorMsg},
    {"CountrySettings", tagCountrySettings},
    {"CheckIsHalf", tagCheckIsHalf},
    {"DeleteButton", tagDeleteButton},
    {"ListRefresh", tagListRefresh},
}};

} // namespace

TagTable holidayPlanTags() { return kHolidayPlanTags; }
