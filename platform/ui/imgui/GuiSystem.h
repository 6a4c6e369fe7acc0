#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/imgui/GuiStyle.h"

namespace Platform {

class Texture;

enum class GuiDrawKind { Label, Box, Button, HorizontalSlider, ScrollView, Texture };
enum class GuiControlState { Normal, Hover, Active };

// One control as the last repaint pass drew it (screen gui coordinates).
struct GuiDrawRecord {
    GuiDrawKind kind = GuiDrawKind::Label;
    Rect rect;
    Rect clipRect;        // the part of the screen that shows it (enclosing scroll views)
    bool visible = true;  // not wholly clipped away
    std::string text;
    std::string tooltip;
    GuiStyle style;
    Color color, backgroundColor, contentColor;
    // Buttons and slider thumbs: under a hovering mouse or held down.
    GuiControlState state = GuiControlState::Normal;
    // Sliders.
    float value = 0.0f, minValue = 0.0f, maxValue = 0.0f;
    float thumbWidth = 0.0f;
    GuiStyle thumbStyle;
    // Textures: the image stretched over the rectangle, tinted by the colour.
    std::shared_ptr<const Texture> texture;
    // Scroll views.
    Vector2 scrollPosition{0.0f};
    Vector2 contentSize{0.0f};
};

// Runs the gui passes of a frame and records what they drew; tests press buttons and drag
// sliders through it.
class GuiSystem {
public:
    GuiSystem() = delete;

    // Host side: adds the gui pass to the engine.
    static void Install(Engine& engine);
    // The gui passes of one frame: OnImmediateGui of every active, enabled and started behaviour, in a
    // layout pass and a repaint pass, with a layout pass and an input pass before them for
    // each queued click or drag.
    static void RunFrame();

    static const std::vector<GuiDrawRecord>& Draws();
    // The first control of the kind with the text in the last frame, or nullptr.
    static const GuiDrawRecord* Find(GuiDrawKind kind, std::string_view text);
    static bool HasLabel(std::string_view text) { return Find(GuiDrawKind::Label, text) != nullptr; }

    // Whether a button or slider of the last frame lies at the point (gui coordinates: y down
    // from the top of the screen), so that the canvas leaves a press there to the gui.
    static bool ControlAt(const Vector2& point);

    // A click at a point, taken by the first button under it in the next frame's passes.
    static void Click(const Vector2& point);
    // Clicks the middle of the first visible button of that text of the last frame; false when
    // there is none.
    static bool PressButton(std::string_view text);
    // Drags the thumb of the index-th visible slider of the last frame to the value (taking
    // effect in the next frame); false when there is no such slider.
    static bool DragSlider(int index, float value);
};

}  // namespace Platform
