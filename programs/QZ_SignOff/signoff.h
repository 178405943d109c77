#pragma once
#include "request/template.h"

int signOffMain();
// Ends the session only for the sign-out post from this application's own pages (the
// menu's form, the sign-out page's button); any other request shows the sign-out page.
void signOffDispatch();
// Deletes the VOR_UserSessions row of the signed-in user's session id and user name, then
// the session's one-time tokens; false when the session's statement failed (logged).
bool deleteSessionRow();
// The tag table of this program: Tagg, and ErrorMsg for a refused or failed request.
TagTable signOffTags();
