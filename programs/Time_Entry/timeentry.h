#pragma once
// Time_Entry: users register, change and delete their working time per day, project and
// activity. The request's state lives in the globals below for the one request; the
// handlers (registrations.cpp) run before the page is chosen, the tags read the state.
#include "request/QZ_Global.h"
#include "records/rows.h"

#include <cstddef>
#include <string>

// Field widths (buffer sizes: the end of text included).
inline constexpr std::size_t kActionWidth = 20;
inline constexpr std::size_t kPageFieldWidth = 20;    // TimeFrame, TimeCounter, Selection, Registered
inline constexpr std::size_t kDateFieldWidth = 20;    // RegDate, OldDate
inline constexpr std::size_t kCommentsWidth = 256;    // a comment: at most 255 characters
// A RowID: a positive bigint of at most 18 digits (the field's buffer holds one more, so a
// longer value is seen as too long, not cut).
inline constexpr std::size_t kRowIdDigits = 18;
inline constexpr std::size_t kRowIdFieldWidth = kRowIdDigits + 2;
// The row template is held in a buffer of this size: at most 2999 bytes of it are used.
inline constexpr std::size_t kRowTemplateWidth = 3000;

// The day names of the selection page, read with the page's texts (dayNamesRead: they were).
extern WordList dayNames;
extern bool dayNamesRead;

// The minute step of the time selectors when the setting is missing or out of 1..30.
inline constexpr int kDefaultMinuteInterval = 15;
inline constexpr int kMaxMinuteInterval = 30;

// Whose rows are shown and written.
extern std::string timeUser;
// Minute step of the time selectors (1..30), from the setting MinuteInterval as read with
// the page's texts.
extern int minuteInterval;
extern int minuteIntervalSetting;
// The current local date and time; its date is the default day.
extern DateParts today;
// timeUser's rows of the shown day, only while the page of registered time is filled.
extern TimeRowList dayRows;
// Why the request's change was not made, as the page says it.
enum class ChangeMessage {
    None,
    Refused,      // a value is not valid or the change is not allowed
    Failed,       // the database failed
    DayChanged,   // the row the page showed is no longer at its place
    NoSuchDay,    // a date written as YYYY-MM-DD that does not exist
    BadTime,      // hours or minutes not whole, negative, none at all, or more than a day together
};
extern ChangeMessage changeMessage;

// The texts of the messages: shared ones, and time entry's own for a date that does not exist.
inline constexpr std::uint32_t kRefusedText = 40012;
inline constexpr std::uint32_t kFailedText = 40020;
inline constexpr std::uint32_t kDayChangedText = 40021;
inline constexpr std::uint32_t kNoSuchDayText = 37;
inline constexpr std::uint32_t kBadTimeText = 38;

// The message for a date field: none for a real day, NoSuchDay for a date written as
// YYYY-MM-DD that does not exist, Refused for anything else.
ChangeMessage dateMessage(std::string_view value);

int timeEntryMain();
void timeEntryDispatch();

// The changes of a day; each reads its own fields. An update is both in one transaction.
// A delete or update names the row by its position and RowID, as the page showed them.
// A posted RowID: digits only, greater than 0; false for anything else.
bool parseRowId(std::string_view value, std::int64_t& rowId);
void deleteTimeRow();
void updateTimeRow();
void insertTimeRow();

// The page tag table.
TagTable timeEntryTags();

// Reads timeUser's rows of the day into dayRows, each with its material count (rows of every
// user on the same project, activity, part).
void readDayRows(std::string_view day);
