// Time_Entry: whose rows, the minute step, at most one change, then one of five pages.
#include "timeentry.h"
#include "tags.h"

#include "records/settings.h"

#include <algorithm>

std::string timeUser;
int minuteInterval = kDefaultMinuteInterval;
int minuteIntervalSetting = 0;
DateParts today;
TimeRowList dayRows;
ChangeMessage changeMessage = ChangeMessage::None;
WordList dayNames;
bool dayNamesRead = false;

namespace {

// The page of registered time lists the rows of the posted day (today when none is posted).
std::string loadDayRows(std::string_view templateName)
{
    std::string day;
    if (getFormString("RegDate", day, kDateFieldWidth) != FormSuccess) day = today.date;
    if (parseIsoDate(day)) {
        readDayRows(day);
    } else if (changeMessage == ChangeMessage::None) {
        changeMessage = dateMessage(day);
    }
    return std::string(templateName);
}

std::string loadSelection(std::string_view templateName)
{
    readSelectionAhead();
    return std::string(templateName);
}

constexpr ActionRoute kActions[] = {
    {"Delete", deleteTimeRow, Route::ChangesData},
    {"Update", updateTimeRow, Route::ChangesData},
    {"Insert", insertTimeRow, Route::CreatesRows},
};

constexpr PageRoute kPages[] = {
    {"TimeFrame", "TimeFrame_SA.htm"},
    {"TimeCounter", "SA_TimeCounter.htm"},
    {"Selection", "TimeTable_Selection_SA.htm", loadSelection},
    {"Registered", "TimeTable_Registered_SA.htm", loadDayRows},
    {"", "TimeTable_ex_SA.htm"},
};

int readMinuteInterval()
{
    const int value = minuteIntervalSetting;
    return value < 1 || value > kMaxMinuteInterval ? kDefaultMinuteInterval : value;
}

} // namespace

ChangeMessage dateMessage(std::string_view value)
{
    if (parseIsoDate(value)) return ChangeMessage::None;
    const bool written = value.size() == 10 && value[4] == '-' && value[7] == '-' &&
                         std::all_of(value.begin(), value.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
    return written ? ChangeMessage::NoSuchDay : ChangeMessage::Refused;
}

const ProgramRoutes programRoutes{kActions, kPages};

void timeEntryDispatch()
{
    timeUser = requestUser();
    datePartsNow(today);
    minuteInterval = readMinuteInterval();
    dispatchRequest(programRoutes, timeEntryTags());
    freeTimeRows(dayRows);
}
