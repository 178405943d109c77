// Time_Entry: whose rows, the minute step, at most one change, then one of five pages.
#include "timeentry.h"

#include "settings.h"

#include <array>
#include <string_view>

std::string timeUser;
int minuteInterval = kDefaultMinuteInterval;
DateParts today;
TimeRowList dayRows;
bool changeRefused = false;

namespace {

// The page is chosen by the first of these fields that is present.
struct PageChoice {
    std::string_view field;
    const char* templateName;
};
constexpr std::array<PageChoice, 4> kPages{{
    {"TimeFrame", "TimeFrame_SA.htm"},
    {"TimeCounter", "SA_TimeCounter.htm"},
    {"Selection", "TimeTable_Selection_SA.htm"},
    {"Registered", "TimeTable_Registered_SA.htm"},
}};
constexpr const char* kDefaultPage = "TimeTable_ex_SA.htm";

bool fieldPresent(std::string_view name, std::size_t width)
{
    std::string value;
    return getFormString(name, value, width) == FormSuccess;
}

// Another user's rows only for administrators and project leaders, and only of an active
// user; anyone else works on his own rows whatever the request names.
std::string chooseTimeUser()
{
    std::string posted;
    if (getFormString("UserName", posted, kTimeUserWidth) != FormSuccess) return currentUser.UserName;
    if (posted == currentUser.UserName) return posted;
    if (!mayActForOthers()) return currentUser.UserName;
    return isActiveUser(posted) ? posted : currentUser.UserName;
}

int readMinuteInterval()
{
    const int value = getSettingInt("MinuteInterval");
    return value < 1 || value > kMaxMinuteInterval ? kDefaultMinuteInterval : value;
}

void showRegisteredPage(const char* templateName)
{
    std::string day;
    if (getFormString("RegDate", day, kDateFieldWidth) != FormSuccess) day = today.date;
    if (parseIsoDate(day)) {
        dayRows = getTimeRows(0, 0, 0, day, day, timeUser);
        countRowMaterial();
    } else {
        changeRefused = true;
    }
    timeEntryTemplate(templateName);
    freeTimeRows(dayRows);
}

} // namespace

void timeEntryDispatch()
{
    timeUser = chooseTimeUser();
    datePartsNow(today);
    minuteInterval = readMinuteInterval();

    std::string action;
    if (getFormString("Action", action, kActionWidth) == FormSuccess) runTimeAction(action);

    for (const PageChoice& page : kPages) {
        if (!fieldPresent(page.field, kPageFieldWidth)) continue;
        if (page.field == "Registered") showRegisteredPage(page.templateName);
        else timeEntryTemplate(page.templateName);
        return;
    }
    timeEntryTemplate(kDefaultPage);
}
