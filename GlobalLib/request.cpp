#include "request.h"

#include <cstdio>
#include <cstdlib>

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

void printLocationHeader(const std::string& url)
{
    std::fputs("Location: ", stdout);
    std::fputs(url.c_str(), stdout);
    std::fputs("\n\n", stdout);
}

void printContentType(const std::string& type)
{
    std::fputs("Content-type: ", stdout);
    std::fputs(type.c_str(), stdout);
    std::fputs("\n\n", stdout);
}
