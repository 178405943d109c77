// QZ_HolidayPlan: at most one change by Action, then the page that Action names. Anyone but
// an administrator gets the access text alone, whatever he asks.
#include "holidayplan.h"

#include <ctime>

HolidayPage page;

void setPageMessage(std::uint32_t text)
{
    if (page.message.empty()) page.message = getWord(text);
}

namespace {

// The company settings' top page is labelled with that program's texts.
std::string firmSetupTop()
{
    freeWords(words);
    words = getWords("QZ_FirmSetup", 1);
    return "QZ_FirmSetup_top.htm";
}

std::string adminPage(std::string_view name)
{
    if (name == "QZ_FirmSetup_top.htm") return firmSetupTop();
    return std::string(name);
}

std::string weekSettingsPage(std::string_view name)
{
    const std::string chosen = adminPage(name);
    if (chosen == name) loadWeekSettings();
    return chosen;
}

// After a refused save the page keeps the date and flag as typed.
std::string holidayRecordPage(std::string_view name)
{
    const std::string chosen = adminPage(name);
    if (chosen != name) return chosen;
    showRepeatedCreatedKey(page.HolidayID);
    const std::string typedDate = page.HolyDate;
    const int typedHalf = page.IsHalf;
    loadHolidayRecord();
    if (page.keepTyped) {
        page.HolyDate = typedDate;
        page.IsHalf = typedHalf;
    }
    return chosen;
}

template <void (*Save)()>
void savedSettings()
{
    Save();
    setPageMessage(kTextSaved);
}

constexpr ActionRoute kActions[] = {
    {"saveWeekSettings", savedSettings<saveWeekSettingsAction>, Route::ChangesData},
    {"copyHoliday", copyHolidayAction, Route::CreatesRows},
    {"saveHoliday", saveHolidayAction, Route::CreatesRows},
    {"deleteHoliday", deleteHolidayAction, Route::ChangesData},
};

constexpr PageRoute kPages[] = {
    {"Action", "QZ_FirmSetup_top.htm", adminPage, "loadAdmTop"},
    {"Action", "QZ_Adm_WeekSettings_countries.htm", adminPage, "loadCountries"},
    {"Action", "QZ_Adm_WeekSettings.htm", weekSettingsPage, "editWeekSettings"},
    {"Action", "QZ_Adm_WeekSettings.htm", weekSettingsPage, "saveWeekSettings"},
    {"Action", "QZ_Adm_Holidays_top.htm", adminPage, "loadHoliday"},
    {"Action", "QZ_Adm_Holidays_copy.htm", adminPage, "loadCopyPopup"},
    {"Action", "QZ_Adm_Holidays_top.htm", adminPage, "copyHoliday"},
    {"Action", "QZ_Adm_Holidays_back.htm", adminPage, "backHoliday"},
    {"Action", "QZ_Adm_Holidays_list.htm", adminPage, "listHoliday"},
    {"Action", "QZ_Adm_Holidays_edit.htm", holidayRecordPage, "editHoliday"},
    {"Action", "QZ_Adm_Holidays_edit.htm", holidayRecordPage, "saveHoliday"},
    {"Action", "QZ_Adm_Holidays_deleted.htm", nullptr, "deleteHoliday"},
    {"", "QZ_Adm_Holidays_top.htm", adminPage},
};

int yearInRange(int year) { return year < 1970 || year > 9999 ? 0 : year; }

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void holidayPlanDispatch()
{
    if (!mayAdminister()) {
        printAccessTextAlone();
        return;
    }
    page.Action = formText("Action", kActionWidth);
    getFormInt("Year", page.Year, 0);
    page.Year = yearInRange(page.Year);
    getFormInt("ToYear", page.ToYear, 0);
    page.ToYear = yearInRange(page.ToYear);
    page.HolyDate = formText("HolyDate", kHolyDateWidth);
    if (page.HolyDate.empty()) {
        DateParts now;
        datePartsNow(now);
        page.HolyDate = now.date;
    }
    getFormInt("IsHalf", page.IsHalf, 0);
    getFormInt("HolidayID", page.HolidayID, 0);
    getFormInt("FirstWeekDay", page.FirstWeekDay, 1);
    getFormInt("MinimalDaysInWeek1", page.MinimalDaysInWeek1, 4);
    dispatchRequest(programRoutes, holidayPlanTags());
}
