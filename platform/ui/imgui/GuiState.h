#pragma once
// Shared state of the gui passes (internal to the immediate-mode gui).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/imgui/GuiLayout.h"
#include "platform/ui/imgui/GuiStyle.h"
#include "platform/ui/imgui/GuiSystem.h"

namespace Platform {
class Behaviour;
}

namespace Platform::GuiDetail {

enum class Pass { None, Layout, Input, Repaint };

struct InputEvent {
    enum class Kind { Click, Drag };
    Kind kind;
    Vector2 point;
};

enum class NodeKind : uint8_t { Leaf, Group, Scroll };

// One entry of a behaviour's layout; axis 0 is x, axis 1 is y.
struct Node {
    NodeKind kind = NodeKind::Leaf;
    bool vertical = true;    // groups: children run top to bottom
    bool noMargin = false;   // spaces sit between their neighbours' margins
    bool adoptMargins = false;  // plain groups take their children's outer margins as their own
    float adopted[2][2] = {{0, 0}, {0, 0}};  // per axis: start and end margin taken over
    float natMin[2] = {0, 0}, natMax[2] = {0, 0}, natStretch[2] = {0, 0};
    float min[2] = {0, 0}, max[2] = {0, 0}, stretch[2] = {0, 0};
    RectOffset margin, padding;
    int firstChild = -1, lastChild = -1, next = -1;
    int wrap = -1;           // leaves whose height depends on their width
    int optBegin = 0, optCount = 0;
    float pos[2] = {0, 0}, size[2] = {0, 0};
    // Scroll views: content laid out in its own coordinates.
    float contentMin[2] = {0, 0}, contentMax[2] = {0, 0};
    float contentSize[2] = {0, 0};
    bool bar[2] = {false, false};  // bar[0]: horizontal scroll bar, bar[1]: vertical
    float barSize[2] = {0, 0};

    Rect GetRect() const { return {pos[0], pos[1], size[0], size[1]}; }
};

struct WrapText {
    GuiStyle style;
    GuiContent content;
};

struct Layout {
    std::vector<Node> nodes;
    std::vector<WrapText> wraps;
    std::vector<GuiLayoutOption> options;
    bool laidOut = false;
    void Clear() {
        nodes.clear();
        wraps.clear();
        options.clear();
        laidOut = false;
    }
    // Sizes and places every node within a screen of this size.
    void Solve(float screenWidth, float screenHeight);
};

struct Cursor {
    int node = 0;
    int next = -1;
    bool scroll = false;
};

struct Clip {
    Vector2 offset{0.0f};  // added to local rectangles to get screen ones
    Rect rect;             // screen area that shows
};

struct State {
    Pass pass = Pass::None;
    Layout* layout = nullptr;
    std::vector<int> building;    // open groups of the layout pass
    std::vector<Cursor> cursors;  // open groups of the other passes
    int dummyDepth = 0;           // groups opened after the layout stopped matching
    bool broken = false;          // this pass no longer matches its layout pass
    std::vector<Clip> clips;

    std::optional<InputEvent> event;
    bool eventUsed = false;
    std::vector<InputEvent> pending;

    std::vector<GuiDrawRecord> draws;
    std::vector<Ref<Behaviour>> behaviours;
    std::vector<Layout> layouts;

    GuiSkin defaultSkin = GuiSkin::MakeDefault();
    bool defaultSkinPictured = false;  // the pictures load on first use, once content is there
    GuiSkin* skin = nullptr;

    // Where the pointer is in gui coordinates: pressing a gui control, or a mouse hovering
    // (only once it moved, never while a finger is down).
    std::optional<Vector2> pressPoint, hoverPoint;
    Vector3 lastMouse{0.0f};
    bool mouseMoved = false;
};

State& S();

// False (after logging) when no gui pass is running.
bool InPass();
const Clip& CurrentClip();
Rect ToScreen(const Rect& local);
void Record(GuiDrawKind kind, const Rect& screen, const GuiContent& content, const GuiStyle& style);
// How a control at the screen rectangle shows the pointer.
GuiControlState ControlState(const Rect& screen);

}  // namespace Platform::GuiDetail
