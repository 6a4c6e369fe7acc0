/*
 * Declares a fixed palette, usable in constant expressions, and accessors for styles that are
 * built at run time. The palette needs no GUI skin, while the accessors do, so the first accessor
 * call has to wait until a skin is available.
 */
#pragma once
// Colours and text styles of the developer screens.
#include "platform/math/Math.h"
#include "platform/ui/imgui/GuiStyle.h"

namespace Thornquill::StageCore::GUI {

class GUIStyles {
public:
    GUIStyles() = delete;

    // Channels are written as n / 255.0f to give the range 0 to 1: 100 / 255.0f is about 0.39. The
    // float divisor matters, as 100 / 255 in integers would be 0.
    static constexpr Platform::Color Color1{100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1.0f};
    static constexpr Platform::Color Color2{255 / 255.0f, 147 / 255.0f, 17 / 255.0f, 1.0f};
    static constexpr Platform::Color Color3{214 / 255.0f, 71 / 255.0f, 0.0f, 1.0f};
    static constexpr Platform::Color Color4{117 / 255.0f, 129 / 255.0f, 148 / 255.0f, 1.0f};
    static constexpr Platform::Color Color5{231 / 255.0f, 76 / 255.0f, 60 / 255.0f, 1.0f};
    static constexpr Platform::Color Color6{150 / 255.0f, 150 / 255.0f, 150 / 255.0f, 1.0f};
    // Has the same value as Color6 but is a constant of its own, so changing one leaves the other
    // alone.
    static constexpr Platform::Color LogButtonColor1{150 / 255.0f, 150 / 255.0f, 150 / 255.0f, 1.0f};
    static constexpr Platform::Color LogButtonColor2{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Platform::Color LogButtonSelectedColor{0.0f, 0.0f, 1.0f, 1.0f};

    // Copies of the GUI skin's styles, made from the skin that is current on first use.
    static const Platform::GuiStyle& SmallCaptionLabel();
    // Shares font style and size with SmallCaptionLabel and MaxValueLabel; only the text colour
    // tells the three apart.
    static const Platform::GuiStyle& MinValueLabel();
    static const Platform::GuiStyle& MaxValueLabel();
    static const Platform::GuiStyle& LogButton();
    static const Platform::GuiStyle& PopupNoBorder();
    static const Platform::GuiStyle& WarningButton();
    static const Platform::GuiStyle& ErrorButton();
    static const Platform::GuiStyle& GlobalButton();
    static const Platform::GuiStyle& CaptionLabel1();
    static const Platform::GuiStyle& InfoLabel();
    static const Platform::GuiStyle& WarningLabel();
    static const Platform::GuiStyle& ErrorLabel();
    static const Platform::GuiStyle& BoldLabel();
    static const Platform::GuiStyle& CaptionLabel();
    // The four toggles carry their colour in every state, unlike the tinted labels and buttons,
    // which carry it in the normal state only.
    static const Platform::GuiStyle& NormalToggle();
    static const Platform::GuiStyle& DefaultToggle();
    static const Platform::GuiStyle& WarningToggle();
    static const Platform::GuiStyle& ErrorToggle();
    static const Platform::GuiStyle& BigInfoLabel();
};

}  // namespace Thornquill::StageCore::GUI
