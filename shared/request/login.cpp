#include "request/login.h"

#include "config.h"
#include "db.h"
#include "dialect.h"
#include "form.h"
#include "request/formtoken.h"
#include "keyfile.h"
#include "liblog.h"
#include "origin.h"
#include "request/outage.h"
#include "request.h"
#include "session.h"
#include "request/sqllog.h"
#include "records/statements.h"

#include <cstdio>
#include <optional>

UserContext currentUser;
std::string appName;
bool timeMode = false;
std::string dbmsName;
std::string defaultLanguage;
std::string frameSet;
std::string targetMain;
std::string targetUpper;
std::string targetNav;
std::string frameMain;
std::string frameUpper;
std::string helpPage;
BrowserInfo browser;

namespace {

constexpr const char* kSignInUrl = "../../cgi-bin/VOR_SignIn.exe?";

// Whether the request is a client component's, answered in a text reply.
bool textReplyRequest = false;

void redirectToSignIn(bool checkFailed)
{
    printLocationHeader(std::string(kSignInUrl) + (checkFailed ? "CheckFailed=1&" : "") + "Caller=" + appName);
}

// ASCII only, whatever the locale: these texts become parts of SQL and of pages.
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool isFrameSetName(const std::string& s)
{
    if (s.empty()) return false;
    for (char c : s)
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_') return false;
    return true;
}

bool isLetters(const std::string& s)
{
    if (s.empty()) return false;
    for (char c : s)
        if (!isAsciiLetter(c)) return false;
    return true;
}

std::string cut(const std::string& s, std::size_t width)
{
    return s.size() < width ? s : s.substr(0, width - 1);
}

// The language check, remembered for the language pair it was made for.
struct LanguageCheck {
    std::string language;
    std::string fallback;
    std::string column;
};
std::optional<LanguageCheck> languageCheck;

} // namespace

bool isLanguageColumn(std::string_view code)
{
    if (!isLetters(std::string(code)) || !dbConnected()) return false;
    SqlBuilder sql;
    sql << "SELECT LanguageID FROM VOR_Languages WHERE LanguageID = " << text(code);
    return readText(sql, kDefaultLanguageWidth) == code;
}

namespace {

// What the login check reads of a signed-in user, in one statement: the session (the
// session library's widths), the user's settings of this system, and whether the session's
// language and the default language are installed.
struct SignedInRow {
    SessionUser session;
    UserContext settings;
    int ownLanguageFound = 0;
    int defaultLanguageFound = 0;
};

SqlBuilder signedInQuery(std::string_view id, int lifetimeSeconds)
{
    SqlBuilder sql;
    sql << "SELECT s.User_FName, s.User_LName, s.UserName, s.Language, u.User_Role, u.Active_Status, "
           "u.ProjectOrder, u.DepartmentID, u.ResultUnit, u.CostPerHour, u.PricePerHour, u.UserGroupID, "
           "u.TimeFormat, u.PlanSavedTime, u.EmployeNumber, u.EmployeType, "
           "CASE WHEN EXISTS( SELECT 1 FROM VOR_Languages g WHERE g.LanguageID = s.Language ) THEN 1 ELSE 0 END, "
           "CASE WHEN EXISTS( SELECT 1 FROM VOR_Languages g WHERE g.LanguageID = "
        << text(defaultLanguage)
        << " ) THEN 1 ELSE 0 END FROM ";
    // On PostgreSQL the session row is found first, on its own: the planner then joins one
    // row to its user's settings, where weighing the view's join and the settings together
    // cost it more than reading them (a statement every page runs).
    if (sqlDialect(dbmsName) == SqlDialect::PostgreSQL)
        sql << "(SELECT User_FName, User_LName, UserName, Language FROM VOR_Users_UserSessions"
               " WHERE "
            << liveSessionCondition("", id, lifetimeSeconds)
            << " OFFSET 0) s JOIN QZ_Users u ON u.UserName = s.UserName";
    else
        sql << "VOR_Users_UserSessions s JOIN QZ_Users u ON u.UserName = s.UserName WHERE "
            << liveSessionCondition("s.", id, lifetimeSeconds);
    return sql;
}

enum class SessionRead { Found, Missing, Failed };

// Steps 9 and 10 of the check: the session within its lifetime and its user's settings.
// Missing when there is no such session or no settings of this system; Failed when the
// database could not tell.
SessionRead loadSignedIn(const SessionUser& session, SignedInRow& row)
{
    row = SignedInRow{};
    row.settings.User_Role = 3;
    // The sign-in program issues only such ids; anything else cannot name a session.
    if (!isWellFormedSessionId(session.sessionId)) return SessionRead::Missing;
    const int lifetime = sessionLifetimeSeconds();
    DbStatement st(signedInQuery(session.sessionId, lifetime));
    UserContext& u = row.settings;
    int rc = st.execute();
    if (rc != -1) {
        st.bindCol(1, row.session.User_FName, kSessionFNameWidth);
        st.bindCol(2, row.session.User_LName, kSessionLNameWidth);
        st.bindCol(3, row.session.UserName, kSessionUserNameWidth);
        st.bindCol(4, row.session.Language, kSessionLanguageWidth);
        st.bindCol(5, u.User_Role);
        st.bindCol(6, u.Active_Status);
        st.bindCol(7, u.ProjectOrder);
        st.bindCol(8, u.DepartmentID);
        st.bindCol(9, u.ResultUnit, kResultUnitWidth);
        st.bindCol(10, u.CostPerHour);
        st.bindCol(11, u.PricePerHour);
        st.bindCol(12, u.UserGroupID);
        st.bindCol(13, u.TimeFormat);
        st.bindCol(14, u.PlanSavedTime);
        st.bindCol(15, u.EmployeNumber);
        st.bindCol(16, u.EmployeType);
        st.bindCol(17, row.ownLanguageFound);
        st.bindCol(18, row.defaultLanguageFound);
        rc = st.fetch();
    }
    if (rc == -1) {
        // The id lets anyone who reads the logs act as the user: it is not written there.
        const std::string masked = signedInQuery("********", lifetime).str();
        logSqlError(masked);
        logSqlFailure(kLibraryLogFile, "login.cpp", __LINE__, masked);
        return SessionRead::Failed;
    }
    return rc == 0 ? SessionRead::Found : SessionRead::Missing;
}

// The language column that the statement above already tells, so that the language check
// runs no statement of its own; nothing when it cannot tell (a session language that the
// session's width may have cut, or a default language too long for the user's).
std::optional<std::string> knownLanguageColumn(const SignedInRow& row, const std::string& language)
{
    const std::string& own = row.session.Language;
    const bool fromSession = !own.empty();
    if (fromSession && (own.size() >= kSessionLanguageWidth - 1 || language != own)) return std::nullopt;
    if (!fromSession && language != defaultLanguage) return std::nullopt;
    if (fromSession && isLetters(language) && row.ownLanguageFound) return language;
    if (isLetters(defaultLanguage) && row.defaultLanguageFound) return defaultLanguage;
    return std::string();
}

} // namespace

BrowserInfo browserFromUserAgent(std::string_view ua)
{
    BrowserInfo b;
    constexpr auto npos = std::string_view::npos;
    if (std::size_t win = ua.find("Win"); win != npos) {
        b.isWindows = 1;
        if (ua.find("NT", win) != npos) b.isWinNT = 1;
    } else if (ua.find("Mac") != npos) {
        b.isMac = 1;
    } else if (ua.find("Linux") != npos) {
        b.isLinux = 1;
    }
    if (std::size_t ie = ua.find("MSIE"); ie != npos) {
        b.isIE = 1;
        if (ua.find("5.", ie) != npos) b.isIE5 = 1;
    } else {
        b.isNetscape = 1;
        if (ua.find("Netscape6") != npos) b.isNetscape6 = 1;
    }
    return b;
}

void detectBrowser()
{
    browser = browserFromUserAgent(cgiEnv.httpUserAgent);
}

void setFrameNames(const std::string& postedFrameSet)
{
    frameSet = isFrameSetName(postedFrameSet) && postedFrameSet.size() < kFrameSetWidth ? postedFrameSet : "QZ";
    const bool qz = frameSet == "QZ";
    targetMain = qz ? "main" : "Page4";
    targetUpper = "uppe2";
    targetNav = qz ? "nav" : "Page3";
    frameMain = qz ? "" : "Set3.";
    frameUpper = qz ? "uppe." : "parent.Set2.";
    helpPage = qz ? "QZ_Invoice" : "TIME_Invoice";
}

const std::string& userLanguageColumn()
{
    // Without a connection nothing can be checked, and nothing is remembered.
    static const std::string none;
    if (!dbConnected()) return none;
    if (!languageCheck || languageCheck->language != currentUser.Language
        || languageCheck->fallback != defaultLanguage) {
        LanguageCheck check{currentUser.Language, defaultLanguage, {}};
        if (isLanguageColumn(currentUser.Language)) check.column = currentUser.Language;
        else if (isLanguageColumn(defaultLanguage)) check.column = defaultLanguage;
        languageCheck = std::move(check);
    }
    return languageCheck->column;
}

SqlPiece userLanguageIdent(std::string_view suffix)
{
    const std::string name = userLanguageColumn() + std::string(suffix);
    if (userLanguageColumn().empty()) return ident(name, {});
    return ident(name, {name});
}

std::string sessionCookieName()
{
    std::string name;
    readConfigFile(kConfigFile, "SessionIDName", name, kSessionIdNameWidth);
    bool plain = !name.empty();
    for (char c : name)
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_' && c != '-') plain = false;
    return plain ? name : kDefaultSessionIdName;
}

void printSessionCookieHeader(const std::string& sessionId)
{
    // Only an id of the session alphabet goes into the header; anything else expires.
    const bool set = isWellFormedSessionId(sessionId);
    std::string line = "Set-Cookie: " + sessionCookieName() + "=" + (set ? sessionId : "") + "; Path=/";
    if (cameOverHttps(requestOriginFromEnvironment())) line += "; Secure";
    if (!set) line += "; Max-Age=0; Expires=Thu, 01 Jan 1970 00:00:00 GMT";
    line += "; HttpOnly; SameSite=Lax\n";
    std::fputs(line.c_str(), stdout);
}

void resetUserLanguageColumn()
{
    languageCheck.reset();
}

void setTextReplyRequest(bool textReply) { textReplyRequest = textReply; }

int checkLogin(UserContext& user)
{
    appName = "TIME";
    timeMode = true;

    SessionUser session;
    if (!getSessionIdFromCookie(session)) {
        redirectToSignIn(false);
        return 0;
    }
    user.SessionID = cut(session.sessionId, kSessionIDWidth);

    std::string server, login, password;
    getAppConfig("SERVER", server, kServerWidth);
    getAppConfig("LOGIN", login, kLoginWidth);
    getAppConfig("PWD", password, kPasswordWidth);
    // A pooled server connection that a restart of the database closed costs the layer one
    // fresh connection (at connect or at the session lookup, before anything changed); a
    // database that stays out of reach is named as such, so that a signed-in user does not
    // believe he was signed out.
    if (dbConnect(login, password, server) != 0) {
        printDatabaseUnreachable(textReplyRequest);
        return 0;
    }
    dbmsName = dbDbmsNameCopy();
    forgetEndedSessionsTokensNowAndThen();

    defaultLanguage.clear();
    getAppConfig("DEFAULTLANGUAGE", defaultLanguage, kDefaultLanguageWidth);

    SignedInRow row;
    const SessionRead read = loadSignedIn(session, row);
    if (read == SessionRead::Failed) {
        dbDisconnect();
        printDatabaseUnreachable(textReplyRequest);
        return 0;
    }
    if (read == SessionRead::Missing || row.settings.Active_Status == 0) {
        dbDisconnect();
        redirectToSignIn(true);
        return 0;
    }
    const std::string sessionId = user.SessionID;
    user = row.settings;
    user.SessionID = sessionId;
    user.UserName = cut(row.session.UserName, kUserNameWidth);
    user.User_FName = cut(row.session.User_FName, kUserFNameWidth);
    user.User_LName = cut(row.session.User_LName, kUserLNameWidth);
    user.Language = cut(row.session.Language.empty() ? defaultLanguage : row.session.Language, kLanguageWidth);

    // A language code becomes part of SQL text: only an installed one is kept.
    // Checked here, once, so that later calls never run a statement of their own.
    if (&user == &currentUser) {
        if (const std::optional<std::string> known = knownLanguageColumn(row, user.Language))
            languageCheck = LanguageCheck{user.Language, defaultLanguage, *known};
        const std::string column = userLanguageColumn();
        if (!column.empty()) {
            user.Language = column;
            languageCheck->language = column;
        }
    }

    std::string posted;
    if (getFormString("FrameSet", posted, kFrameSetWidth) != 0) posted.clear();
    setFrameNames(posted);
    detectBrowser();
    return 1;
}
