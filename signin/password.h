#pragma once
// Password hashes (crypt(3), yescrypt) and session ids for the sign-in stand-in.
#include <optional>
#include <string>
#include <string_view>

// A new salted yescrypt hash ("$y$..."); none when the library refuses.
std::optional<std::string> hashPassword(std::string_view password);

// True when the password gives the stored hash. An empty or disabled hash ("*", "!") never
// matches.
bool verifyPassword(std::string_view password, const std::string& storedHash);

// Spends the time of one check, so that an unknown user name takes as long as a wrong
// password.
void spendPasswordCheckTime(std::string_view password);

// The width of a session id the sign-in issues: letters and digits, about 178 bits.
inline constexpr std::size_t kIssuedSessionIdLength = 30;

// A session id of kIssuedSessionIdLength random letters and digits from the kernel's
// generator; none when it cannot be read.
std::optional<std::string> newSessionId();
