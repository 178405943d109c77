#pragma once
// Where a request comes from. A change of data is taken only from a POST that this
// application's own pages sent: its Origin (or, without one, its Referer) names the scheme,
// host and port that the request itself was sent to, and Sec-Fetch-Site, where the browser
// sends it, says "same-origin". A page on another site (or on another port of this host)
// can make a browser send a GET or a POST here, but not with our origin in those headers.
#include <string>
#include <string_view>

// The headers the decision reads, as the web server passes them.
struct RequestOrigin {
    std::string method;         // REQUEST_METHOD
    std::string https;          // HTTPS ("on" when the request came over TLS)
    std::string host;           // HTTP_HOST (host, with ":port" when not the default)
    std::string serverName;     // SERVER_NAME, used when there is no Host header
    std::string serverPort;     // SERVER_PORT
    std::string origin;         // HTTP_ORIGIN
    std::string referer;        // HTTP_REFERER
    std::string secFetchSite;   // HTTP_SEC_FETCH_SITE
};

// The values of this process's environment.
RequestOrigin requestOriginFromEnvironment();

// "scheme://host:port" in lower case with the port always written, or the empty text when
// `url` is not an absolute http or https address.
std::string normalizedOrigin(std::string_view url);

// True when the request came over TLS: HTTPS is "on" (or "1"), as the web server sets it,
// also for a TLS proxy in front of it when so configured.
bool cameOverHttps(const RequestOrigin& r);

// The origin the request was sent to, in the same form.
std::string ownOrigin(const RequestOrigin& r);

// True only for a POST from this application's own origin (see above).
bool isSameOriginPost(const RequestOrigin& r);
bool isSameOriginPost();
