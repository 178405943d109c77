#include "login.h"

#include "config.h"
#include "db.h"
#include "form.h"
#include "keyfile.h"
#include "origin.h"
#include "request.h"
#include "session.h"
#include "sqllog.h"
#include "statements.h"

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

constexpr Column<UserContext> kUserSettingColumns[] = {
    {&UserContext::User_Role},     {&UserContext::Active_Status},
    {&UserContext::ProjectOrder},  {&UserContext::DepartmentID},
    {&UserContext::ResultUnit, kResultUnitWidth},
    {&UserContext::CostPerHour},   {&UserContext::PricePerHour},
    {&UserContext::UserGroupID},   {&UserContext::TimeFormat},
    {&UserContext::PlanSavedTime}, {&UserContext::EmployeNumber},
    {&UserContext::EmployeType},
};

// Step 10 of the check: the user's settings of this system.
void loadUserSettings(UserContext& user)
{
    user.User_Role = 3;
    user.Active_Status = 0;
    user.ProjectOrder = 0;
    user.DepartmentID = 0;
    user.UserGroupID = 0;
    user.PlanSavedTime = 0;
    user.ResultUnit.clear();
    user.CostPerHour = 0;
    user.PricePerHour = 0;
    user.EmployeNumber = 0;
    user.EmployeType = 0;
    user.TimeFormat = 0;

    SqlBuilder sql;
    sql << "SELECT User_Role, Active_Status, ProjectOrder, DepartmentID, ResultUnit, CostPerHour, "
           "PricePerHour, UserGroupID, TimeFormat, PlanSavedTime, EmployeNumber, EmployeType "
           "FROM QZ_Users WHERE UserName = "
        << text(user.UserName);
    readRow(sql, kUserSettingColumns, user);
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
    // fresh connection (at connect or at the session lookup, before anything changed);
    // only a database that stays out of reach sends the user to sign in.
    if (dbConnect(login, password, server) != 0) {
        redirectToSignIn(false);
        return 0;
    }
    dbmsName = dbDbmsNameCopy();

    if (!loadSessionUser(session)) {
        dbDisconnect();
        redirectToSignIn(true);
        return 0;
    }

    defaultLanguage.clear();
    getAppConfig("DEFAULTLANGUAGE", defaultLanguage, kDefaultLanguageWidth);

    user.UserName = cut(session.UserName, kUserNameWidth);
    user.User_FName = cut(session.User_FName, kUserFNameWidth);
    user.User_LName = cut(session.User_LName, kUserLNameWidth);
    user.Language = cut(session.Language.empty() ? defaultLanguage : session.Language, kLanguageWidth);

    loadUserSettings(user);
    if (user.Active_Status == 0) {
        dbDisconnect();
        redirectToSignIn(true);
        return 0;
    }

    // A language code becomes part of SQL text: only an installed one is kept.
    // Checked here, once, so that later calls never run a statement of their own.
    if (&user == &currentUser) {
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
