#pragma once
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/ui/Widgets.h"

namespace Platform {
class Engine;
}

namespace Platform::UI {

// Turns the primary pointer (Input::Pointer) into presses, releases, clicks and drags on the
// topmost raycast-target graphic under it (the widget is the nearest pointer handler at or above
// that graphic). A press on a control of the immediate-mode gui belongs to the gui alone; a press
// that a widget or a gui control takes is marked taken on the pointer, so nothing behind it hears
// it. Canvases below a disabled EventSystem component take no input.
class EventSystem : public Behaviour {
public:
    // Host side: pointer processing in the input phase, after the input is read.
    static void Install(Engine& engine);
    static void ProcessFrame();

    // The topmost raycast-target graphic at a screen point, or nullptr.
    static Graphic* RaycastTopmost(Vector2 screen);
    // The pointer handler that a press at the point would reach (nullptr when none).
    static Component* HandlerAt(Vector2 screen);
    // The object that took the last click, for tests.
    static SceneObject* LastClicked();
    static int LastClickedId();  // its instance id, kept after it is destroyed
    static uint64_t ClickCount();
    // The middle of the element on the screen; nullopt when it is not on a canvas.
    static std::optional<Vector2> ScreenCenterOf(const SceneObject& object);

    // Whether the canvas may take pointer input.
    static bool AcceptsInput(const Canvas& canvas);
};

}  // namespace Platform::UI
