#pragma once
// The Cookie request header read as a browser writes it: "name=value" pairs separated by
// ';'. A cookie is found only by its whole name: "XSessionID=1" is not a SessionID cookie.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Cookie {
    std::string name;
    std::string value;
};

// The pairs in the order sent, blanks around names and values dropped. A part without '='
// is a cookie without a name (browsers read it so), and empty parts are skipped.
std::vector<Cookie> parseCookies(std::string_view header);

// The value of the first cookie named exactly `name` (letter case counts); none when no
// cookie has that name.
std::optional<std::string> findCookie(std::string_view header, std::string_view name);
