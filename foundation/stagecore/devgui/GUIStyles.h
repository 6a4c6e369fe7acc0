#pragma once
// Colours and text styles of the developer screens.
#include "platform/math/Math.h"
#include "platform/ui/imgui/GUIStyle.h"

namespace Thornquill::StageCore::GUI {

class GUIStyles {
public:
    GUIStyles() = delete;

    static constexpr Platform::Color Color1{100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1.0f};
    static constexpr Platform::Color Color2{255 / 255.0f, 147 / 255.0f, 17 / 255.0f, 1.0f};
    static constexpr Platform::Color Color3{214 / 255.0f, 71 / 255.0f, 0.0f, 1.0f};
    static constexpr Platform::Color Color4{117 / 255.0f, 129 / 255.0f, 148 / 255.0f, 1.0f};
    static constexpr Platform::Color Color5{231 / 255.0f, 76 / 255.0f, 60 / 255.0f, 1.0f};
    static constexpr Platform::Color Color6{150 / 255.0f, 150 / 255.0f, 150 / 255.0f, 1.0f};
    static constexpr Platform::Color LogButtonColor1{150 / 255.0f, 150 / 255.0f, 150 / 255.0f, 1.0f};
    static constexpr Platform::Color LogButtonColor2{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Platform::Color LogButtonSelectedColor{0.0f, 0.0f, 1.0f, 1.0f};

    // Copies of the GUI skin's styles, made from the skin that is current on first use.
    static const Platform::GUIStyle& SmallCaptionLabel();
    static const Platform::GUIStyle& MinValueLabel();
    static const Platform::GUIStyle& MaxValueLabel();
    static const Platform::GUIStyle& LogButton();
    static const Platform::GUIStyle& PopupNoBorder();
    static const Platform::GUIStyle& WarningButton();
    static const Platform::GUIStyle& ErrorButton();
    static const Platform::GUIStyle& GlobalButton();
    static const Platform::GUIStyle& CaptionLabel1();
    static const Platform::GUIStyle& InfoLabel();
    static const Platform::GUIStyle& WarningLabel();
    static const Platform::GUIStyle& ErrorLabel();
    static const Platform::GUIStyle& BoldLabel();
    static const Platform::GUIStyle& CaptionLabel();
    static const Platform::GUIStyle& NormalToggle();
    static const Platform::GUIStyle& DefaultToggle();
    static const Platform::GUIStyle& WarningToggle();
    static const Platform::GUIStyle& ErrorToggle();
    static const Platform::GUIStyle& BigInfoLabel();
};

}  // namespace Thornquill::StageCore::GUI
