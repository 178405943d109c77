#pragma once
#include <cstdint>
// The login check every page starts with, the signed-in user and the process-wide values
// that the templates print (frame and target names, browser flags).
#include "sqlbuilder.h"

#include <cstddef>
#include <string>
#include <string_view>

// Widths of the user record (buffer sizes in the system's terms: the end of text included).
inline constexpr std::size_t kSessionIDWidth = 31;
inline constexpr std::size_t kUserNameWidth = 16;
inline constexpr std::size_t kUserFNameWidth = 51;
inline constexpr std::size_t kUserLNameWidth = 51;
inline constexpr std::size_t kLanguageWidth = 7;
inline constexpr std::size_t kResultUnitWidth = 9;
inline constexpr std::size_t kServerWidth = 20;    // SERVER and LOGIN: at most 19 characters
inline constexpr std::size_t kLoginWidth = 20;
inline constexpr std::size_t kPasswordWidth = 256; // PWD: wide enough for any installation
inline constexpr std::size_t kDefaultLanguageWidth = 11;  // a VOR_Languages.LanguageID
// The posted FrameSet: at most 14 characters (longer frame set names than the two in use
// fit); a longer value counts as missing.
inline constexpr std::size_t kFrameSetWidth = 15;

// The signed-in user: filled by checkLogin, kept for the whole process.
struct UserContext {
    std::string SessionID;
    std::string UserName;
    std::string User_FName;
    std::string User_LName;
    std::string Language;      // names the user's text column ("SE", "UK")
    int User_Role = 3;         // 1 administrator, 2 project leader, 3 member
    int Active_Status = 0;     // 0 inactive
    int ProjectOrder = 0;      // 0 by number, 1 by title, 2 recently used first
    int DepartmentID = 0;
    int UserGroupID = 0;
    std::int64_t PlanSavedTime = 0;  // seconds since 1970 of the last re-planning
    std::string ResultUnit;
    double CostPerHour = 0;
    double PricePerHour = 0;
    int EmployeNumber = 0;
    int EmployeType = 0;
    int TimeFormat = 0;        // 0 decimal hours, otherwise hours and minutes
};

extern UserContext currentUser;

// "TIME": the Caller of the sign-in redirect.
extern std::string appName;
// Set on every page: the system runs in time-registration mode.
extern bool timeMode;
// The DBMS name taken right after connecting; every dialect choice compares it.
extern std::string dbmsName;
// The configuration value DEFAULTLANGUAGE.
extern std::string defaultLanguage;

// The posted FrameSet (letters, digits and '_' only) or "QZ", and the frame and target
// names that follow from it.
extern std::string frameSet;
extern std::string targetMain;
extern std::string targetUpper;
extern std::string targetNav;
extern std::string frameMain;
extern std::string frameUpper;
extern std::string helpPage;

struct BrowserInfo {
    int isWindows = 0;
    int isWinNT = 0;
    int isMac = 0;
    int isLinux = 0;
    int isIE = 0;
    int isIE5 = 0;
    int isNetscape = 0;
    int isNetscape6 = 0;
};

extern BrowserInfo browser;

// Finds the session, connects, loads the user into `user` and sets the frame names and
// browser flags. 1: the page may go on (the connection stays open). 0: the whole response
// was written (the connection is closed): a redirect to the sign-in program when there is
// no session, or it ended, or its user is not active here; the 503 answer of outage.h when
// the database cannot be connected to or cannot read the session. A failed session read is
// logged, with the id masked, to the SQL error log and to logfile.log.
int checkLogin(UserContext& user);

// A client component's request (the "$new$" text reply) is told that the database cannot
// be reached in a text reply: its page entry says so before the login check.
void setTextReplyRequest(bool textReply);

// Sets `browser` from HTTP_USER_AGENT.
void detectBrowser();
// The flags for one user agent (case-sensitive substring tests).
BrowserInfo browserFromUserAgent(std::string_view userAgent);

// Sets frameSet and the frame and target names: a value of letters, digits and '_' that fits
// the width is taken, anything else (missing, empty, too long, other characters) gives "QZ".
void setFrameNames(const std::string& postedFrameSet);

// The signed-in user's language code, safe to use as (the start of) a column name: the
// user's Language when it is a LanguageID of VOR_Languages made of letters only, else
// DEFAULTLANGUAGE under the same test, else the empty text (which no SQL helper accepts).
// Checked against the database by the login check (it needs the connection); later calls
// take the remembered result and run no statement, so they are safe between fetches.
const std::string& userLanguageColumn();

// True when `code` is made of letters and is a LanguageID of VOR_Languages: only such a code
// may name a column. Runs one statement.
bool isLanguageColumn(std::string_view code);

// The user's language column for SQL, with an optional fixed suffix ("_Description",
// "Phase_Description"): ident(<code><suffix>). Invalid when there is no valid code.
SqlPiece userLanguageIdent(std::string_view suffix = {});

// The session cookie's name: SessionIDName of config.ini when it is a plain cookie name
// (letters, digits, '_', '-'), else "SessionID".
std::string sessionCookieName();

// "Set-Cookie: <name>=<id>; Path=/; HttpOnly; SameSite=Lax\n", one header line before the
// header that ends the block, with "; Secure" after the path when the request came over
// HTTPS (origin.h), so that the browser never sends the id over plain HTTP. An empty id
// writes the form that expires the cookie at once.
void printSessionCookieHeader(const std::string& sessionId);

// Forgets the checked language code (tests that change the user or the languages).
void resetUserLanguageColumn();
