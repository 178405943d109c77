#pragma once
// Time_Navigator: the menu frame of the time module: the main menu, the report and
// administration menus by role, and a fifth page.
#include "QZ_Global.h"

#include <string>

inline constexpr std::size_t kNavigatorActionWidth = 50;  // Action: at most 49 characters

int navigatorMain();
void navigatorDispatch();
// Fills a menu template; a missing one names CGIPATH before its path.
void navigatorTemplate(const std::string& name);
