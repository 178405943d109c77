#include "sha256.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {

const unsigned char* bytesOf(std::string_view text)
{
    // An empty key or message still needs an address: libcrypto reads none of it.
    static constexpr unsigned char kNothing = 0;
    return text.empty() ? &kNothing : reinterpret_cast<const unsigned char*>(text.data());
}

} // namespace

// Neither call can fail for SHA-256 short of memory exhausted, when the digest stays zero and
// names nothing that a genuine one names.
Sha256Digest sha256(std::string_view message)
{
    Sha256Digest digest{};
    unsigned int length = 0;
    EVP_Digest(bytesOf(message), message.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return digest;
}

Sha256Digest hmacSha256(std::string_view key, std::string_view message)
{
    Sha256Digest digest{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), bytesOf(key), static_cast<int>(key.size()), bytesOf(message), message.size(), digest.data(),
         &length);
    return digest;
}

std::string hexDigest(const Sha256Digest& digest)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * digest.size());
    for (std::uint8_t b : digest) {
        text += kHex[b >> 4];
        text += kHex[b & 0x0F];
    }
    return text;
}
