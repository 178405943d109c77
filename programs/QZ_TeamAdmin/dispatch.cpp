// QZ_TeamAdmin: at most one change by Action, then the page that Action names. Groups are
// kept by administrators only: anyone else gets the top page with 40012.
#include "teamadmin.h"

GroupPage page;

void setPageMessage(std::uint32_t text)
{
    if (page.message.empty()) page.message = getWord(text);
}

namespace {

bool refused = false;

bool refuseUnlessAdministrator()
{
    if (mayAdminister()) return false;
    refused = true;
    setPageMessage(kTextRefused);
    return true;
}

void saveGroup()
{
    if (!refuseUnlessAdministrator()) saveUserGroupAction();
}

void deleteGroup()
{
    if (!refuseUnlessAdministrator()) deleteUserGroupAction();
}

std::string adminPage(std::string_view name)
{
    if (refused || refuseUnlessAdministrator()) return "QZ_TeamAdmin_top.htm";
    return std::string(name);
}

// The name shown is read after a save or delete, so that it is the stored one.
std::string groupPage(std::string_view name)
{
    const std::string chosen = adminPage(name);
    showRepeatedCreatedKey(page.UserGroupID, -1);
    if (chosen == name) loadUserGroupName();
    return chosen;
}

constexpr ActionRoute kActions[] = {
    {"saveUserGroup", saveGroup, Route::CreatesRows},
    {"deleteUserGroup", deleteGroup, Route::ChangesData},
};

constexpr PageRoute kPages[] = {
    {"Action", "QZ_TeamAdmin_top.htm", adminPage, "getGroupTop"},
    {"Action", "QZ_TeamAdmin_list.htm", adminPage, "getGroupList"},
    {"Action", "QZ_TeamAdmin_edit.htm", groupPage, "editUserGroup"},
    {"Action", "QZ_TeamAdmin_edit.htm", groupPage, "saveUserGroup"},
    {"Action", "QZ_TeamAdmin_list.htm", adminPage, "deleteUserGroup"},
    {"", "QZ_TeamAdmin_top.htm", adminPage},
};

} // namespace

const ProgramRoutes programRoutes{kActions, kPages};

void teamAdminDispatch()
{
    page.Action = formText("Action", kActionWidth);
    if (getFormString("Anchor", page.Anchor, kAnchorWidth) != FormSuccess) page.Anchor = "Company";
    getFormInt("UserGroupID", page.UserGroupID, 0);
    page.SearchText = formText("SearchText", kSearchTextWidth);
    dispatchRequest(programRoutes, teamAdminTags());
}
