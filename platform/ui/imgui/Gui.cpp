/*
 * Handles each control call according to the current pass. In the repaint pass a control appends a
 * draw record; in the input pass buttons and sliders test the one queued event against their
 * rectangle; otherwise the call has no effect and a slider returns its value unchanged. All of it
 * works on the single state behind S(), which the automatic layout shares. Rectangles arrive in
 * local coordinates and are moved to the screen by the offset of the innermost clip.
 */
#include "platform/ui/imgui/Gui.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/ui/imgui/GuiState.h"

namespace Platform {

namespace GuiDetail {

// Built on first use, so code running during static initialisation cannot reach it unbuilt.
State& S() {
    static State s_state;
    return s_state;
}

bool InPass() {
    if (S().pass != Pass::None) return true;
    Debug::LogError("Gui calls are only possible inside OnImmediateGui");
    return false;
}

// Needs at least one clip on the stack, since back() on an empty container is undefined.
const Clip& CurrentClip() { return S().clips.back(); }

// With a clip offset of (10, -30), a local (5, 60) lands on the screen at (15, 30).
Rect ToScreen(const Rect& local) {
    const Vector2 o = CurrentClip().offset;
    return {local.x + o.x, local.y + o.y, local.width, local.height};
}

// Callers fill in the fields special to their kind through draws.back() right afterwards. The
// tints are read here, so changing one affects only controls declared later.
void Record(GuiDrawKind kind, const Rect& screen, const GuiContent& content, const GuiStyle& style) {
    GuiDrawRecord& r = S().draws.emplace_back();
    r.kind = kind;
    r.rect = screen;
    r.clipRect = CurrentClip().rect;
    // A control outside the clip still gets its record, so draws.back() is the caller's own in
    // either case.
    r.visible = screen.Overlaps(r.clipRect);
    r.text = content.text;
    r.tooltip = content.tooltip;
    r.style = style;
    r.color = Gui::color;
    r.backgroundColor = Gui::backgroundColor;
    r.contentColor = Gui::contentColor;
}

namespace {

// The queued click or drag when it falls on the control and nothing took it yet.
bool TakeEvent(InputEvent::Kind kind, const Rect& screen, Vector2& point) {
    State& s = S();
    if (!s.event || s.eventUsed || s.event->kind != kind) return false;
    point = s.event->point;
    // The clip test stops a control that is scrolled out of view from taking a click where it is
    // not shown.
    if (!CurrentClip().rect.Contains(point) || !screen.Contains(point)) return false;
    s.eventUsed = true;
    return true;
}

}  // namespace

// A press wins over a hover; a point that is not set matches nothing.
GuiControlState ControlState(const Rect& screen) {
    const State& s = S();
    auto over = [&](const std::optional<Vector2>& p) { return p && screen.Contains(*p) && CurrentClip().rect.Contains(*p); };
    if (over(s.pressPoint)) return GuiControlState::Active;
    if (over(s.hoverPoint)) return GuiControlState::Hover;
    return GuiControlState::Normal;
}

namespace {

float ThumbWidth(const GuiStyle& thumb) { return thumb.fixedWidth > 0.0f ? thumb.fixedWidth : thumb.CalcSize(GuiContent()).x; }

}  // namespace

}  // namespace GuiDetail

using namespace GuiDetail;

GuiSkin& Gui::Skin() {
    State& s = S();
    if (s.skin) return *s.skin;
    if (!s.defaultSkinPictured) {
        // Set before the call, so the pictures are requested only once, even if that call came
        // back to Skin().
        s.defaultSkinPictured = true;
        s.defaultSkin.UseSkinPictures();
    }
    return s.defaultSkin;
}

// Keeps only the pointer: the skin must stay alive while it is selected.
void Gui::SetSkin(GuiSkin* skin) { S().skin = skin; }

void Gui::Label(const Rect& position, const GuiContent& content) { Label(position, content, Skin().label); }

void Gui::Label(const Rect& position, const GuiContent& content, const GuiStyle& style) {
    if (!InPass()) return;
    if (S().pass == Pass::Repaint) Record(GuiDrawKind::Label, ToScreen(position), content, style);
}

void Gui::Box(const Rect& position, const GuiContent& content) { Box(position, content, Skin().box); }

void Gui::Box(const Rect& position, const GuiContent& content, const GuiStyle& style) {
    if (!InPass()) return;
    if (S().pass == Pass::Repaint) Record(GuiDrawKind::Box, ToScreen(position), content, style);
}

void Gui::DrawTexture(const Rect& position, std::shared_ptr<const Texture> image) {
    if (!InPass() || !image) return;
    if (S().pass != Pass::Repaint) return;
    Record(GuiDrawKind::Texture, ToScreen(position), GuiContent(), GuiStyle::none());
    // The record was added just above, so back() is this texture's.
    S().draws.back().texture = std::move(image);
}

bool Gui::Button(const Rect& position, const GuiContent& content) { return Button(position, content, Skin().button); }

bool Gui::Button(const Rect& position, const GuiContent& content, const GuiStyle& style) {
    if (!InPass()) return false;
    const Rect screen = ToScreen(position);
    switch (S().pass) {
        case Pass::Input: {
            Vector2 p;
            // The point is not needed: a hit anywhere on the button counts.
            return TakeEvent(InputEvent::Kind::Click, screen, p);
        }
        case Pass::Repaint:
            Record(GuiDrawKind::Button, screen, content, style);
            S().draws.back().state = ControlState(screen);
            return false;
        default:
            return false;
    }
}

float Gui::HorizontalSlider(const Rect& position, float value, float leftValue, float rightValue) {
    const GuiSkin& skin = Skin();
    return HorizontalSlider(position, value, leftValue, rightValue, skin.horizontalSlider, skin.horizontalSliderThumb);
}

float Gui::HorizontalSlider(const Rect& position, float value, float leftValue, float rightValue,
                            const GuiStyle& slider, const GuiStyle& thumb) {
    if (!InPass()) return value;
    const Rect screen = ToScreen(position);
    const float thumbWidth = ThumbWidth(thumb);
    switch (S().pass) {
        case Pass::Input: {
            Vector2 p;
            if (!TakeEvent(InputEvent::Kind::Drag, screen, p)) return value;
            // The thumb's centre can travel only the width less one thumb. For x 10, width 110 and
            // a thumb of 10, a drag at 65 gives (65 - 10 - 5) / 100 = 0.5. A slider no wider than
            // its thumb yields the left value.
            const float track = screen.width - thumbWidth;
            const float t = track > 0.0f ? Math::Clamp01((p.x - screen.x - thumbWidth * 0.5f) / track) : 0.0f;
            // Also works when the left value is the larger: from 10 to 0, t = 0.25 gives 7.5.
            return leftValue + (rightValue - leftValue) * t;
        }
        case Pass::Repaint: {
            Record(GuiDrawKind::HorizontalSlider, screen, GuiContent(), slider);
            GuiDrawRecord& r = S().draws.back();
            r.value = value;
            r.minValue = leftValue;
            r.maxValue = rightValue;
            r.thumbWidth = thumbWidth;
            r.thumbStyle = thumb;
            r.state = ControlState(screen);
            return value;
        }
        default:
            return value;
    }
}

}  // namespace Platform
