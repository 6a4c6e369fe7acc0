#pragma once
#include <optional>
#include <string_view>

namespace Platform {

// The keys the game and its developer tools read. Names follow the engine's key names
// ("a", "0", "up", "space", "return", ...), which the project settings use for axes and buttons.
enum class KeyCode : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl,
    PageUp, PageDown, Home, End,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // The mouse buttons and a game controller's first (A) button, as the project settings name
    // them: "mouse 0" reads the primary mouse button.
    Mouse0, Mouse1, Mouse2, JoystickButton0,
    Count
};

inline constexpr int KeyCodeCount = static_cast<int>(KeyCode::Count);

// "" for None and out-of-range values.
std::string_view KeyName(KeyCode key);
// Case-insensitive; nothing for an unknown name.
std::optional<KeyCode> KeyFromName(std::string_view name);

}  // namespace Platform
