// QZ_TeamAdmin: the tag table of the group pages.
#include "teamadmin.h"

#include <array>

namespace {

void tagErrorMsg(PageOutput& out, std::string_view)
{
    if (!printAccessText(out)) printHtmlText(page.message, out);
}
void tagAction(PageOutput& out, std::string_view) { printHtmlAttribute(page.Action, out); }
void tagAnchor(PageOutput& out, std::string_view) { printHtmlAttribute(page.Anchor, out); }
void tagSearchText(PageOutput& out, std::string_view) { printHtmlAttribute(page.SearchText, out); }
void tagUserGroupID(PageOutput& out, std::string_view) { printFormat(out, "%d", page.UserGroupID); }
void tagUserGroupName(PageOutput& out, std::string_view) { printHtmlText(page.UserGroupName, out); }
void tagUserGroups(PageOutput& out, std::string_view) { printUserGroups(out); }
void tagUserGroupLanguages(PageOutput& out, std::string_view) { printUserGroupLanguages(out); }
void tagListChanged(PageOutput& out, std::string_view) { out.write(page.listChanged ? "true" : "false"); }
// Group 0, the new users' group, is never offered for deletion.
void tagDeleteButton(PageOutput& out, std::string_view)
{
    if (page.UserGroupID >= 1)
        printDeleteButton(out, getWord(kTextDeleteQuestion), page.UserGroupName, "deleteUserGroup(this)");
}

const std::array<TagEntry, 11> kTeamAdminTags{{
    {"Tagg", printTaggTag},
    {"ErrorMsg", tagErrorMsg},
    {"Action", tagAction},
    {"Anchor", tagAnchor},
    {"SearchText", tagSearchText},
    {"UserGroupID", tagUserGroupID},
    {"UserGroupName", tagUserGroupName},
    {"UserGroups", tagUserGroups},
    {"DeleteButton", tagDeleteButton},
    {"UserGroupLanguages", tagUserGroupLanguages},
    {"ListChanged", tagListChanged},
}};

} // namespace

TagTable teamAdminTags() { return kTeamAdminTags; }
