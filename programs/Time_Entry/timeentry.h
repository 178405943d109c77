#pragma once
// Time_Entry: users register, change and delete their working time per day, project and
// activity. The request's state lives in the globals below for the one request; the
// handlers (registrations.cpp) run before the page is chosen, the tags read the state.
#include "QZ_Global.h"
#include "rows.h"

#include <cstddef>
#include <string>

// Field widths (buffer sizes: the end of text included).
inline constexpr std::size_t kActionWidth = 20;
inline constexpr std::size_t kPageFieldWidth = 20;    // TimeFrame, TimeCounter, Selection, Registered
inline constexpr std::size_t kDateFieldWidth = 20;    // RegDate, OldDate
inline constexpr std::size_t kCommentsWidth = 256;    // a comment: at most 255 characters
// The row template is held in a buffer of this size: at most 2999 bytes of it are used.
inline constexpr std::size_t kRowTemplateWidth = 3000;

// The minute step of the time selectors when the setting is missing or out of 1..30.
inline constexpr int kDefaultMinuteInterval = 15;
inline constexpr int kMaxMinuteInterval = 30;

// Whose rows are shown and written.
extern std::string timeUser;
// Minute step of the time selectors (1..30).
extern int minuteInterval;
// The current local date and time; its date is the default day.
extern DateParts today;
// timeUser's rows of the shown day, only while the page of registered time is filled.
extern TimeRowList dayRows;
// Set when a change was refused or failed: the page shows shared text 40012.
extern bool changeRefused;

// The shared text shown when a change is refused or fails.
inline constexpr std::uint32_t kChangeFailedText = 40012;

int timeEntryMain();
void timeEntryDispatch();

// The changes of a day; each reads its own fields. An update is both in one transaction.
void deleteTimeRow();
void updateTimeRow();
void insertTimeRow();

// The page tag table.
TagTable timeEntryTags();

// Sets each row's material count (rows of every user on the same project, activity, part).
void countRowMaterial();
