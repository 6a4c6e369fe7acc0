/*
 * Shows and removes one shared overlay, tracked by a static reference that reads as empty once its
 * object is destroyed. Show leaves that reference untouched on its early exits, so a failed
 * attempt can be repeated.
 */
#include "progression/store/CanvasProgressIndicator.h"

#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/math/ProcessState.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Canvas.h"

namespace Zephon::MenuLogic::LoadingScreen {

Platform::Ref<Platform::SceneObject> CanvasProgressIndicator::s_loadingRect;

void CanvasProgressIndicator::Show(Platform::Transform* root) {
    if (s_loadingRect || !root) return;
    auto* canvas = root->GetSceneObject()->GetComponentInParent<Platform::UI::Canvas>();
    if (!canvas) return;
    auto overlay = Platform::Resources::Load<Platform::Template>(c_templatePath);
    if (!overlay) {
        Platform::Debug::LogWarning(std::string("CanvasProgressIndicator: missing template '") + c_templatePath + "'");
        return;
    }
    // As a child of the canvas the overlay goes away with it, and Show can then create a new one.
    Platform::SceneObject* shown = Platform::Instantiate(overlay, canvas->GetTransform());
    if (!shown) return;
    if (auto* rect = shown->GetComponent<Platform::UI::RectTransform>()) rect->Stretch();
    s_loadingRect = shown;
}

void CanvasProgressIndicator::Hide() {
    if (auto* shown = s_loadingRect.Get()) {
        // Gone from the screen and from the taps at once; freed at the end of the frame.
        shown->SetActive(false);
        Platform::Destroy(shown);
    }
    // Cleared at once, so a Show later in the same frame creates a new overlay while the old one
    // waits to be freed.
    s_loadingRect.Reset();
}

VELKORIA_PROCESS_STATE("Zephon.MenuLogic.LoadingScreen.CanvasProgressIndicator", &CanvasProgressIndicator::Reset);

}  // namespace Zephon::MenuLogic::LoadingScreen
