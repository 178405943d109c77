#pragma once
// Bookkeeping that other pages read back: the signed-in user's recently used projects
// (QZ_LastProjects), the moment a user's planned time was last spread anew (PlanSavedTime of
// QZ_Users) and the move of a project from state 1 to 2 with its first registration. A failed
// statement goes to the SQL error log; nothing reaches the page.
#include <string_view>

// Records that the signed-in user (currentUser) used the project now: the user's row for
// the project is stamped with the database's clock, or inserted so stamped. A failure keeps
// the project where it was in the list. Runs inside the caller's transaction, if any.
void rememberLastProject(int projectId);

// A project in state 1 moves to state 2; any other state is left alone.
void markProjectStarted(int projectId);

// Stamps the user's PlanSavedTime with the current time in seconds since 1970 (UTC).
void markPlanSaved(std::string_view userName);
