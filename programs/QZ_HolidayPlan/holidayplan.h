#pragma once
// QZ_HolidayPlan: the company's public holidays, named in every language, listed and copied
// by year, and the two week settings every week number follows. Administrators only.
#include "request/QZ_Global.h"
#include "records/languagecolumns.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline constexpr const char* kHolidayPlanKey = "QZ_HolidayPlan";
inline constexpr std::uint32_t kTextNotSaved = 1;
inline constexpr std::uint32_t kTextNewHoliday = 6;
inline constexpr std::uint32_t kTextNotCopied = 20;
inline constexpr std::uint32_t kTextSaved = 21;
inline constexpr std::uint32_t kTextNameMissing = 22;
inline constexpr std::uint32_t kTextDeleteQuestion = 26;  // "Delete the public holiday", the name follows
inline constexpr std::uint32_t kTextRefused = 40012;

inline constexpr std::size_t kActionWidth = 30;
inline constexpr std::size_t kHolyDateWidth = 30;
inline constexpr std::size_t kHolyNameWidth = 255;

struct HolidayPage {
    std::string Action;
    int Year = 0;
    int ToYear = 0;
    std::string HolyDate;
    int IsHalf = 0;
    int HolidayID = 0;
    int FirstWeekDay = 1;
    int MinimalDaysInWeek1 = 4;
    std::string HolyName;
    std::string message;
    // The names typed in a save that was refused, by language code: the page shows them
    // again instead of the stored ones, so nothing typed is lost.
    std::vector<std::pair<std::string, std::string>> typedNames;
    std::string typedUserName;  // the name in the signed-in user's language, posted or not
    bool keepTyped = false;
    int savedYear = 0;  // a holiday was saved or deleted: the list beside it shows that year anew
};

extern HolidayPage page;

void setPageMessage(std::uint32_t text);

// holidays.cpp
void saveHolidayAction();
void deleteHolidayAction();
void copyHolidayAction();
void saveWeekSettingsAction();
void loadHolidayRecord();
void loadWeekSettings();
void printHolidayList(PageOutput& out);
void printHolidayLanguages(PageOutput& out);
void printCountrySettings(PageOutput& out);
void printWeekDayOptions(PageOutput& out);

// dispatch.cpp, tags.cpp
void holidayPlanDispatch();
TagTable holidayPlanTags();
