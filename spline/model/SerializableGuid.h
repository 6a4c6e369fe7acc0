#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Orvane::Core::Data::Miscellaneous {

// A 128-bit identifier with the 36-character text form (8-4-4-4-12 hexadecimal digits).
struct Guid {
    std::array<uint8_t, 16> Bytes{};

    // A random (version 4) identifier.
    static Guid NewGuid();
    // Accepts the 36-character form in either letter case; anything else raises FormatException.
    static Guid Parse(std::string_view text);
    static bool TryParse(std::string_view text, Guid& result);
    // Lower case, 36 characters.
    std::string ToString() const;

    bool operator==(const Guid&) const = default;
};

// A GUID kept as its text. An empty text holds no identifier. Equality and hashing work on the
// text as stored (case-sensitive); conversions to a GUID parse it.
struct SerializableGuid {
    std::string Value;

    SerializableGuid() = default;
    explicit SerializableGuid(std::string value) : Value(std::move(value)) {}
    SerializableGuid(const Guid& guid) : Value(guid.ToString()) {}

    // Raises FormatException for an empty or non-GUID text.
    Guid ToGuid() const;
    explicit operator Guid() const { return ToGuid(); }

    bool Equals(const SerializableGuid& other) const { return Value == other.Value; }
    // 0 when the texts are equal, else 1: there is no order.
    int CompareTo(const SerializableGuid& other) const { return Value == other.Value ? 0 : 1; }
    // A missing other gives 1.
    int CompareTo(const SerializableGuid* other) const { return other == nullptr ? 1 : CompareTo(*other); }
    int GetHashCode() const;
    // The text formatted again in lower case; empty when there is no text.
    std::string ToString() const;

    friend bool operator==(const SerializableGuid& a, const SerializableGuid& b) { return a.Value == b.Value; }
    friend bool operator==(const SerializableGuid& a, const Guid& b) { return a.ToGuid() == b; }
};

}  // namespace Orvane::Core::Data::Miscellaneous
