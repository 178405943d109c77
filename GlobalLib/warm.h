#pragma once
// The warm parent: a resident process of one program that has loaded the ODBC driver manager,
// the driver and the driver's libraries once, and forks a process of its own for every request
// that the web server hands it over SCGI on a Unix socket. The child reads its environment and
// body from the socket and runs the request exactly as the program runs it under CGI; the
// parent holds no connection, no request data and no file of a request.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using ScgiHeaders = std::vector<std::pair<std::string, std::string>>;

// The headers of an SCGI request's netstring body ("NAME\0value\0..." without its length and
// comma): nothing when the block is malformed (an odd count of fields, an empty name, no
// CONTENT_LENGTH first with a length of digits only).
std::optional<ScgiHeaders> parseScgiHeaders(std::string_view block);

// What a child that died by a signal before it wrote anything answers, in CGI form.
extern const std::string_view kWarmCrashAnswer;

// How long a request may run, in seconds, when the command line names no other bound: the
// web server waits as long (its SCGI read-timeout, scripts/install-web.sh).
constexpr unsigned kWarmDefaultSeconds = 300;

// Loads every driver listed in the ODBC driver registration (ODBCSYSINI) with its libraries
// and reads every data source's attributes (datasource.h), without connecting; returns how
// many drivers were loaded.
int warmUpDrivers();

// Serves SCGI requests on the Unix socket at socketPath (made anew, mode 600) until SIGTERM
// or SIGINT: then it stops accepting, waits for the running children and returns 0. Every
// child runs runChild with its request in the process environment, standard input and
// output, and ends with its result as exit code; one running past boundSeconds is ended by
// SIGALRM. Each request's peak and private memory go to standard error while the reports
// are on: from the start with VOR_WARM_REPORT=1, and between SIGUSR1 and SIGUSR2. Returns
// non-zero when the socket cannot be made.
int serveWarm(const std::string& socketPath, unsigned boundSeconds, int (*runChild)());
