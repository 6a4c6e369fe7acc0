/*
 * Drives the immediate-mode gui for a frame and answers questions about what it last drew.
 * RunFrame gathers the behaviours that draw, turns pointer state into hover, press and click data,
 * then calls RunPass for each pass. Layout passes build and solve a node tree per behaviour, and
 * the input and repaint passes walk that same tree, so a layout pass has to come before either of
 * them. The query and press helpers read the draw records of the last repaint, and simulated input
 * is queued until a later RunFrame takes it.
 */
#include "platform/ui/imgui/GuiSystem.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/ComponentInternal.h"
#include "platform/core/Debug.h"
#include "platform/input/Input.h"
#include "platform/math/ProcessState.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/imgui/Gui.h"
#include "platform/ui/imgui/GuiState.h"

namespace Platform {

using namespace GuiDetail;

namespace {

// Runs one pass over all gathered behaviours; layouts[i] belongs to behaviours[i].
void RunPass(Pass pass) {
    State& s = S();
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    s.pass = pass;
    for (size_t i = 0; i < s.behaviours.size(); ++i) {
        Behaviour* b = s.behaviours[i].Get();
        Layout& layout = s.layouts[i];
        if (!b || !b->IsActiveAndEnabled()) {
            // Drops the stale tree, so that a behaviour switched back on before the next layout
            // pass is not matched against it.
            if (pass == Pass::Layout) layout.Clear();
            continue;
        }
        // A behaviour enabled after the layout pass waits for the next one.
        if (pass != Pass::Layout && !layout.laidOut) continue;
        // These are shared globals, so they are reset to keep one behaviour's tint from leaking
        // into the next.
        Gui::color = Gui::backgroundColor = Gui::contentColor = Color::White();
        s.skin = nullptr;
        s.layout = &layout;
        s.clips.assign(1, Clip{Vector2(0.0f), Rect(0.0f, 0.0f, width, height)});
        if (pass == Pass::Layout) {
            layout.Clear();
            // Node 0 is the root group, and the building stack starts with it open. A balanced
            // behaviour leaves just that entry behind, which the check after the call relies on.
            layout.nodes.emplace_back().kind = NodeKind::Group;
            s.building.assign(1, 0);
        } else {
            // Replays the solved tree from the root's first child.
            s.cursors.assign(1, Cursor{0, layout.nodes[0].firstChild, false});
            s.dummyDepth = 0;
            s.broken = false;
        }
        const bool ok = Guard([b] { b->OnImmediateGui(); }, b);
        const bool open = pass == Pass::Layout ? s.building.size() != 1 : (s.cursors.size() != 1 || s.dummyDepth != 0);
        // Logged only if the call succeeded, since one that failed midway may have left groups
        // open for that reason alone.
        if (open && ok) Debug::LogError("GuiLayout: Begin without a matching End");
        if (pass == Pass::Layout) layout.Solve(width, height);
    }
    // RunFrame refuses to start unless the pass is None, so this must be restored.
    s.pass = Pass::None;
    s.layout = nullptr;
    s.building.clear();
    s.cursors.clear();
    s.clips.clear();
}

}  // namespace

void GuiSystem::Install(Engine& engine) {
    engine.AddPhaseHook(EnginePhase::Gui, [] { RunFrame(); });
}
VELKORIA_PROCESS_STATE("Platform.GuiSystem", [] { S() = State{}; });

void GuiSystem::RunFrame() {
    State& s = S();
    Engine* engine = Engine::Current();
    // A call made from inside OnImmediateGui returns here instead of restarting the passes in
    // progress.
    if (!engine || s.pass != Pass::None) return;
    s.behaviours.clear();
    for (Behaviour* b : engine->Behaviours())
        if (b && ComponentInternal::DrawsGui(*b) && b->IsActiveAndEnabled() && ComponentInternal::Started(*b)) s.behaviours.emplace_back(b);
    // Layouts only grow. Leftover contents are harmless because the layout pass clears each one
    // before use.
    if (s.layouts.size() < s.behaviours.size()) s.layouts.resize(s.behaviours.size());

    // A press the gui took clicks where the pointer lifts; the first button there takes it.
    const PrimaryPointer& pointer = Input::Pointer();
    // Pointer positions count y up from the bottom and the gui counts it down from the top, so y =
    // 700 on a 720 pixel screen becomes 20.
    const float screenHeight = static_cast<float>(Screen::Height());
    const Vector3 mouse = Input::MousePosition();
    if (mouse != s.lastMouse) s.mouseMoved = true;
    s.lastMouse = mouse;
    s.pressPoint.reset();
    s.hoverPoint.reset();
    if (pointer.held && pointer.takenBy == PointerTaker::Gui)
        s.pressPoint = Vector2(pointer.position.x, screenHeight - pointer.position.y);
    else if (s.mouseMoved && !pointer.held && Input::TouchCount() == 0)
        s.hoverPoint = Vector2(mouse.x, screenHeight - mouse.y);
    // Queued before the swap below, so the click is handled in this same frame.
    if (pointer.wentUp && pointer.takenBy == PointerTaker::Gui)
        Click(Vector2(pointer.position.x, static_cast<float>(Screen::Height()) - pointer.position.y));
    std::vector<InputEvent> events;
    // Swapping leaves pending empty, so input queued by a behaviour during these passes waits for
    // the next frame and can't disturb this loop.
    events.swap(s.pending);
    for (const InputEvent& e : events) {
        // Each event gets a fresh layout, as handling the previous one may have changed what the
        // behaviours show.
        RunPass(Pass::Layout);
        s.event = e;
        s.eventUsed = false;
        RunPass(Pass::Input);
        s.event.reset();
    }
    RunPass(Pass::Layout);
    // Cleared only now, so during the layout and input passes the queries still see the previous
    // frame's records.
    s.draws.clear();
    RunPass(Pass::Repaint);
}

const std::vector<GuiDrawRecord>& GuiSystem::Draws() { return S().draws; }

// The pointer refers into the draw list and must not be kept past the next repaint.
const GuiDrawRecord* GuiSystem::Find(GuiDrawKind kind, std::string_view text) {
    for (const GuiDrawRecord& r : S().draws)
        if (r.kind == kind && r.text == text) return &r;
    return nullptr;
}

bool GuiSystem::ControlAt(const Vector2& p) {
    for (const GuiDrawRecord& r : S().draws) {
        if (!r.visible || (r.kind != GuiDrawKind::Button && r.kind != GuiDrawKind::HorizontalSlider)) continue;
        // Testing the clip rectangle too leaves out the part of a control that is scrolled out of
        // view.
        if (r.rect.Contains(p) && r.clipRect.Contains(p)) return true;
    }
    return false;
}

void GuiSystem::Click(const Vector2& point) { S().pending.push_back(InputEvent{InputEvent::Kind::Click, point}); }

bool GuiSystem::PressButton(std::string_view text) {
    for (const GuiDrawRecord& r : S().draws) {
        if (r.kind != GuiDrawKind::Button || !r.visible || r.text != text) continue;
        // Aims at the middle of the visible part, as the button's own centre may be clipped. A
        // button from 0 to 100 clipped at 60 is clicked at 80.
        const float x0 = std::max(r.rect.x, r.clipRect.x), x1 = std::min(r.rect.xMax(), r.clipRect.xMax());
        const float y0 = std::max(r.rect.y, r.clipRect.y), y1 = std::min(r.rect.yMax(), r.clipRect.yMax());
        Click(Vector2((x0 + x1) * 0.5f, (y0 + y1) * 0.5f));
        return true;
    }
    return false;
}

bool GuiSystem::DragSlider(int index, float value) {
    int seen = 0;
    for (const GuiDrawRecord& r : S().draws) {
        if (r.kind != GuiDrawKind::HorizontalSlider || !r.visible) continue;
        // Only visible sliders are counted, starting from 0.
        if (seen++ != index) continue;
        const float range = r.maxValue - r.minValue;
        const float t = range != 0.0f ? Math::Clamp01((value - r.minValue) / range) : 0.0f;
        // The thumb's centre travels the width less one thumb. For a slider at x = 100, 110 wide
        // with a thumb of 10, the value 25 in 0 to 100 gives 100 + 5 + 0.25 * 100 = 130. Values
        // outside the range are clamped to its ends, and an empty range gives the left end.
        const float x = r.rect.x + r.thumbWidth * 0.5f + t * (r.rect.width - r.thumbWidth);
        S().pending.push_back(InputEvent{InputEvent::Kind::Drag, Vector2(x, r.rect.Center().y)});
        return true;
    }
    return false;
}

}  // namespace Platform
