#pragma once
#include "template.h"

int signOffMain();
// Deletes the session row, then shows the signed-out page.
void signOffDispatch();
// Deletes the VOR_UserSessions row of the signed-in user's session id and user name.
void deleteSessionRow();
// The tag table of this program: its only tag is Tagg.
TagTable signOffTags();
