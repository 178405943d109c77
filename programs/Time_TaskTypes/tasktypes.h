#pragma once
// Time_TaskTypes: the register of activities (TIME_Activity): new activities with cost and
// price per hour, their name and description in every language, the list with its search,
// and deleting by marking. Changes are the administrator's; others read the list.
#include "request/QZ_Global.h"

#include <cstdint>
#include <string>

inline constexpr std::uint32_t kTextFailed = 40012;  // shared: a change was not made
inline constexpr std::size_t kActivityNameWidth = 101;       // on creation and in the pages
inline constexpr std::size_t kActivityLanguageNameWidth = 256;  // from the language form
inline constexpr std::size_t kActivityDescriptionWidth = 5000;

// The activity of the page: below 0 the list, 0 a new one, above 0 that one.
extern int activityID;
extern std::string pageMessage;
// The loaded activity in the user's language.
struct LoadedActivity {
    std::string Name;
    std::string Description;
    double CostPerHour = 0;
    double PricePerHour = 0;
};
extern LoadedActivity loadedActivity;
// The languages of the language page, each with that language's name and description.
extern LanguageList activityLanguages;
extern const LanguageEntry* currentLanguage;

int taskTypesMain();
void taskTypesDispatch();

// The changes (administrators only; others get 40012 and nothing changes).
void createActivity();
void saveActivityPrices();
void saveActivityTexts();
void deleteActivity();

// Readers and page parts.
void loadActivity();
void loadActivityTexts();
void findActivityRows(PageOutput& out);
void printActivityLanguages(PageOutput& out);

// Every language whose code can name the register's columns (letters only), active or not
// unless activeOnly.
LanguageList activityColumnLanguages(int activeOnly);
TagTable taskTypesTags();
