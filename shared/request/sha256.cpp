#include "request/sha256.h"

#include <nettle/hmac.h>
#include <nettle/sha2.h>

namespace {

const std::uint8_t* bytesOf(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

} // namespace

// Nettle's functions work on plain structs: nothing to start, nothing that can fail. An empty
// key or message is read as no bytes at all (nettle reads none at its address).
Sha256Digest sha256(std::string_view message)
{
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, message.size(), bytesOf(message));
    Sha256Digest digest{};
    sha256_digest(&ctx, digest.size(), digest.data());
    return digest;
}

Sha256Digest hmacSha256(std::string_view key, std::string_view message)
{
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, key.size(), bytesOf(key));
    hmac_sha256_update(&ctx, message.size(), bytesOf(message));
    Sha256Digest digest{};
    hmac_sha256_digest(&ctx, digest.size(), digest.data());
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
