#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Math.h"
#include "platform/scene/text/Font.h"

namespace Platform::UI {
class Sprite;
}

namespace Platform {

// Spacing around (margin) or inside (padding) a control, in gui pixels.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    constexpr RectOffset() = default;
    constexpr RectOffset(int left_, int right_, int top_, int bottom_)
        : left(left_), right(right_), top(top_), bottom(bottom_) {}
    constexpr int horizontal() const { return left + right; }
    constexpr int vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

struct GuiStyleState {
    Color textColor = Color::Black();
    // The picture behind the control in this state, sliced by its sprite's border; none: the
    // built-in flat look.
    std::shared_ptr<const UI::Sprite> background;
    bool operator==(const GuiStyleState&) const = default;
};

struct GuiContent {
    std::string text;
    std::string tooltip;
    GuiContent() = default;
    GuiContent(std::string text_) : text(std::move(text_)) {}
    GuiContent(const char* text_) : text(text_ ? text_ : "") {}
    GuiContent(std::string_view text_) : text(text_) {}
    GuiContent(std::string text_, std::string tooltip_) : text(std::move(text_)), tooltip(std::move(tooltip_)) {}
};

// How a control looks and how much room it takes. Copies are independent.
class GuiStyle {
public:
    GuiStyle() = default;
    explicit GuiStyle(std::string name_) : name(std::move(name_)) {}

    std::string name;
    GuiStyleState normal, hover, active, focused;
    GuiStyleState onNormal, onHover, onActive, onFocused;
    RectOffset margin;
    RectOffset padding;
    FontStyle fontStyle = FontStyle::Normal;
    int fontSize = 0;  // 0: the font's default size
    // Multiplies the state pictures, as a canvas button's colour tints its sprites.
    Color backgroundTint = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    float fixedWidth = 0.0f;   // 0: sized by its content
    float fixedHeight = 0.0f;
    bool stretchWidth = true;
    bool stretchHeight = false;

    // The font size that text is measured with.
    int EffectiveFontSize() const;
    float LineHeight() const;
    // The size of the content on one line per '\n' (no wrapping), padding included.
    Vector2 CalcSize(const GuiContent& content) const;
    // The height of the content laid out in the width, wrapped when wordWrap is set.
    float CalcHeight(const GuiContent& content, float width) const;
    // The narrowest and widest the content can be laid out (they differ for wrapped text).
    void CalcMinMaxWidth(const GuiContent& content, float& minWidth, float& maxWidth) const;

    // A style that draws nothing and takes no room beyond its content.
    static const GuiStyle& none();
};

class GuiSkin {
public:
    GuiStyle box{"box"};
    GuiStyle button{"button"};
    GuiStyle toggle{"toggle"};
    GuiStyle label{"label"};
    GuiStyle window{"window"};
    GuiStyle horizontalSlider{"horizontalslider"};
    GuiStyle horizontalSliderThumb{"horizontalsliderthumb"};
    GuiStyle horizontalScrollbar{"horizontalscrollbar"};
    GuiStyle verticalScrollbar{"verticalscrollbar"};
    GuiStyle scrollView{"scrollview"};

    // The engine's built-in look, without pictures.
    static GuiSkin MakeDefault();
    // Gives the box, window, button and slider styles the interface skin's sliced panel and
    // button pictures, when the content has them; without them the flat look stays.
    void UseSkinPictures();
};

}  // namespace Platform
