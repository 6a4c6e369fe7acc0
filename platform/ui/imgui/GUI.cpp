/*
 * Implements immediate-mode controls that behave differently depending on the current pass. In the
 * input pass a button or slider tries to take the queued event; in the repaint pass a control
 * appends a draw record instead, while labels and boxes respond to repaint alone. The pass, event,
 * clip stack, draw list and skin sit in one shared state, so a control's result depends on what
 * ran before it. Drawing and hit testing both go through the top clip, which must exist before a
 * control is called.
 */
#include "platform/ui/imgui/GUI.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/ui/imgui/GUIState.h"

namespace Platform {

namespace GUIDetail {

State& S() {
    static State s_state;
    return s_state;
}

bool InPass() {
    if (S().pass != Pass::None) return true;
    Debug::LogError("GUI calls are only possible inside OnGUI");
    return false;
}

const Clip& CurrentClip() { return S().clips.back(); }

Rect ToScreen(const Rect& local) {
    const Vector2 o = CurrentClip().offset;
    return {local.x + o.x, local.y + o.y, local.width, local.height};
}

// Copies the style and current tints into the record, so changing them afterwards leaves controls
// already declared as they were. Records outside the clip are still added, with visible set to
// false.
void Record(GUIDrawKind kind, const Rect& screen, const GUIContent& content, const GUIStyle& style) {
    GUIDrawRecord& r = S().draws.emplace_back();
    r.kind = kind;
    r.rect = screen;
    r.clipRect = CurrentClip().rect;
    r.visible = screen.Overlaps(r.clipRect);
    r.text = content.text;
    r.tooltip = content.tooltip;
    r.style = style;
    r.color = GUI::color;
    r.backgroundColor = GUI::backgroundColor;
    r.contentColor = GUI::contentColor;
}

namespace {

// The queued click or drag when it falls on the control and nothing took it yet.
bool TakeEvent(InputEvent::Kind kind, const Rect& screen, Vector2& point) {
    State& s = S();
    if (!s.event || s.eventUsed || s.event->kind != kind) return false;
    point = s.event->point;
    // The point must lie inside the clip as well as the control, so a part that is clipped away
    // cannot be clicked.
    if (!CurrentClip().rect.Contains(point) || !screen.Contains(point)) return false;
    // Marking the event used gives it to the first matching control in call order; overlapping
    // controls declared later get nothing.
    s.eventUsed = true;
    return true;
}

float ThumbWidth(const GUIStyle& thumb) { return thumb.fixedWidth > 0.0f ? thumb.fixedWidth : thumb.CalcSize(GUIContent()).x; }

}  // namespace

}  // namespace GUIDetail

using namespace GUIDetail;

GUISkin& GUI::Skin() {
    State& s = S();
    // With no skin set, the default is returned by reference, so edits to it persist in the shared
    // state.
    return s.skin ? *s.skin : s.defaultSkin;
}

void GUI::SetSkin(GUISkin* skin) { S().skin = skin; }

void GUI::Label(const Rect& position, const GUIContent& content) { Label(position, content, Skin().label); }

void GUI::Label(const Rect& position, const GUIContent& content, const GUIStyle& style) {
    if (!InPass()) return;
    if (S().pass == Pass::Repaint) Record(GUIDrawKind::Label, ToScreen(position), content, style);
}

void GUI::Box(const Rect& position, const GUIContent& content) { Box(position, content, Skin().box); }

void GUI::Box(const Rect& position, const GUIContent& content, const GUIStyle& style) {
    if (!InPass()) return;
    if (S().pass == Pass::Repaint) Record(GUIDrawKind::Box, ToScreen(position), content, style);
}

bool GUI::Button(const Rect& position, const GUIContent& content) { return Button(position, content, Skin().button); }

bool GUI::Button(const Rect& position, const GUIContent& content, const GUIStyle& style) {
    if (!InPass()) return false;
    const Rect screen = ToScreen(position);
    switch (S().pass) {
        case Pass::Input: {
            Vector2 p;
            return TakeEvent(InputEvent::Kind::Click, screen, p);
        }
        case Pass::Repaint:
            Record(GUIDrawKind::Button, screen, content, style);
            return false;
        default:
            return false;
    }
}

float GUI::HorizontalSlider(const Rect& position, float value, float leftValue, float rightValue) {
    const GUISkin& skin = Skin();
    return HorizontalSlider(position, value, leftValue, rightValue, skin.horizontalSlider, skin.horizontalSliderThumb);
}

float GUI::HorizontalSlider(const Rect& position, float value, float leftValue, float rightValue,
                            const GUIStyle& slider, const GUIStyle& thumb) {
    if (!InPass()) return value;
    const Rect screen = ToScreen(position);
    const float thumbWidth = ThumbWidth(thumb);
    switch (S().pass) {
        case Pass::Input: {
            Vector2 p;
            if (!TakeEvent(InputEvent::Kind::Drag, screen, p)) return value;
            const float track = screen.width - thumbWidth;
            // The thumb's centre follows the pointer, so the usable track is one thumb width
            // shorter than the control. With width 110 and thumb 10, a pointer 55 pixels in gives
            // (55 - 5) / 100 = 0.5. A control no wider than its thumb yields leftValue.
            const float t = track > 0.0f ? Mathf::Clamp01((p.x - screen.x - thumbWidth * 0.5f) / track) : 0.0f;
            return leftValue + (rightValue - leftValue) * t;
        }
        case Pass::Repaint: {
            Record(GUIDrawKind::HorizontalSlider, screen, GUIContent(), slider);
            // Record has just appended this slider's entry, so back() is the one to complete;
            // nothing may be recorded in between.
            GUIDrawRecord& r = S().draws.back();
            r.value = value;
            r.minValue = leftValue;
            r.maxValue = rightValue;
            r.thumbWidth = thumbWidth;
            return value;
        }
        default:
            return value;
    }
}

}  // namespace Platform
