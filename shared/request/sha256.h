#pragma once
// SHA-256 and HMAC-SHA-256 (nettle), for naming things by a keyed one-way hash
// (download folders) and signing one-time tokens.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view message);
Sha256Digest hmacSha256(std::string_view key, std::string_view message);

// The digest as 64 lower-case hex digits.
std::string hexDigest(const Sha256Digest& digest);
