#include "records/password.h"

#include <crypt.h>

#include <memory>

namespace {

// A hash that is never stored: the check against it takes a real check's time.
constexpr const char* kTimingHash = "$y$j9T$03FGGd2zdtJP6U/rAeNyD/$qoX81tFwEuvXIoR5fXSSpXBte9XDrrxBVGtlfRTwjG7";

std::optional<std::string> cryptText(std::string_view password, const char* setting)
{
    // A NUL byte would end the password early for crypt(3): such a password is refused.
    if (password.find('\0') != std::string_view::npos) return std::nullopt;
    auto data = std::make_unique<crypt_data>();
    const std::string pw(password);
    const char* out = crypt_rn(pw.c_str(), setting, data.get(), sizeof(crypt_data));
    if (!out || out[0] == '*') return std::nullopt;
    return std::string(out);
}

bool sameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

std::optional<std::string> hashPassword(std::string_view password)
{
    std::string setting(CRYPT_GENSALT_OUTPUT_SIZE, '\0');
    // Random bytes from the library itself (the kernel's generator); 0: its default cost.
    if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, setting.data(), static_cast<int>(setting.size())))
        return std::nullopt;
    setting.resize(setting.find('\0'));
    return cryptText(password, setting.c_str());
}

bool verifyPassword(std::string_view password, const std::string& storedHash)
{
    if (storedHash.empty() || storedHash[0] == '*' || storedHash[0] == '!') return false;
    std::optional<std::string> computed = cryptText(password, storedHash.c_str());
    return computed && sameText(*computed, storedHash);
}

void spendPasswordCheckTime(std::string_view password)
{
    (void)cryptText(password, kTimingHash);
}
