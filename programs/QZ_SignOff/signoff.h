#pragma once
#include <string>

int signOffMain();
// Deletes the session row, then shows the signed-out page.
void signOffPage();
// Deletes the VOR_UserSessions row of the signed-in user's session id and user name.
void deleteSessionRow();
// The page processor of this program: its only tag is Tagg.
void signOffTemplate(const std::string& name);
