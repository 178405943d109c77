#pragma once
// Password hashes (crypt(3), yescrypt): written by every program that stores a password,
// checked by the sign-in.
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
