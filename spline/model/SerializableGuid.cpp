/*
 * Creates random identifiers and converts them between 16 bytes and text. Parsing and formatting
 * walk the bytes in the same order, so a parsed text formats back to itself in lower case. The
 * text-backed type goes through the same parser whenever a real GUID is needed.
 */
#include "spline/model/SerializableGuid.h"

#include <functional>
#include <random>

#include "platform/core/Exceptions.h"

namespace Orvane::Core::Data::Miscellaneous {

namespace {

constexpr char c_formatMessage[] =
    "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsDashPosition(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

Guid Guid::NewGuid() {
    // Identifiers must not follow the game's seedable generator, or seeded runs would repeat them.
    thread_local std::mt19937_64 engine = [] {
        // Each thread seeds its own engine once, so later calls need no lock.
        std::random_device device;
        std::seed_seq seq{device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seq);
    }();
    Guid g;
    uint64_t a = engine(), b = engine();
    for (int i = 0; i < 8; ++i) {
        g.Bytes[i] = static_cast<uint8_t>(a >> (i * 8));
        g.Bytes[8 + i] = static_cast<uint8_t>(b >> (i * 8));
    }
    // The masks keep the random low bits: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes
    // 0xBF. The third text group therefore starts with 4 and the fourth with 8, 9, a or b.
    g.Bytes[6] = static_cast<uint8_t>((g.Bytes[6] & 0x0F) | 0x40);  // version 4
    g.Bytes[8] = static_cast<uint8_t>((g.Bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return g;
}

bool Guid::TryParse(std::string_view text, Guid& result) {
    if (text.size() != 36) return false;
    Guid g;
    size_t byte = 0;
    for (size_t i = 0; i < 36;) {
        if (IsDashPosition(i)) {
            if (text[i] != '-') return false;
            ++i;
            continue;
        }
        // Every group has an even number of digits, so a pair stays inside its group and i + 1
        // stays below 36. The pair "3f" gives 3 * 16 + 15 = 63.
        int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0 || IsDashPosition(i + 1)) return false;
        g.Bytes[byte++] = static_cast<uint8_t>(hi * 16 + lo);
        i += 2;
    }
    // Written only on success; after a failed parse the caller's value is unchanged.
    result = g;
    return true;
}

Guid Guid::Parse(std::string_view text) {
    Guid g;
    if (!TryParse(text, g)) throw Platform::FormatException(c_formatMessage);
    return g;
}

std::string Guid::ToString() const {
    static constexpr char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(36);
    for (size_t i = 0; i < 16; ++i) {
        // A dash before bytes 4, 6, 8 and 10 lands at text positions 8, 13, 18 and 23, the ones
        // the parser expects.
        if (i == 4 || i == 6 || i == 8 || i == 10) s.push_back('-');
        s.push_back(digits[Bytes[i] >> 4]);
        s.push_back(digits[Bytes[i] & 0x0F]);
    }
    return s;
}

Guid SerializableGuid::ToGuid() const { return Guid::Parse(Value); }

int SerializableGuid::GetHashCode() const {
    if (Value.empty()) return 0;
    // std::hash promises equal results only within one run of the program, so this value must not
    // be saved.
    return static_cast<int>(std::hash<std::string>{}(Value));
}

std::string SerializableGuid::ToString() const {
    // Spares an empty text the FormatException that ToGuid raises; any other malformed text still
    // raises it.
    if (Value.empty()) return std::string();
    return ToGuid().ToString();
}

}  // namespace Orvane::Core::Data::Miscellaneous
