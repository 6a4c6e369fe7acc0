#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Net {

// Standard Base64 with padding.
std::string Base64Encode(std::string_view bytes);
// Strict: nothing when the text is not padded standard Base64 (no white space, no other
// alphabet, no bits left over).
std::optional<std::string> Base64Decode(std::string_view text);

// The 32-byte HMAC-SHA256 of message under key.
std::string HmacSha256(std::string_view key, std::string_view message);

// The SHA-256 digest of bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace Platform::Net
