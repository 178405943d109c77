// The floor of the benchmark: the least that any page of the system does for a request.
// The process starts, reads its request and config.ini, connects through ODBC, looks up
// the session of its cookie (one query), disconnects and prints a small page. Every page
// pays at least this much, so each page is measured against it.
//
// The field Stop cuts the request short, so that the benchmark can split what a request
// costs: "start" answers before any configuration or database work, "connect" after
// connecting without a query. The page ends with a comment of the phase times measured
// inside the process:
//   <!-- phases ms: config C connect N query Q disconnect D -->
#include "VOR_Global.h"
#include "request/escape.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// SERVER and LOGIN hold at most 19 characters; a password may be longer.
constexpr std::size_t kServerWidth = 20;
constexpr std::size_t kLoginWidth = 20;
constexpr std::size_t kPasswordWidth = 256;
constexpr std::size_t kStopWidth = 10;

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void printPageStart()
{
    printContentType("text/html");
    std::fputs("<html><head><title>Floor</title></head><body>\n", stdout);
}

void printPageEnd() { std::fputs("</body></html>\n", stdout); }

} // namespace

int pageMain()
{
    std::string stop;
    getFormString("Stop", stop, kStopWidth);
    if (stop == "start") {
        printPageStart();
        std::fputs("<p>Started</p>\n", stdout);
        printPageEnd();
        return 0;
    }

    const Clock::time_point begun = Clock::now();
    std::string server;
    std::string login;
    std::string password;
    getAppConfig("SERVER", server, kServerWidth);
    getAppConfig("LOGIN", login, kLoginWidth);
    getAppConfig("PWD", password, kPasswordWidth);
    SessionUser sessionUser;
    getSessionIdFromCookie(sessionUser);
    const Clock::time_point configured = Clock::now();

    if (dbConnect(login, password, server) != 0) {
        printPageStart();
        std::fputs("<p>No database connection</p>\n", stdout);
        printPageEnd();
        return 0;
    }
    const Clock::time_point connected = Clock::now();

    const bool query = stop != "connect";
    const bool signedIn = query && loadSessionUser(sessionUser) == 1;
    const Clock::time_point queried = Clock::now();
    dbDisconnect();
    const Clock::time_point disconnected = Clock::now();

    printPageStart();
    if (!query) {
        std::fputs("<p>Connected</p>\n", stdout);
    } else if (signedIn) {
        std::fputs("<p>Signed in: ", stdout);
        printHtmlText(sessionUser.User_FName + " " + sessionUser.User_LName + " (" + sessionUser.UserName + ")");
        std::fputs("</p>\n", stdout);
    } else {
        std::fputs("<p>No session</p>\n", stdout);
    }
    std::printf("<!-- phases ms: config %.3f connect %.3f query %.3f disconnect %.3f -->\n",
                millisecondsBetween(begun, configured), millisecondsBetween(configured, connected),
                millisecondsBetween(connected, queried), millisecondsBetween(queried, disconnected));
    printPageEnd();
    return 0;
}
