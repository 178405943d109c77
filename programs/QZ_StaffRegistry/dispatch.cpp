// QZ_StaffRegistry: at most one change by Action, then one page by Action.
#include "registry.h"

namespace {

bool refused() { return requestRefused() || refusedToSearchPage(); }

bool hasValue(std::string_view field)
{
    std::string value;
    const int rc = getFormString(field, value, 2);
    return rc == FormSuccess || rc == FormTruncated;
}

std::string afterDelete(std::string_view name) { return refused() ? "UserSearch.htm" : std::string(name); }

// Only administrators change the working settings: everybody else finds his own role,
// group, result unit, rates and employee number on his record as text, not as fields.
std::string editingPage(std::string_view name)
{
    if (mayAdminister()) return std::string(name);
    loadSettingNames();
    return "User_own.htm";
}

// The same save sent again shows the user the first one saved: a new user by the name the
// form gave him.
void showRepeatedUser()
{
    if (!requestRepeated()) return;
    userForm.UserName = postedUserName();
    if (userForm.UserName.empty()) userForm.UserName = postedNewUserName();
}

std::string afterSave(std::string_view name)
{
    if (refused()) return "UserSearch.htm";
    showRepeatedUser();
    if (lastSaveResult() < 0) return "user_newuser.htm";
    loadUserRecord();
    return editingPage(name);
}

std::string recordPage(std::string_view name)
{
    if (refused()) return "UserSearch.htm";
    showRepeatedUser();
    loadUserRecord();
    return std::string(name);
}

std::string newUserPage(std::string_view name)
{
    if (!mayAdminister()) {
        refuseWithSearchPage();
        return "UserSearch.htm";
    }
    userForm.UserLanguage = currentUser.Language;
    userForm.UserGroup = 0;
    userForm.User_Role = 3;
    return std::string(name);
}

// The search page's submit buttons: the take-in list and the import form are for
// administrators.
std::string searchPage(std::string_view name)
{
    const bool inactive = hasValue("SearchInactive");
    const bool import = !inactive && hasValue("Import");
    if ((inactive || import) && !mayAdminister()) {
        refuseWithSearchPage();
        return "UserSearch.htm";
    }
    if (inactive) return "UserSearch2.htm";
    if (import) return "upload_users.htm";
    return std::string(name);
}

std::string excelPage(std::string_view name)
{
    if (refused()) return "UserSearch.htm";
    if (spreadsheetPathFailed()) {
        stdoutPage().write("ERROR to find excelpath");
        return {};
    }
    return std::string(name);
}

// Others' records are read-only; the own record and, for administrators, every record
// opens for editing.
std::string userPage(std::string_view name)
{
    userForm.UserName = postedUserName();
    loadUserRecord();
    if (!mayAdminister() && !isOwnRecord(userForm.UserName)) return "User.htm";
    if (mayAdminister()) readRecordOptionsAhead();
    return editingPage(name);
}

std::string savedPage(std::string_view name)
{
    userForm.UserName = postedUserName();
    loadUserRecord();
    return std::string(name);
}

constexpr ActionRoute kActions[] = {
    {"DeleteUser", deleteUserAction, Route::ChangesData},
    {"SaveUser", saveUserAction, Route::CreatesRows, "Action", FormTokenForm::Printed, prepareUserSave},
    {"ActivateUser", activateUserAction, Route::ChangesData},
    {"ImportUser", importUserAction, Route::CreatesRows},
    {"GetExcel", writeUserSpreadsheet, Route::ChangesData},
};

constexpr PageRoute kPages[] = {
    {"Action", "UserSearch2.htm", afterDelete, "DeleteUser"},
    {"Action", "User_adm.htm", afterSave, "SaveUser"},
    {"Action", "User_adm.htm", recordPage, "ActivateUser"},
    {"Action", "User_adm.htm", recordPage, "ImportUser"},
    {"Action", "user_newuser.htm", newUserPage, "NewUser"},
    {"Action", "UserSearch1.htm", searchPage, "FreeSearch"},
    {"Action", "user_excel.htm", excelPage, "GetExcel"},
    {"Action", "User_adm.htm", userPage, "GetUser"},
    {"Action", "user_issaved.htm", savedPage, "IsSaved"},
    {"", "UserSearch.htm"},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void staffRegistryDispatch()
{
    getFormString("SearchText", searchText, kSearchTextWidth);
    dispatchRequest(programRoutes, staffRegistryTags());
}
