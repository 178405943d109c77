// QZ_TeamAdmin: at most one change by Action, then the page that Action names. Groups are
// kept by administrators only: anyone else gets the access text alone, whatever he asks.
#include "teamadmin.h"

GroupPage page;

void setPageMessage(std::uint32_t text)
{
    if (page.message.empty()) page.message = getWord(text);
}

namespace {

// The name shown is read after a save or delete, so that it is the stored one.
std::string groupPage(std::string_view name)
{
    showRepeatedCreatedKey(page.UserGroupID, -1);
    loadUserGroupName();
    return std::string(name);
}

constexpr ActionRoute kActions[] = {
    {"saveUserGroup", saveUserGroupAction, Route::CreatesRows},
    {"deleteUserGroup", deleteUserGroupAction, Route::ChangesData},
};

constexpr PageRoute kPages[] = {
    {"Action", "QZ_TeamAdmin_top.htm", nullptr, "getGroupTop"},
    {"Action", "QZ_TeamAdmin_list.htm", nullptr, "getGroupList"},
    {"Action", "QZ_TeamAdmin_edit.htm", groupPage, "editUserGroup"},
    {"Action", "QZ_TeamAdmin_edit.htm", groupPage, "saveUserGroup"},
    {"Action", "QZ_TeamAdmin_list.htm", nullptr, "deleteUserGroup"},
    {"", "QZ_TeamAdmin_top.htm"},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void teamAdminDispatch()
{
    if (!mayAdminister()) {
        printAccessTextAlone();
        return;
    }
    page.Action = formText("Action", kActionWidth);
    if (getFormString("Anchor", page.Anchor, kAnchorWidth) != FormSuccess) page.Anchor = "Company";
    getFormInt("UserGroupID", page.UserGroupID, 0);
    page.SearchText = formText("SearchText", kSearchTextWidth);
    dispatchRequest(programRoutes, teamAdminTags());
}
