#pragma once
// Enumeration values as stored text, on the names that Platform::EnumNames declares. One
// declaration at global scope serves content files and persistent values alike:
//
//     THORNQUILL_ENUM_NAMES(Zephon::MenuLogic::TargetScene, SaveSlotSelection, MainMenu, GalaxyMap)
//
// which spells each name once (VELKORIA_ENUM_NAMES with the {value, "name"} pairs works too).
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/EnumNames.h"

namespace Thornquill::StageCore {

template <class E>
concept NamedEnum = std::is_enum_v<E> && Platform::EnumNames<E>::defined;

// The value's name, or its number for a value that has none, so that nothing is lost.
template <NamedEnum E> std::string EnumToText(E value) {
    if (const char* name = Platform::EnumToName(value)) return name;
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// Reads what EnumToText writes: a name, or a whole number of the underlying type.
template <NamedEnum E> std::optional<E> EnumFromText(std::string_view text) {
    E value{};
    if (Platform::EnumFromName(text, value)) return value;
    std::underlying_type_t<E> number{};
    auto r = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return static_cast<E>(number);
}

}  // namespace Thornquill::StageCore

// One {E::name, "name"} pair per listed enumerator (up to 1024 of them).
#define THORNQUILL_ENUM_NAMES(EnumType, ...) \
    VELKORIA_ENUM_NAMES(EnumType, THORNQUILL_ENUM_FOR_EACH_(THORNQUILL_ENUM_PAIR_, EnumType, __VA_ARGS__))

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
