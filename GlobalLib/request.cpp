#include "request.h"

#include "form.h"
#include "multipart.h"
#include "warm.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

// Every program supplies pageMain and may supply setupRuntime; the test binaries that link
// the runtime supply neither, so both are weak references here (null when absent).
extern int pageMain() __attribute__((weak));
extern void setupRuntime() __attribute__((weak));
extern int commandLineMain(int argc, char** argv) __attribute__((weak));

CgiEnvironment cgiEnv;

void readEnvValue(std::string& target, const char* name)
{
    const char* v = std::getenv(name);
    target = v ? v : "";
}

namespace {
// A plain text-to-integer conversion (blanks, sign, digits), clamped to 32 bits.
int toContentLength(const std::string& s)
{
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (v > 2147483647LL) v = 2147483647LL;
    if (v < -2147483647LL - 1) v = -2147483647LL - 1;
    return static_cast<int>(v);
}
} // namespace

void readCgiEnvironment()
{
    CgiEnvironment& e = cgiEnv;
    readEnvValue(e.serverSoftware, "SERVER_SOFTWARE");
    readEnvValue(e.serverName, "SERVER_NAME");
    readEnvValue(e.gatewayInterface, "GATEWAY_INTERFACE");
    readEnvValue(e.serverProtocol, "SERVER_PROTOCOL");
    readEnvValue(e.serverPort, "SERVER_PORT");
    readEnvValue(e.requestMethod, "REQUEST_METHOD");
    readEnvValue(e.pathInfo, "PATH_INFO");
    readEnvValue(e.pathTranslated, "PATH_TRANSLATED");
    readEnvValue(e.scriptName, "SCRIPT_NAME");
    readEnvValue(e.queryString, "QUERY_STRING");
    readEnvValue(e.remoteHost, "REMOTE_HOST");
    readEnvValue(e.remoteAddr, "REMOTE_ADDR");
    readEnvValue(e.authType, "AUTH_TYPE");
    readEnvValue(e.remoteUser, "REMOTE_USER");
    readEnvValue(e.remoteIdent, "REMOTE_IDENT");
    readEnvValue(e.contentType, "CONTENT_TYPE");
    std::string len;
    readEnvValue(len, "CONTENT_LENGTH");
    e.contentLength = toContentLength(len);
    readEnvValue(e.httpAccept, "HTTP_ACCEPT");
    readEnvValue(e.httpUserAgent, "HTTP_USER_AGENT");
    readEnvValue(e.httpCookie, "HTTP_COOKIE");
    readEnvValue(e.httpAcceptLanguage, "HTTP_ACCEPT_LANGUAGE");
}

namespace {

void printHeader(const char* label, const std::string& value)
{
    std::fputs(label, stdout);
    for (char c : value)
        if (c != '\r' && c != '\n') std::fputc(c, stdout);
    std::fputs("\n\n", stdout);
}

int parseRequestForm()
{
    switch (chooseFormParser(cgiEnv.requestMethod, cgiEnv.contentType)) {
    case FormParser::urlencoded:
        return parsePostInput();
    case FormParser::multipart:
        return parseMultipart(cgiEnv.contentLength);
    case FormParser::queryString:
        cgiEnv.contentLength = static_cast<int>(std::min<std::size_t>(cgiEnv.queryString.size(), 2147483647));
        return parseQueryString();
    case FormParser::none:
        break;
    }
    return 0;
}

} // namespace

void printLocationHeader(const std::string& url) { printHeader("Location: ", url); }

void printContentType(const std::string& type) { printHeader("Content-type: ", type); }

FormParser chooseFormParser(std::string_view method, std::string_view contentType)
{
    if (equalsIgnoreCase(method, "get")) return FormParser::queryString;
    if (!equalsIgnoreCase(method, "post")) return FormParser::none;
    if (equalsIgnoreCase(contentType, "application/x-www-form-urlencoded")) return FormParser::urlencoded;
    constexpr std::string_view multipartType = "multipart/form-data";
    if (equalsIgnoreCase(contentType.substr(0, multipartType.size()), multipartType)) return FormParser::multipart;
    return FormParser::none;
}

int parsePostBody(std::FILE* in, int contentLength)
{
    if (contentLength <= 0 || contentLength > kMaxContentLength) return 0;
    try {
        // Read straight into the body, at most 64 KB more at a time: it grows with what
        // arrives, so a length the client merely claims costs nothing, and a form of a few
        // hundred bytes touches no more memory than that.
        constexpr std::size_t kPiece = 64 * 1024;
        std::string body;
        while (body.size() < static_cast<std::size_t>(contentLength)) {
            const std::size_t used = body.size();
            const std::size_t want = std::min(kPiece, static_cast<std::size_t>(contentLength) - used);
            body.resize(used + want);
            const std::size_t got = std::fread(body.data() + used, 1, want, in);
            body.resize(used + got);
            if (got == 0) return 2;
        }
        return parseUrlEncoded(body);
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

int parsePostInput() { return parsePostBody(stdin, cgiEnv.contentLength); }

int parseQueryString()
{
    std::string_view q = cgiEnv.queryString;
    return parseUrlEncoded(q.substr(0, static_cast<std::size_t>(std::max(cgiEnv.contentLength, 0))));
}

namespace {

// One request from its environment and standard input to its page on standard output.
int runCgiRequest()
{
    // The page goes to the web server through a pipe or socket, where the standard buffer
    // would write it 4 KB at a time (a calendar report is 500 writes, each one waking the
    // server); pages that must show progress flush for themselves.
    static std::array<char, 64 * 1024> pageBuffer;
    std::setvbuf(stdout, pageBuffer.data(), _IOFBF, pageBuffer.size());
    if (setupRuntime) setupRuntime();
    readCgiEnvironment();
    if (runtimeOptions.userImportLayer) cgiEnv.httpAcceptLanguage.clear();
    freeFormEntries();
    loadUploadSettings();
    if (parseRequestForm() != 0) {
        freeFormEntries();
        return -1;
    }
    int result = pageMain ? pageMain() : -1;
    freeFormEntries();
    std::fflush(stdout);
    return result;
}

// "--serve SOCKET [SECONDS]": the program's warm parent (warm.h).
int serveFromCommandLine(int argc, char** argv)
{
    unsigned bound = kWarmDefaultSeconds;
    if (argc > 3) {
        const long seconds = std::strtol(argv[3], nullptr, 10);
        if (seconds <= 0 || seconds > 86400) {
            std::fprintf(stderr, "%s: the bound must be 1 to 86400 seconds\n", argv[0]);
            return 2;
        }
        bound = static_cast<unsigned>(seconds);
    }
    if (warmUpDrivers() == 0) std::fprintf(stderr, "%s: no ODBC driver loaded ahead; requests load it\n", argv[0]);
    return serveWarm(argv[2], bound, runCgiRequest);
}

} // namespace

// "--serve SOCKET [SECONDS]" on the command line (no GATEWAY_INTERFACE) makes the process the
// program's warm parent, which runs the request's road in a forked child per request (warm.h).
int runRequest(int argc, char** argv)
{
    // Run by hand with arguments, not by a web server (which always sets GATEWAY_INTERFACE
    // and may pass a query as arguments): the command line is the program's to answer.
    if (argc > 1 && !std::getenv("GATEWAY_INTERFACE")) {
        if (argc >= 3 && argc <= 4 && std::string_view(argv[1]) == "--serve") return serveFromCommandLine(argc, argv);
        if (commandLineMain) return commandLineMain(argc, argv);
    }
    return runCgiRequest();
}
