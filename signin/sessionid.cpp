#include "sessionid.h"

#include <sys/random.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kIdAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

} // namespace

std::optional<std::string> newSessionId()
{
    std::string id;
    std::vector<unsigned char> bytes(64);
    while (id.size() < kIssuedSessionIdLength) {
        ssize_t n = getrandom(bytes.data(), bytes.size(), 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        for (ssize_t i = 0; i < n && id.size() < kIssuedSessionIdLength; ++i) {
            // 248 = 4 * 62: bytes above it are dropped so that every character is equally likely.
            if (bytes[i] < 248) id.push_back(kIdAlphabet[bytes[i] % kIdAlphabet.size()]);
        }
    }
    return id;
}
