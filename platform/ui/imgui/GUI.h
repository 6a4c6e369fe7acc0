#pragma once
// The immediate-mode GUI: controls are declared anew in code on every GUI pass (OnGUI).
// GUI coordinates are pixels with the origin at the top left of the screen, y growing downward.
#include "platform/math/Math.h"
#include "platform/ui/imgui/GUIStyle.h"

namespace Platform {

class GUI {
public:
    GUI() = delete;

    // Tints, reset to white before every OnGUI call.
    static inline Color color = Color::White();
    static inline Color backgroundColor = Color::White();
    static inline Color contentColor = Color::White();

    // The skin that controls without an explicit style use; reset to the default before every
    // OnGUI call. SetSkin(nullptr) selects the default.
    static GUISkin& Skin();
    static void SetSkin(GUISkin* skin);

    static void Label(const Rect& position, const GUIContent& content);
    static void Label(const Rect& position, const GUIContent& content, const GUIStyle& style);
    static void Box(const Rect& position, const GUIContent& content);
    static void Box(const Rect& position, const GUIContent& content, const GUIStyle& style);
    // True in the pass in which the button was clicked.
    static bool Button(const Rect& position, const GUIContent& content);
    static bool Button(const Rect& position, const GUIContent& content, const GUIStyle& style);
    // The value, or where it was dragged to (clamped between the two ends).
    static float HorizontalSlider(const Rect& position, float value, float leftValue, float rightValue);
    static float HorizontalSlider(const Rect& position, float value, float leftValue, float rightValue,
                                  const GUIStyle& slider, const GUIStyle& thumb);
};

}  // namespace Platform
