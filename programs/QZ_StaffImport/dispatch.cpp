// QZ_StaffImport: at most one change by Action, then one page by Action (administrators
// only; the page entry answers everybody else).
#include "staffimport.h"

std::string pageMessage;
std::string requestUserName;
int requestCnt = 0;

namespace {

std::string reviewPage(std::string_view name) { return std::string(name); }

std::string afterUpload(std::string_view name)
{
    if (requestRefused()) return "upload_users_intoDB.htm";
    return rejectedRowCount == 0 ? std::string(name) : "upload_users_failed.htm";
}

std::string changePage(std::string_view name)
{
    loadUploadRow();
    return std::string(name);
}

// The import form, as the users' page offers it and labelled with that page's texts.
std::string startPage(std::string_view name)
{
    freeWords(words);
    words = getWords("QZ_StaffRegistry", 1);
    return std::string(name);
}

constexpr ActionRoute kActions[] = {
    {"UploadUsers", uploadUsersAction, Route::ChangesData},
    {"DeleteUploadUser", deleteUploadRowAction, Route::ChangesData},
    {"SaveUploadUser", renameUploadRowAction, Route::ChangesData},
    {"UploadUsers_IntoDB", commitUploadedUsersAction, Route::CreatesRows},
};

constexpr PageRoute kPages[] = {
    {"Action", "upload_users_intoDB.htm", afterUpload, "UploadUsers"},
    {"Action", "upload_users_change.htm", changePage, "ChangeUploadUser"},
    {"Action", "redirect.htm", reviewPage, "DeleteUploadUser"},
    {"Action", "redirect.htm", reviewPage, "SaveUploadUser"},
    {"Action", "upload_users_finished.htm", reviewPage, "UploadUsers_IntoDB"},
    {"Action", "upload_users_intoDB.htm", reviewPage, "UploadUsers_showUsers"},
    {"", "upload_users.htm", startPage},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void staffImportDispatch()
{
    getFormString("UserName", requestUserName, kWholeNameWidth);
    getFormInt("Cnt", requestCnt, 0);
    dispatchRequest(programRoutes, staffImportTags());
}
