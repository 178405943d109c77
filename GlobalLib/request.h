#pragma once
// The request environment of one CGI process, read once at start.
#include <string>

struct CgiEnvironment {
    std::string serverSoftware, serverName, gatewayInterface, serverProtocol, serverPort;
    std::string requestMethod;
    std::string pathInfo, pathTranslated, scriptName;
    std::string queryString;
    std::string remoteHost, remoteAddr, authType, remoteUser, remoteIdent;
    std::string contentType;
    int contentLength = 0;
    std::string httpAccept, httpUserAgent;
    std::string httpCookie; // may be replaced by a page entry before the login check
    std::string httpAcceptLanguage;
};

// The process-wide request environment.
extern CgiEnvironment cgiEnv;

// Sets the target to the environment variable's text or to the empty text.
void readEnvValue(std::string& target, const char* name);

// Fills cgiEnv from the process environment (the 21 variables in their order).
void readCgiEnvironment();

// "Location: <url>\n\n" and "Content-type: <type>\n\n" (bare line feeds).
void printLocationHeader(const std::string& url);
void printContentType(const std::string& type);
