/*
 * Maps key codes to their names and back through one table indexed by the code's number. A name is
 * looked up by a linear scan that ignores case.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>

namespace Platform {

namespace {
// The order must match KeyCode entry for entry: Space has the value 37, so "space" stands at index
// 37. A new key needs its name at the same place.
constexpr std::array<std::string_view, KeyCodeCount> c_names = {
    "",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "space", "return", "escape", "backspace", "tab",
    "up", "down", "left", "right",
    "left shift", "right shift", "left ctrl", "right ctrl",
    "page up", "page down", "home", "end",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "mouse 0", "mouse 1", "mouse 2", "joystick button 0",
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // std::tolower needs the unsigned char cast, as a negative char is outside its domain.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::string_view KeyName(KeyCode key) {
    int i = static_cast<int>(key);
    return i > 0 && i < KeyCodeCount ? c_names[i] : std::string_view{};
}

std::optional<KeyCode> KeyFromName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (int i = 1; i < KeyCodeCount; ++i)
        if (EqualsIgnoreCase(c_names[i], name)) return static_cast<KeyCode>(i);
    return std::nullopt;
}

}  // namespace Platform
