#include "origin.h"

#include <cstdlib>

namespace {

std::string envValue(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return lower(a) == lower(b);
}

bool isPort(std::string_view s)
{
    if (s.empty() || s.size() > 5) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "host" or "host:port" (an IPv6 literal in brackets keeps its colons) with the scheme's
// default port filled in; empty when malformed.
std::string hostWithPort(std::string_view authority, std::string_view scheme)
{
    if (authority.empty() || authority.find_first_of("/?#@\\ \t\r\n") != std::string_view::npos) return {};
    std::string_view host = authority;
    std::string_view port;
    const std::size_t close = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (!isPort(port)) return {};
    }
    if (host.empty()) return {};
    std::string p(port);
    if (p.empty()) p = scheme == "https" ? "443" : "80";
    while (p.size() > 1 && p.front() == '0') p.erase(0, 1);
    return lower(host) + ":" + p;
}

} // namespace

RequestOrigin requestOriginFromEnvironment()
{
    RequestOrigin r;
    r.method = envValue("REQUEST_METHOD");
    r.https = envValue("HTTPS");
    r.host = envValue("HTTP_HOST");
    r.serverName = envValue("SERVER_NAME");
    r.serverPort = envValue("SERVER_PORT");
    r.origin = envValue("HTTP_ORIGIN");
    r.referer = envValue("HTTP_REFERER");
    r.secFetchSite = envValue("HTTP_SEC_FETCH_SITE");
    return r;
}

std::string normalizedOrigin(std::string_view url)
{
    const std::size_t sep = url.find("://");
    if (sep == std::string_view::npos) return {};
    const std::string scheme = lower(url.substr(0, sep));
    if (scheme != "http" && scheme != "https") return {};
    std::string_view rest = url.substr(sep + 3);
    const std::size_t end = rest.find_first_of("/?#");
    if (end != std::string_view::npos) rest = rest.substr(0, end);
    const std::string hp = hostWithPort(rest, scheme);
    return hp.empty() ? std::string() : scheme + "://" + hp;
}

bool cameOverHttps(const RequestOrigin& r)
{
    return equalsIgnoringCase(r.https, "on") || r.https == "1";
}

std::string ownOrigin(const RequestOrigin& r)
{
    const std::string scheme = cameOverHttps(r) ? "https" : "http";
    std::string authority = r.host;
    if (authority.empty()) {
        if (r.serverName.empty()) return {};
        authority = r.serverName;
        if (!r.serverPort.empty()) authority += ":" + r.serverPort;
    }
    const std::string hp = hostWithPort(authority, scheme);
    return hp.empty() ? std::string() : scheme + "://" + hp;
}

bool isSameOriginPost(const RequestOrigin& r)
{
    if (!equalsIgnoringCase(r.method, "POST")) return false;
    if (!r.secFetchSite.empty() && !equalsIgnoringCase(r.secFetchSite, "same-origin")) return false;
    const std::string own = ownOrigin(r);
    if (own.empty()) return false;
    // A browser that sends Origin sends it on every POST; "null" (a sandboxed frame, a
    // redirect across sites) is not ours. Only without it does the Referer speak.
    const std::string& claimed = !r.origin.empty() ? r.origin : r.referer;
    return !claimed.empty() && normalizedOrigin(claimed) == own;
}

bool isSameOriginPost()
{
    return isSameOriginPost(requestOriginFromEnvironment());
}
