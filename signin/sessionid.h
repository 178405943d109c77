#pragma once
// Session ids as the sign-in stand-in issues them.
#include <cstddef>
#include <optional>
#include <string>

// The width of a session id the sign-in issues: letters and digits, about 178 bits.
inline constexpr std::size_t kIssuedSessionIdLength = 30;

// A session id of kIssuedSessionIdLength random letters and digits from the kernel's
// generator; none when it cannot be read.
std::optional<std::string> newSessionId();
