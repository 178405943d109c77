// Time_TaskTypes: at most one change, the first whose field is present, then the page.
#include "tasktypes.h"

int activityID = 0;
std::string pageMessage;
LoadedActivity loadedActivity;
LanguageList activityLanguages;
const LanguageEntry* currentLanguage = nullptr;

namespace {

std::string loadLanguagePage(std::string_view templateName)
{
    if (!mayAdminister()) return "adm_activities_list.htm";
    activityLanguages = activityColumnLanguages(1);
    loadActivityTexts();
    return std::string(templateName);
}

// Those who do not keep the register see its list, whatever else they ask for.
std::string chooseActivityPage(std::string_view)
{
    showRepeatedCreatedKey(activityID);
    if (!mayAdminister() || activityID < 0) return "adm_activities_list.htm";
    if (activityID == 0) return "adm_activities_new.htm";
    loadActivity();
    return "adm_activities_main.htm";
}

// A posted SaveNew together with Delete creates: the first present field wins.
constexpr ActionRoute kActions[] = {
    {"", createActivity, Route::CreatesRows, "SaveNew"},
    {"", saveActivityPrices, Route::ChangesData, "SavePrice"},
    {"", saveActivityTexts, Route::ChangesData, "SaveLang"},
    {"", deleteActivity, Route::ChangesData, "Delete"},
};

constexpr PageRoute kPages[] = {
    {"UpdateLang", "adm_activities_lang.htm", loadLanguagePage},
    {"Top", "adm_activities_top.htm"},
    {"", "", chooseActivityPage},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void taskTypesDispatch()
{
    getFormInt("ActivityID", activityID, 0);
    dispatchRequest(programRoutes, taskTypesTags());
}
