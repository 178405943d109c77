#pragma once
// The request environment of one CGI process, read once at start.
#include <cstdio>
#include <string>
#include <string_view>

struct CgiEnvironment {
    std::string serverSoftware, serverName, gatewayInterface, serverProtocol, serverPort;
    std::string requestMethod;
    std::string pathInfo, pathTranslated, scriptName;
    std::string queryString;
    std::string remoteHost, remoteAddr, authType, remoteUser, remoteIdent;
    std::string contentType;
    int contentLength = 0;
    std::string httpAccept, httpUserAgent;
    std::string httpCookie;
    std::string httpAcceptLanguage;
};

// The process-wide request environment.
extern CgiEnvironment cgiEnv;

// Sets the target to the environment variable's text or to the empty text.
void readEnvValue(std::string& target, const char* name);

// Fills cgiEnv from the process environment (the 21 variables in their order).
void readCgiEnvironment();

// "Location: <url>\n\n" and "Content-type: <type>\n\n" (bare line feeds). A carriage
// return or line feed in the value is dropped: it could start a header of its own.
void printLocationHeader(const std::string& url);
void printContentType(const std::string& type);

// The program's page entry: runs the page once the request has been read; its result is
// the process's exit code. Every program supplies it.
int pageMain();

// Optional: a program that needs runtime options (form.h: enableFileUploads,
// useUserImportLayer) defines this; the process entry calls it before reading the request.
void setupRuntime();

// Optional: the answer to a command line when the program is run by hand (arguments, and
// no GATEWAY_INTERFACE in the environment); the page services define it (routes.h).
int commandLineMain(int argc, char** argv);

// The road of one request: environment, upload settings, form data, pageMain, release.
// A form that cannot be read ends the process with -1 and no output at all.
int runRequest(int argc, char** argv);

// Which form parser a request gets, from REQUEST_METHOD and CONTENT_TYPE (letter case
// ignored). A urlencoded type with a parameter (such as a charset) gets no fields.
enum class FormParser { none, urlencoded, multipart, queryString };
FormParser chooseFormParser(std::string_view method, std::string_view contentType);

// Reads the POST body (cgiEnv.contentLength bytes of standard input) as urlencoded data.
// 0 (also for a length of 0, negative or above kMaxContentLength: no fields), 1 out of
// memory, 2 the body ended early (no fields added).
int parsePostInput();
int parsePostBody(std::FILE* in, int contentLength);

// Parses QUERY_STRING as urlencoded data.
int parseQueryString();
