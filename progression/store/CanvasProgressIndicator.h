#pragma once
#include "platform/core/Ref.h"

namespace Platform {
class SceneObject;
class Transform;
}  // namespace Platform

namespace Zephon::MenuLogic::LoadingScreen {

// The one busy overlay ("Menus/LoadingRect") that covers an interface canvas while a purchase
// runs. Main thread only.
class CanvasProgressIndicator {
public:
    CanvasProgressIndicator() = delete;

    static constexpr const char* c_templatePath = "Menus/LoadingRect";

    // Over the canvas on root or its nearest ancestor; nothing when an overlay is shown already
    // or there is no canvas.
    static void Show(Platform::Transform* root);
    static void Hide();
    // The overlay while shown; it reads as absent once destroyed with its canvas.
    static Platform::SceneObject* Current() { return s_loadingRect.Get(); }

    static void Reset() { s_loadingRect.Reset(); }

private:
    static Platform::Ref<Platform::SceneObject> s_loadingRect;
};

}  // namespace Zephon::MenuLogic::LoadingScreen
