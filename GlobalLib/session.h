#pragma once
// The signed-in session: its id from the session cookie, then its row of VOR_Users_UserSessions.
#include "sqlbuilder.h"

#include <cstddef>
#include <string>
#include <string_view>

// Widths of the session fields (buffer sizes: the end of text included).
inline constexpr std::size_t kSessionIdMax = 30;         // letters and digits only
inline constexpr std::size_t kSessionUserNameWidth = 16;
inline constexpr std::size_t kSessionFNameWidth = 51;
inline constexpr std::size_t kSessionLNameWidth = 51;
inline constexpr std::size_t kSessionLanguageWidth = 6;
inline constexpr std::size_t kSessionIdNameWidth = 51;   // the cookie's name, from config.ini
inline constexpr const char* kDefaultSessionIdName = "SessionID";

// How long a session lasts from sign-in: SessionHours of the configuration, whole hours from
// 1 to 8784 (a leap year); missing or anything else gives 12.
inline constexpr int kDefaultSessionHours = 12;
inline constexpr int kMaxSessionHours = 8784;

struct SessionUser {
    std::string sessionId;
    std::string UserName;
    std::string User_FName;
    std::string User_LName;
    std::string Language;
};

// Sets sessionId from the first cookie whose name is exactly SessionIDName of config.ini
// (default "SessionID"), as it stands. 1 found (also when empty), 0 no such cookie.
int getSessionIdFromCookie(SessionUser& sessionUser);

// The session lifetime in seconds (SessionHours, see above).
int sessionLifetimeSeconds();

// Reads the session row of sessionId into the other fields (several rows: the last wins).
// 1 found, 0 not found. An id that is not 1 to 30 letters and digits is never looked up: 0.
// A session older than its lifetime (by the database's clock) is not found either.
// A failed query is written to logfile.log, with the id masked.
int loadSessionUser(SessionUser& sessionUser);

// The condition that a session row of VOR_Users_UserSessions (under the alias "s." or none)
// is this id's and still within its lifetime: the one test of a live session, for
// statements that read more beside it.
SqlBuilder liveSessionCondition(std::string_view alias, std::string_view id, int lifetimeSeconds);

// True for an id the sign-in program can have issued: 1 to 30 ASCII letters and digits.
bool isWellFormedSessionId(const std::string& id);
