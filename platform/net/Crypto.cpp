/*
 * Wraps OpenSSL for Base64, HMAC-SHA256 and SHA-256 over byte strings, with no state kept between
 * calls. Base64Decode checks the text itself first, because EVP_DecodeBlock is laxer and counts
 * padding as data.
 */
#include "platform/net/Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace Platform::Net {

namespace {
bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
// Call it only for characters IsBase64Char accepts; anything unknown would come out as 63.
int Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : 63;
}
}  // namespace

std::string Base64Encode(std::string_view bytes) {
    // Four characters for each started group of three bytes, so 4 bytes need 8. The terminator
    // OpenSSL also writes lands on the string's own.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // An equals sign any earlier in the text fails the alphabet check below.
    if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    for (size_t i = 0; i < text.size() - padding; ++i)
        if (!IsBase64Char(text[i])) return std::nullopt;
    // the bits that the padding leaves over must be zero, so one text means one value
    if (padding > 0) {
        int last = Value(text[text.size() - padding - 1]);
        // "QQ==" passes, as Q is 16 and its low four bits are zero; "QR==" fails, as R is 17.
        if ((padding == 1 && (last & 0x03) != 0) || (padding == 2 && (last & 0x0f) != 0)) return std::nullopt;
    }
    std::string out(3 * (text.size() / 4), '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // The decoder returns 3 for "QQ==", padding included; taking off 2 leaves the single byte "A".
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

std::string HmacSha256(std::string_view key, std::string_view message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), digest, &length);
    // The digest is raw bytes that may include zeros, so the length is passed explicitly.
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

}  // namespace Platform::Net
