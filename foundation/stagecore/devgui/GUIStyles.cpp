/*
 * Builds the styles once, as altered copies of the label, toggle, button and window styles of the
 * GUI skin, and hands them out by const reference. The public getters all go through Get, whose
 * first call constructs the whole table; later calls only read it. The first getter call therefore
 * decides which skin is used, and a skin set afterwards has no effect on these styles.
 */
#include "foundation/stagecore/devgui/GUIStyles.h"

#include "platform/ui/imgui/Gui.h"

namespace Thornquill::StageCore::GUI {

using Platform::Color;
using Platform::FontStyle;
using Platform::GuiStyle;
using Platform::RectOffset;
using Platform::TextAnchor;

namespace {

constexpr Color c_yellow{1.0f, 0.92f, 0.016f, 1.0f};
constexpr Color c_red{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color c_black{0.0f, 0.0f, 0.0f, 1.0f};

// Works on a copy, so the skin's own style keeps its font. What is not set here, such as margins
// and colours, carries over from the source style.
GuiStyle Text(const GuiStyle& from, FontStyle fontStyle, int fontSize) {
    GuiStyle s(from);
    s.fontStyle = fontStyle;
    s.fontSize = fontSize;
    return s;
}

// Takes the style by value and colours the normal state only; hover, active and the other states
// keep the colours they had.
GuiStyle Tinted(GuiStyle s, const Color& normal) {
    s.normal.textColor = normal;
    return s;
}

// Colours the four plain states and their four "on" counterparts. A toggle moves between these as
// it is switched, hovered or pressed, and a state left out would fall back to the skin's colour.
GuiStyle TintedAll(GuiStyle s, const Color& c) {
    for (Platform::GuiStyleState* state :
         {&s.normal, &s.active, &s.focused, &s.hover, &s.onNormal, &s.onActive, &s.onFocused, &s.onHover})
        state->textColor = c;
    return s;
}

struct Styles {
    GuiStyle SmallCaptionLabel, MinValueLabel, MaxValueLabel, LogButton, PopupNoBorder, WarningButton, ErrorButton,
        GlobalButton, CaptionLabel1, InfoLabel, WarningLabel, ErrorLabel, BoldLabel, CaptionLabel, NormalToggle,
        DefaultToggle, WarningToggle, ErrorToggle, BigInfoLabel;

    Styles() {
        // Held by reference and only read; the styles below are copied out of it before they are
        // altered.
        const Platform::GuiSkin& skin = Platform::Gui::Skin();
        const GuiStyle& label = skin.label;
        const GuiStyle& toggle = skin.toggle;

        SmallCaptionLabel = Text(label, FontStyle::Italic, 10);
        MinValueLabel = Tinted(Text(label, FontStyle::Italic, 10), GUIStyles::Color4);
        MaxValueLabel = Tinted(Text(label, FontStyle::Italic, 10), GUIStyles::Color5);

        // Has to be finished before WarningButton and ErrorButton are made, since they copy its
        // margin, padding and alignment and differ only in text colour.
        LogButton = skin.button;
        LogButton.margin = RectOffset(1, 0, 0, 0);
        LogButton.padding = RectOffset(5, 0, 0, 0);
        LogButton.alignment = TextAnchor::MiddleLeft;

        PopupNoBorder = skin.window;
        PopupNoBorder.margin = RectOffset(0, 0, 0, 0);
        PopupNoBorder.padding = RectOffset(0, 0, 0, 0);

        WarningButton = Tinted(LogButton, c_yellow);
        ErrorButton = Tinted(LogButton, c_red);

        GlobalButton = skin.button;
        GlobalButton.fontStyle = FontStyle::Bold;
        GlobalButton = Tinted(GlobalButton, GUIStyles::Color5);

        CaptionLabel1 = Tinted(label, GUIStyles::Color1);
        CaptionLabel1.fontStyle = FontStyle::Bold;
        // Passes the label's own font style back in, so only the size and the colour change.
        InfoLabel = Tinted(Text(label, label.fontStyle, 10), GUIStyles::Color6);
        WarningLabel = Tinted(Text(label, FontStyle::Bold, 10), c_yellow);
        ErrorLabel = Tinted(Text(label, FontStyle::Bold, 10), c_red);
        BoldLabel = Tinted(Text(label, FontStyle::Bold, 10), c_black);
        CaptionLabel = Text(label, label.fontStyle, 12);

        NormalToggle = TintedAll(Text(toggle, toggle.fontStyle, 10), GUIStyles::Color1);
        DefaultToggle = TintedAll(Text(toggle, toggle.fontStyle, 10), c_black);
        WarningToggle = TintedAll(Text(toggle, toggle.fontStyle, 10), c_yellow);
        ErrorToggle = TintedAll(Text(toggle, toggle.fontStyle, 10), c_red);

        // 153 / 255 is 0.6 and 102 / 255 is 0.4, which with no blue gives a brownish orange.
        BigInfoLabel = Tinted(Text(label, FontStyle::Bold, 14), Color(153 / 255.0f, 102 / 255.0f, 0.0f, 1.0f));
    }
};

const Styles& Get() {
    // A function-local static is constructed on the first call, not at program start, so the skin
    // is not asked for during static initialisation as long as no getter is called then. The
    // references handed out stay valid until the statics are destroyed at exit.
    static const Styles s_styles;
    return s_styles;
}

}  // namespace

const GuiStyle& GUIStyles::SmallCaptionLabel() { return Get().SmallCaptionLabel; }
const GuiStyle& GUIStyles::MinValueLabel() { return Get().MinValueLabel; }
const GuiStyle& GUIStyles::MaxValueLabel() { return Get().MaxValueLabel; }
const GuiStyle& GUIStyles::LogButton() { return Get().LogButton; }
const GuiStyle& GUIStyles::PopupNoBorder() { return Get().PopupNoBorder; }
const GuiStyle& GUIStyles::WarningButton() { return Get().WarningButton; }
const GuiStyle& GUIStyles::ErrorButton() { return Get().ErrorButton; }
const GuiStyle& GUIStyles::GlobalButton() { return Get().GlobalButton; }
const GuiStyle& GUIStyles::CaptionLabel1() { return Get().CaptionLabel1; }
const GuiStyle& GUIStyles::InfoLabel() { return Get().InfoLabel; }
const GuiStyle& GUIStyles::WarningLabel() { return Get().WarningLabel; }
const GuiStyle& GUIStyles::ErrorLabel() { return Get().ErrorLabel; }
const GuiStyle& GUIStyles::BoldLabel() { return Get().BoldLabel; }
const GuiStyle& GUIStyles::CaptionLabel() { return Get().CaptionLabel; }
const GuiStyle& GUIStyles::NormalToggle() { return Get().NormalToggle; }
const GuiStyle& GUIStyles::DefaultToggle() { return Get().DefaultToggle; }
const GuiStyle& GUIStyles::WarningToggle() { return Get().WarningToggle; }
const GuiStyle& GUIStyles::ErrorToggle() { return Get().ErrorToggle; }
const GuiStyle& GUIStyles::BigInfoLabel() { return Get().BigInfoLabel; }

}  // namespace Thornquill::StageCore::GUI
