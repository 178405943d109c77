/*
 * Splits a Cookie header into name/value pairs and looks one up by its exact name. findCookie
 * parses the whole header on each call and returns the first match.
 */
#include "cookie.h"

namespace {

std::string_view trimmed(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

} // namespace

std::vector<Cookie> parseCookies(std::string_view header)
{
    std::vector<Cookie> cookies;
    while (!header.empty()) {
        const std::size_t end = header.find(';');
        const std::string_view part = trimmed(header.substr(0, end));
        // Once no ';' is left, the rest is taken in one step and the loop ends. A trailing ';'
        // leaves an empty view, which also ends it.
        header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
        if (part.empty()) continue;
        const std::size_t eq = part.find('=');
        if (eq == std::string_view::npos) cookies.push_back({std::string(), std::string(part)});
        else cookies.push_back({std::string(trimmed(part.substr(0, eq))), std::string(trimmed(part.substr(eq + 1)))});
    }
    return cookies;
}

std::optional<std::string> findCookie(std::string_view header, std::string_view name)
{
    // An empty name never matches, although the parts without '=' yield cookies whose name is
    // empty.
    if (name.empty()) return std::nullopt;
    for (Cookie& c : parseCookies(header))
        if (c.name == name) return std::move(c.value);
    return std::nullopt;
}
