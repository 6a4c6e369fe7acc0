#pragma once
// Names of enumeration values, for code that stores or shows values by name. An enumeration
// gets names by one line at global scope:
//
//     THORNQUILL_ENUM_NAMES(Zephon::MenuLogic::TargetScene, SaveSlotSelection, MainMenu, GalaxyMap)
//
// or by specialising EnumNames<E> with a `Values` array of {value, name} pairs.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Thornquill::StageCore {

template <class E> struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::Values; };

template <NamedEnum E> std::optional<std::string_view> EnumToName(E value) {
    for (auto& [v, name] : EnumNames<E>::Values)
        if (v == value) return name;
    return std::nullopt;
}

template <NamedEnum E> std::optional<E> EnumFromName(std::string_view name) {
    for (auto& [v, n] : EnumNames<E>::Values)
        if (n == name) return v;
    return std::nullopt;
}

// The value's name, or its number for a value that has none, so that nothing is lost.
template <NamedEnum E> std::string EnumToText(E value) {
    if (auto name = EnumToName(value)) return std::string(*name);
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// Reads what EnumToText writes: a name, or a whole number of the underlying type.
template <NamedEnum E> std::optional<E> EnumFromText(std::string_view text) {
    if (auto v = EnumFromName<E>(text)) return v;
    std::underlying_type_t<E> number{};
    auto r = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return static_cast<E>(number);
}

}  // namespace Thornquill::StageCore

// One {E::name, "name"} pair per listed enumerator (up to 1024 of them).
#define THORNQUILL_ENUM_NAMES(EnumType, ...)                                                      \
    template <> struct Thornquill::StageCore::EnumNames<EnumType> {                               \
        static constexpr std::pair<EnumType, std::string_view> Values[] = {                       \
            THORNQUILL_ENUM_FOR_EACH_(THORNQUILL_ENUM_PAIR_, EnumType, __VA_ARGS__)};             \
    }

#define THORNQUILL_ENUM_PAIR_(EnumType, name) {EnumType::name, #name},
#define THORNQUILL_ENUM_PARENS_ ()
#define THORNQUILL_ENUM_EXPAND_(...) THORNQUILL_ENUM_EXPAND4_(THORNQUILL_ENUM_EXPAND4_(THORNQUILL_ENUM_EXPAND4_(THORNQUILL_ENUM_EXPAND4_(__VA_ARGS__))))
#define THORNQUILL_ENUM_EXPAND4_(...) THORNQUILL_ENUM_EXPAND3_(THORNQUILL_ENUM_EXPAND3_(THORNQUILL_ENUM_EXPAND3_(THORNQUILL_ENUM_EXPAND3_(__VA_ARGS__))))
#define THORNQUILL_ENUM_EXPAND3_(...) THORNQUILL_ENUM_EXPAND2_(THORNQUILL_ENUM_EXPAND2_(THORNQUILL_ENUM_EXPAND2_(THORNQUILL_ENUM_EXPAND2_(__VA_ARGS__))))
#define THORNQUILL_ENUM_EXPAND2_(...) THORNQUILL_ENUM_EXPAND1_(THORNQUILL_ENUM_EXPAND1_(THORNQUILL_ENUM_EXPAND1_(THORNQUILL_ENUM_EXPAND1_(__VA_ARGS__))))
#define THORNQUILL_ENUM_EXPAND1_(...) __VA_ARGS__
#define THORNQUILL_ENUM_FOR_EACH_(macro, EnumType, ...) \
    __VA_OPT__(THORNQUILL_ENUM_EXPAND_(THORNQUILL_ENUM_FOR_EACH_HELPER_(macro, EnumType, __VA_ARGS__)))
#define THORNQUILL_ENUM_FOR_EACH_HELPER_(macro, EnumType, first, ...) \
    macro(EnumType, first) __VA_OPT__(THORNQUILL_ENUM_FOR_EACH_AGAIN_ THORNQUILL_ENUM_PARENS_(macro, EnumType, __VA_ARGS__))
#define THORNQUILL_ENUM_FOR_EACH_AGAIN_() THORNQUILL_ENUM_FOR_EACH_HELPER_
