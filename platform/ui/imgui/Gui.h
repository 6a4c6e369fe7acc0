#pragma once
// The immediate-mode gui: controls are declared anew in code on every gui pass (OnImmediateGui).
// gui coordinates are pixels with the origin at the top left of the screen, y growing downward.
#include <memory>

#include "platform/math/Math.h"
#include "platform/ui/imgui/GuiStyle.h"

namespace Platform {

class Texture;

class Gui {
public:
    Gui() = delete;

    // Tints, reset to white before every OnImmediateGui call.
    static inline Color color = Color::White();
    static inline Color backgroundColor = Color::White();
    static inline Color contentColor = Color::White();

    // The skin that controls without an explicit style use; reset to the default before every
    // OnImmediateGui call. SetSkin(nullptr) selects the default.
    static GuiSkin& Skin();
    static void SetSkin(GuiSkin* skin);

    static void Label(const Rect& position, const GuiContent& content);
    static void Label(const Rect& position, const GuiContent& content, const GuiStyle& style);
    static void Box(const Rect& position, const GuiContent& content);
    static void Box(const Rect& position, const GuiContent& content, const GuiStyle& style);
    // The texture stretched over the rectangle, tinted by the colour.
    static void DrawTexture(const Rect& position, std::shared_ptr<const Texture> image);
    // True in the pass in which the button was clicked.
    static bool Button(const Rect& position, const GuiContent& content);
    static bool Button(const Rect& position, const GuiContent& content, const GuiStyle& style);
    // The value, or where it was dragged to (clamped between the two ends).
    static float HorizontalSlider(const Rect& position, float value, float leftValue, float rightValue);
    static float HorizontalSlider(const Rect& position, float value, float leftValue, float rightValue,
                                  const GuiStyle& slider, const GuiStyle& thumb);
};

}  // namespace Platform
