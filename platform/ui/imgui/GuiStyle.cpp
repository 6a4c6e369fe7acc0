/*
 * Measures gui text for layout and builds the skins that controls draw with. Every measurement
 * goes through the effective font size and GuiFont's metrics, then adds the style's padding, and a
 * fixed width or height above zero replaces the measured one. MakeDefault fills a skin with
 * spacing, sizes and text colours but no pictures. UseSkinPictures can later lay sprites and tints
 * over such a skin, leaving its spacing and text colours as they were.
 */
#include "platform/ui/imgui/GuiStyle.h"

#include <algorithm>

#include "platform/scene/Resources.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/imgui/GuiFont.h"

namespace Platform {

// Zero and negative sizes both fall back to the font's default.
int GuiStyle::EffectiveFontSize() const { return fontSize > 0 ? fontSize : GuiFont::DefaultSize; }

float GuiStyle::LineHeight() const { return GuiFont::LineHeight(fontStyle, EffectiveFontSize()); }

// Walks the text from one '\n' to the next, keeping the widest line and counting lines. Empty text
// still counts as one line, and a trailing newline adds an empty one: "ab\n" measures two lines
// high.
Vector2 GuiStyle::CalcSize(const GuiContent& content) const {
    const int size = EffectiveFontSize();
    float width = 0.0f;
    int lines = 0;
    std::string_view text = content.text;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        width = std::max(width, GuiFont::LineWidth(line, fontStyle, size));
        ++lines;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    Vector2 result(width + static_cast<float>(padding.horizontal()),
                   static_cast<float>(lines) * LineHeight() + static_cast<float>(padding.vertical()));
    // A fixed size replaces the whole result, so padding is not added on top of it.
    if (fixedWidth > 0.0f) result.x = fixedWidth;
    if (fixedHeight > 0.0f) result.y = fixedHeight;
    return result;
}

// Without word wrap the width plays no part, and only the explicit line breaks decide the height.
float GuiStyle::CalcHeight(const GuiContent& content, float width) const {
    if (fixedHeight > 0.0f) return fixedHeight;
    if (!wordWrap) return CalcSize(content).y;
    // Clamped because a control can be narrower than its own padding: with 2 + 2 pixels of padding
    // and a width of 3, the text gets 0 rather than -1.
    const float textWidth = std::max(0.0f, width - static_cast<float>(padding.horizontal()));
    int lines = GuiFont::WrappedLineCount(content.text, fontStyle, EffectiveFontSize(), textWidth);
    return static_cast<float>(lines) * LineHeight() + static_cast<float>(padding.vertical());
}

void GuiStyle::CalcMinMaxWidth(const GuiContent& content, float& minWidth, float& maxWidth) const {
    if (fixedWidth > 0.0f) {
        minWidth = maxWidth = fixedWidth;
        return;
    }
    // A fixed width has already returned above, so this is the measured width of the longest
    // unwrapped line plus padding.
    maxWidth = CalcSize(content).x;
    // Wrapped text can shrink until its longest word just fits. The cap at maxWidth keeps the
    // minimum from ever exceeding the maximum.
    minWidth = wordWrap ? std::min(maxWidth, GuiFont::LongestWordWidth(content.text, fontStyle, EffectiveFontSize()) +
                                                 static_cast<float>(padding.horizontal()))
                        : maxWidth;
}

// Built on first use and shared by all callers through a const reference, so it stays valid for
// the rest of the program.
const GuiStyle& GuiStyle::none() {
    static const GuiStyle s_none("none");
    return s_none;
}

namespace {

// Focused controls reuse the hover colour, and the four "on" states share a single colour.
void SetText(GuiStyle& s, Color normal, Color hover, Color active, Color on) {
    s.normal.textColor = normal;
    s.hover.textColor = hover;
    s.active.textColor = active;
    s.focused.textColor = hover;
    s.onNormal.textColor = on;
    s.onHover.textColor = on;
    s.onActive.textColor = on;
    s.onFocused.textColor = on;
}

}  // namespace

// State backgrounds stay null here, which selects the flat look. Styles or fields not set below,
// such as scrollView, keep the GuiStyle defaults.
GuiSkin GuiSkin::MakeDefault() {
    GuiSkin k;
    const Color light(0.9f, 0.9f, 0.9f, 1.0f);
    const Color white = Color::White();

    k.label.margin = RectOffset(4, 4, 2, 2);
    k.label.padding = RectOffset(2, 2, 1, 2);
    // Wrapping makes a label's height depend on the width it is given, so its height can't be
    // settled before its width.
    k.label.wordWrap = true;
    SetText(k.label, light, light, light, light);

    k.box.margin = RectOffset(4, 4, 4, 4);
    k.box.padding = RectOffset(4, 4, 4, 4);
    k.box.alignment = TextAnchor::UpperCenter;
    k.box.wordWrap = true;
    SetText(k.box, Color(0.8f, 0.8f, 0.8f, 1.0f), Color(0.8f, 0.8f, 0.8f, 1.0f), Color(0.8f, 0.8f, 0.8f, 1.0f), white);

    k.button.margin = RectOffset(4, 4, 4, 4);
    k.button.padding = RectOffset(6, 6, 3, 3);
    k.button.alignment = TextAnchor::MiddleCenter;
    SetText(k.button, light, white, white, white);

    k.toggle.margin = RectOffset(4, 4, 4, 4);
    k.toggle.padding = RectOffset(15, 0, 3, 0);
    SetText(k.toggle, Color(0.89f, 0.89f, 0.89f, 1.0f), white, white, Color(0.89f, 0.89f, 0.89f, 1.0f));

    k.window.padding = RectOffset(8, 8, 20, 8);
    k.window.alignment = TextAnchor::UpperCenter;
    SetText(k.window, white, white, white, white);

    k.horizontalSlider.margin = RectOffset(4, 4, 4, 4);
    // A fixed height makes CalcHeight return 12 whatever the content or width.
    k.horizontalSlider.fixedHeight = 12.0f;
    k.horizontalSliderThumb.fixedWidth = 10.0f;
    k.horizontalSliderThumb.fixedHeight = 12.0f;

    k.horizontalScrollbar.margin = RectOffset(4, 4, 1, 4);
    k.horizontalScrollbar.fixedHeight = 15.0f;
    k.verticalScrollbar.margin = RectOffset(1, 4, 4, 4);
    k.verticalScrollbar.fixedWidth = 15.0f;
    // Reverses the GuiStyle defaults, which stretch across but not down.
    k.verticalScrollbar.stretchWidth = false;
    k.verticalScrollbar.stretchHeight = true;
    return k;
}

namespace {

// Checks for the sprite first, so a missing picture gives null without a load being tried.
std::shared_ptr<const UI::Sprite> Picture(const char* path) {
    return Resources::Exists<UI::Sprite>(path) ? Resources::Load<UI::Sprite>(path) : nullptr;
}

// The states a control shows: pressed while held, hovered under the mouse, otherwise normal;
// a toggle that is on shows the same.
void SetPictures(GuiStyle& s, const std::shared_ptr<const UI::Sprite>& normal,
                 const std::shared_ptr<const UI::Sprite>& hover, const std::shared_ptr<const UI::Sprite>& active) {
    // Only the normal picture is required. A null hover or active picture falls back to it, so the
    // panels below pass nullptr for both.
    s.normal.background = s.onNormal.background = s.focused.background = s.onFocused.background = normal;
    s.hover.background = s.onHover.background = hover ? hover : normal;
    s.active.background = s.onActive.background = active ? active : normal;
}

}  // namespace

void GuiSkin::UseSkinPictures() {
    const auto panel = Picture("UI/Panel");
    const auto plate = Picture("UI/Button");
    // Panel and plate are needed together. Returning before any style is touched avoids a skin
    // that is half pictures and half flat; the hover and pressed pictures may be missing.
    if (!panel || !plate) return;
    const auto hover = Picture("UI/ButtonHover"), pressed = Picture("UI/ButtonPressed");
    // The canvas menus' colours: a dark glass panel and the save slots' blue buttons.
    const Color blue(0.3f, 0.46f, 0.9f, 1.0f);
    const Color glass(0.55f, 0.62f, 0.9f, 1.0f);  // the pause window's panel
    SetPictures(box, panel, nullptr, nullptr);
    box.backgroundTint = Color(glass.r, glass.g, glass.b, 0.85f);  // see-through, unlike a window
    SetPictures(window, panel, nullptr, nullptr);
    window.backgroundTint = glass;
    SetPictures(button, plate, hover, pressed);
    button.backgroundTint = blue;
    SetPictures(horizontalSlider, panel, nullptr, nullptr);
    SetPictures(horizontalSliderThumb, plate, hover, pressed);
    horizontalSliderThumb.backgroundTint = blue;
}

}  // namespace Platform
