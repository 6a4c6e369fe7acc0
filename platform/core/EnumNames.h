/*
 * Converts enumeration values to and from text through a table that a macro declares for each
 * type. Both lookups scan that table in its listed order, and for a type without one they compile
 * to a plain failure.
 */
#pragma once
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform {

// Names of an enumeration's values, for content files and stored settings. Declare them once
// at namespace scope: VELKORIA_ENUM_NAMES(Ns::Kind, {Ns::Kind::A, "A"}, {Ns::Kind::B, "B"});
template <class E> struct EnumNames {
    static constexpr bool defined = false;
};

// Case-sensitive; out is left unchanged when no name matches.
template <class E> bool EnumFromName(std::string_view name, E& out) {
    if constexpr (EnumNames<E>::defined) {
        for (auto& [v, n] : EnumNames<E>::Values())
            if (name == n) {
                out = v;
                return true;
            }
    }
    return false;
}

// Returns null for a value without a name. If a value is listed twice, both names can be read but
// the first is the one given back.
template <class E> const char* EnumToName(E value) {
    if constexpr (EnumNames<E>::defined) {
        for (auto& [v, n] : EnumNames<E>::Values())
            if (v == value) return n;
    }
    return nullptr;
}

}  // namespace Platform

// Variadic because the preprocessor splits the braced pairs at their commas. Use it outside other
// namespaces and before the first lookup of that type.
#define VELKORIA_ENUM_NAMES(E, ...)                                                        \
    template <> struct Platform::EnumNames<E> {                                            \
        static constexpr bool defined = true;                                              \
        static const std::vector<std::pair<E, const char*>>& Values() {                   \
            static const std::vector<std::pair<E, const char*>> v = {__VA_ARGS__};        \
            return v;                                                                      \
        }                                                                                  \
    }
