// VOR_SignIn: the sign-in program that stands in for the outside one. GET shows the form;
// a POST from this application's own origin checks the password (unless the user name must
// wait after failed tries, throttle.h), opens a session (a VOR_UserSessions row and the
// session cookie) and sends the browser to the time module's start page.
#include "request/QZ_Global.h"
#include "origin.h"
#include "records/password.h"
#include "sessionid.h"
#include "throttle.h"

#include <array>
#include <cctype>
#include <strings.h>

namespace {

constexpr const char* kStartPage = "../time/start.htm";
constexpr const char* kSignInTemplate = "signin.htm";
constexpr std::size_t kCallerWidth = 21;
constexpr std::size_t kPasswordFieldWidth = 257;  // a password: at most 256 characters
constexpr std::size_t kStoredHashWidth = 201;     // VOR_Users.PassWord
constexpr int kSessionInsertTries = 3;

constexpr const char* kWrongLoginMessage = "Wrong user name or password.";
constexpr const char* kCheckFailedMessage = "Your session has ended. Please sign in again.";
constexpr const char* kUnavailableMessage = "Signing in is not possible right now. Please try again later.";
constexpr const char* kForeignPostMessage = "Please sign in on this page.";

// What the form shows; the tag printers read it.
struct SignInForm {
    std::string caller = "TIME";
    std::string userName;
    std::string message;
};
SignInForm form;

void printCaller(PageOutput& out, std::string_view) { printHtmlAttribute(form.caller, out); }
void printUserName(PageOutput& out, std::string_view) { printHtmlAttribute(form.userName, out); }
void printMessage(PageOutput& out, std::string_view) { printHtmlText(form.message, out); }

const std::array<TagEntry, 3> kSignInTags{{
    {"Caller", printCaller},
    {"UserName", printUserName},
    {"Message", printMessage},
}};

void showForm()
{
    printContentType("text/html");
    fillTemplate(kSignInTemplate, kSignInTags);
}

bool isLetters(const std::string& s)
{
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!std::isalpha(c)) return false;
    return true;
}

// A user name as it may go into the log: control characters would forge lines.
std::string printable(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

bool connectDatabase()
{
    std::string server, login, password;
    getAppConfig("SERVER", server, kServerWidth);
    getAppConfig("LOGIN", login, kLoginWidth);
    getAppConfig("PWD", password, kPasswordWidth);
    return dbConnect(login, password, server) == 0;
}

// The stored hash of an active user; none for an unknown or inactive one.
std::optional<std::string> activeUserHash(const std::string& userName)
{
    SqlBuilder sql;
    sql << "SELECT v.PassWord, q.Active_Status FROM VOR_Users v JOIN QZ_Users q ON q.UserName = v.UserName "
           "WHERE v.UserName = "
        << text(userName);
    DbStatement st(sql);
    if (st.execute() == -1) {
        logSqlError(st);
        return std::nullopt;
    }
    std::string hash;
    int active = 0;
    st.bindCol(1, hash, kStoredHashWidth);
    st.bindCol(2, active);
    int rc = st.fetch();
    if (rc == -1) logSqlError(st);
    if (rc != 0 || active != 1) return std::nullopt;
    return hash;
}

std::optional<std::string> openSession(const std::string& userName)
{
    for (int attempt = 0; attempt < kSessionInsertTries; ++attempt) {
        std::optional<std::string> id = newSessionId();
        if (!id) return std::nullopt;
        SqlBuilder sql;
        sql << "INSERT INTO VOR_UserSessions (SessionID, UserName) VALUES (" << text(*id) << ", "
            << text(userName) << ")";
        DbStatement st(sql);
        if (st.execute() == 0) return id;
        logSqlError(st);
    }
    return std::nullopt;
}

int refuse(const char* message)
{
    form.message = message;
    showForm();
    return 0;
}

std::string waitMessage(int seconds)
{
    return "Too many failed sign-ins for this user name. Please try again in " + std::to_string(seconds) +
           (seconds == 1 ? " second." : " seconds.");
}

int signIn()
{
    std::string password;
    const bool nameGiven = getFormString("UserName", form.userName, kUserNameWidth) == 0 && !form.userName.empty();
    const bool passwordGiven = getFormString("PassWord", password, kPasswordFieldWidth) == 0;

    // A page elsewhere could otherwise sign a visitor into an account of its choosing.
    if (!isSameOriginPost()) return refuse(kForeignPostMessage);

    if (!connectDatabase()) {
        appendLogArgs(kLibraryLogFile, "Sign-in: no database connection", {});
        return refuse(kUnavailableMessage);
    }
    if (!nameGiven) {
        // Takes the time of a check, like every wrong name or password.
        spendPasswordCheckTime(password);
        dbDisconnect();
        return refuse(kWrongLoginMessage);
    }
    // During the wait no password is checked at all, so guessing gains nothing from it.
    const SignInTry attempt = takeSignInTry(form.userName);
    if (attempt.outcome != SignInTry::Taken) {
        dbDisconnect();
        if (attempt.outcome == SignInTry::Failed) return refuse(kUnavailableMessage);
        form.message = waitMessage(attempt.waitSeconds);
        showForm();
        return 0;
    }

    const std::optional<std::string> hash = activeUserHash(form.userName);
    bool accepted = false;
    if (hash && passwordGiven) accepted = verifyPassword(password, *hash);
    else spendPasswordCheckTime(password);

    if (!accepted) {
        countSignInFailure(form.userName);
        dbDisconnect();
        appendLog(kLibraryLogFile, "Sign-in refused for user %s from %s", printable(form.userName),
                  printable(cgiEnv.remoteAddr));
        return refuse(kWrongLoginMessage);
    }

    clearSignInFailures(form.userName);
    removeExpiredSignInRows();
    std::optional<std::string> id = openSession(form.userName);
    dbDisconnect();
    if (!id) return refuse(kUnavailableMessage);
    printSessionCookieHeader(*id);
    printLocationHeader(kStartPage);
    return 0;
}

} // namespace

int pageMain()
{
    std::string caller;
    if (getFormString("Caller", caller, kCallerWidth) == 0 && isLetters(caller)) form.caller = caller;
    // Passwords are taken only from a posted form, never from an address.
    if (strcasecmp(cgiEnv.requestMethod.c_str(), "POST") == 0) return signIn();
    std::string checkFailed;
    if (getFormString("CheckFailed", checkFailed, 2) == 0 && checkFailed == "1") form.message = kCheckFailedMessage;
    showForm();
    return 0;
}
