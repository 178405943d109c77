#pragma once
// QZ_TeamAdmin: the user groups. Administrators list, create, rename and delete them; a new
// group starts with a copy of the company's default week.
#include "request/QZ_Global.h"
#include "records/languagecolumns.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr const char* kTeamAdminKey = "QZ_TeamAdmin";
inline constexpr std::uint32_t kTextNewGroup = 1;
inline constexpr std::uint32_t kTextFailed = 6;
inline constexpr std::uint32_t kTextHasUsers = 7;
inline constexpr std::uint32_t kTextDeleteQuestion = 8;  // "Delete the group", the name follows
inline constexpr std::uint32_t kTextRefused = 40012;

inline constexpr std::size_t kActionWidth = 20;
inline constexpr std::size_t kAnchorWidth = 50;
inline constexpr std::size_t kSearchTextWidth = 50;
inline constexpr std::size_t kGroupNameWidth = 51;  // the column holds 50 characters

struct GroupPage {
    std::string Action;
    std::string Anchor;
    std::string SearchText;
    int UserGroupID = 0;
    std::string UserGroupName;
    std::string message;
    bool listChanged = false;  // a group was made, renamed or deleted: the list beside is read again
};

extern GroupPage page;

void setPageMessage(std::uint32_t text);

// groups.cpp
void saveUserGroupAction();
void deleteUserGroupAction();
void loadUserGroupName();
void printUserGroups(PageOutput& out);
void printUserGroupLanguages(PageOutput& out);

// dispatch.cpp, tags.cpp
void teamAdminDispatch();
TagTable teamAdminTags();
