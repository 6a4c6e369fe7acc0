/*
 * Turns the mouse and the primary pointer into enter, exit, down, drag, up and click calls on
 * pointer handlers, once per input phase. A raycast finds the topmost graphic, and the nearest
 * enabled handler at or above it gets the event. A press stays with the handler found when it
 * began, until the pointer is released or disappears. Presses and hovers over an immediate-mode
 * gui control are kept from the canvases. All of this lives in one process-wide State that the
 * next frame builds on.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/math/ProcessState.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/imgui/GuiSystem.h"

namespace Platform::UI {

namespace {

// Carries a press, the hover and the last click from one frame to the next. The handler is fixed
// at the press, so drags reach it even when the pointer has left its rect.
struct State {
    bool down = false;
    bool toGui = false;  // the press belongs to the immediate-mode gui
    int pointerId = -1;
    Vector2 position{0.0f}, pressPosition{0.0f};
    Ref<Component> handler;
    Ref<SceneObject> lastClicked;
    uint64_t clicks = 0;
    // Kept as a number beside the reference, so the id can still be read without the object.
    int lastClickedId = 0;
    Ref<Component> hovered;
    Vector2 lastMouse{0.0f};
    bool mouseMoved = false;  // a mouse is there: hover follows it from then on
};
State& S() {
    static State s;
    return s;
}
VELKORIA_PROCESS_STATE("Platform.UI.EventSystem", [] { S() = State{}; });

// IPointerHandler is an interface beside Component, so only a dynamic_cast can get from one to the
// other.
IPointerHandler* AsHandler(Component* c) { return c ? dynamic_cast<IPointerHandler*>(c) : nullptr; }

// The nearest enabled handler at or above the object.
Component* HandlerFor(SceneObject* o) {
    // Climbing lets a label or image inside a button pass its press to the button. On one object,
    // the first matching component wins.
    for (; o; o = o->ParentObject())
        for (auto& c : o->Components())
            if (c->IsAlive() && c->IsBehaviour() && static_cast<Behaviour*>(c.get())->IsActiveAndEnabled() &&
                dynamic_cast<IPointerHandler*>(c.get()))
                return c.get();
    return nullptr;
}

// Does nothing when the reference is empty or names no handler, so callers send without checking.
template <class F> void Send(const Ref<Component>& to, F&& f) {
    if (IPointerHandler* h = AsHandler(to.Get())) Guard([&] { f(*h); }, to.Get());
}

}  // namespace

// A disabled EventSystem on the canvas's object or an ancestor shuts off its input; a canvas with
// none above it accepts input.
bool EventSystem::AcceptsInput(const Canvas& canvas) {
    for (const SceneObject* o = canvas.GetSceneObject(); o; o = o->ParentObject())
        for (auto& c : o->Components())
            if (auto* e = dynamic_cast<EventSystem*>(c.get()); e && e->IsAlive() && !e->Enabled()) return false;
    return true;
}

Graphic* EventSystem::RaycastTopmost(Vector2 screen) {
    static std::vector<Graphic*> graphics;
    static std::vector<Canvas*> order;
    // Keeps element frames for the whole search, as many graphics share the same ancestors.
    RectTransform::LayoutPass pass;
    // Copied because the partition below reorders it, and the source list is shared and refilled
    // at each call.
    order = Canvas::RootCanvasesInOrder();
    // Overlays lie over everything a camera draws.
    std::stable_partition(order.begin(), order.end(),
                          [](const Canvas* c) { return c->EffectiveRenderMode() != RenderMode::ScreenSpaceOverlay; });
    // Walks backwards, since what is drawn last lies on top: a camera canvas with order 5 and an
    // overlay with order 0 become camera, overlay, and the overlay is tried first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Canvas* canvas = *it;
        if (!AcceptsInput(*canvas)) continue;
        Vector2 p;
        if (!canvas->ScreenToCanvas(screen, p)) continue;
        canvas->CollectGraphics(graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
            if ((*g)->raycastTarget && CanvasGroup::BlocksRaycastsFor(*(*g)->GetSceneObject()) && (*g)->Raycast(p)) return *g;
    }
    return nullptr;
}

// A topmost graphic without a handler gives null; graphics beneath it are not tried, so it blocks
// them.
Component* EventSystem::HandlerAt(Vector2 screen) {
    Graphic* g = RaycastTopmost(screen);
    return g ? HandlerFor(g->GetSceneObject()) : nullptr;
}

SceneObject* EventSystem::LastClicked() { return S().lastClicked.Get(); }
uint64_t EventSystem::ClickCount() { return S().clicks; }
int EventSystem::LastClickedId() { return S().lastClickedId; }

std::optional<Vector2> EventSystem::ScreenCenterOf(const SceneObject& object) {
    auto* rt = object.GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    if (!canvas) return std::nullopt;
    // The centre is taken relative to the pivot and then sent through the full matrix, so it holds
    // for any pivot or rotation.
    const Rect r = rt->GetRect();
    return canvas->CanvasToScreen(Apply(rt->LocalToCanvas(), r.Center()));
}

void EventSystem::Install(Engine& engine) {
    engine.AddPhaseHook(EnginePhase::Input, [] { ProcessFrame(); });
}

namespace {
// The handler under the mouse hears it come and go; a finger never hovers.
void UpdateHover(State& s) {
    const Vector3 m = Input::MousePosition();
    const Vector2 mouse(m.x, m.y);
    // Hover waits for the first position that differs from the stored (0, 0), so a device without
    // a mouse does not hover over whatever lies in that corner.
    if (mouse != s.lastMouse) s.mouseMoved = true;
    s.lastMouse = mouse;
    Component* now = nullptr;
    // The gui counts y downwards from the top: at a screen height of 1080, a mouse y of 1000
    // becomes 80.
    if (s.mouseMoved && Input::TouchCount() == 0 &&
        !GuiSystem::ControlAt(Vector2(mouse.x, static_cast<float>(Screen::Height()) - mouse.y)))
        now = EventSystem::HandlerAt(mouse);
    if (now == s.hovered.Get()) return;
    // The new handler is stored before either call, and the old one hears its exit before the new
    // one hears its enter.
    const Ref<Component> left = s.hovered;
    s.hovered = Ref<Component>(now);
    Send(left, [](IPointerHandler& h) { h.OnPointerExit(); });
    Send(s.hovered, [](IPointerHandler& h) { h.OnPointerEnter(); });
}
}  // namespace

void EventSystem::ProcessFrame() {
    State& s = S();
    UpdateHover(s);
    const PrimaryPointer& p = Input::Pointer();
    // A pointer that vanishes during a press still ends it: the handler gets OnPointerUp at the
    // last known position, but no click.
    if (!p.present) {
        if (s.down) Send(s.handler, [&](IPointerHandler& h) { h.OnPointerUp(PointerEvent{s.position, s.pressPosition, s.pointerId}); });
        s.down = false;
        s.handler.Reset();
        return;
    }
    if (p.wentDown && !s.down) {
        s.down = true;
        s.pointerId = p.fingerId;
        s.position = s.pressPosition = p.position;
        const Vector2 gui(p.position.x, static_cast<float>(Screen::Height()) - p.position.y);
        s.toGui = GuiSystem::ControlAt(gui);
        s.handler = Ref<Component>(s.toGui ? nullptr : HandlerAt(p.position));
        // The gui goes first; a press that hits neither a gui control nor a handler is left
        // unclaimed.
        if (s.toGui) Input::TakePointer(PointerTaker::Gui);
        else if (s.handler)
            Input::TakePointer(PointerTaker::Canvas);
        Send(s.handler, [&](IPointerHandler& h) {
            h.OnPointerDown(PointerEvent{p.position, s.pressPosition, p.fingerId});
        });
    } else if (s.down && p.position != s.position) {
        s.position = p.position;
        Send(s.handler, [&](IPointerHandler& h) { h.OnDrag(PointerEvent{p.position, s.pressPosition, p.fingerId}); });
    }
    // Tested apart from the press above, so a tap that begins and ends within one frame still gets
    // down, up and click.
    if (p.wentUp && s.down) {
        s.down = false;
        const PointerEvent e{p.position, s.pressPosition, p.fingerId};
        Ref<Component> pressed = s.handler;
        // The press is cleared before OnPointerUp runs, so the local copy carries the handler on
        // to the click.
        s.handler.Reset();
        Send(pressed, [&](IPointerHandler& h) { h.OnPointerUp(e); });
        // The raycast runs again after OnPointerUp, so a click needs the release to land on the
        // same handler, still present and reachable after that call.
        if (pressed && !s.toGui && HandlerAt(p.position) == pressed.Get()) {
            // Recorded before OnPointerClick, while the object is known to be there and so that
            // the handler itself sees the updated click.
            s.lastClicked = Ref<SceneObject>(pressed->GetSceneObject());
            s.lastClickedId = pressed->GetSceneObject()->GetInstanceID();
            ++s.clicks;
            Send(pressed, [&](IPointerHandler& h) { h.OnPointerClick(e); });
        }
    }
}

}  // namespace Platform::UI

VELKORIA_COMPONENT(Platform::UI::EventSystem);
