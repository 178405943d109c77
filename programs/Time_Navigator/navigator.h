#pragma once
// Time_Navigator: the menu frame of the time module: the main menu, the report and
// administration menus by role, and a fifth page.
#include "request/QZ_Global.h"

#include <string>

int navigatorMain();
void navigatorDispatch();
// The menu tag table.
TagTable navigatorTags();
