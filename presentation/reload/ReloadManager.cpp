/*
 * Routes a failure or a manual reload to a screen and passes the outcome back through one
 * callback. Each show first points the canvas at the interface camera, then picks a screen. A
 * failure may go to the revival screen, which receives the callback itself; on the reload screen
 * the answer is always false. Load has to supply the follower controller before a revival can be
 * offered.
 */
#include "presentation/reload/ReloadManager.h"

#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Canvas.h"
#include "presentation/reload/ReloadScreen.h"
#include "presentation/script/MainFollowerRig.h"
#include "progression/neighbours/PresentationServices.h"
#include "progression/store/RevivalScreen.h"
#include "spline/curves/FollowerController.h"

namespace Zephon::Graphics::Behaviours {

VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::ReloadManager);

void ReloadManager::Fields(Platform::FieldVisitor& v) {
    v("_reloadScreen", _reloadScreen);
    v("_revivalScreen", _revivalScreen);
}

void ReloadManager::Awake() { _canvas = GetComponent<Platform::UI::Canvas>(); }

void ReloadManager::Load(::Thornquill::CurveRuntime::FollowerController* followerController) {
    _followerController = followerController;
}

// Runs on each show, so a changed main camera is picked up. If the canvas, the rig or a camera is
// missing, the canvas keeps its present settings.
void ReloadManager::SetCanvasCamera() {
    auto* canvas = _canvas.Get();
    auto* rig = ::Zephon::Graphics::IMainFollowerRig::Instance();
    Platform::Camera* main = rig ? rig->MainCamera() : nullptr;
    if (!canvas || !main) return;
    // The marker is found by its interface, so it is cast to a component to reach the camera
    // beside it.
    auto* marker = main->GetComponentInChildren<::Zephon::Neighbours::IUICamera>();
    auto* component = dynamic_cast<Platform::Component*>(marker);
    if (auto* camera = component ? component->GetComponent<Platform::Camera>() : nullptr) {
        canvas->worldCamera = camera;
        canvas->planeDistance = 1.0f;
    }
}

void ReloadManager::ShowForFail(const std::string& text, int retryCount, std::function<void(bool)> onFinishCallback) {
    SetCanvasCamera();
    auto* timeline = _followerController.Get();
    auto* revival = _revivalScreen.Get();
    // Without a controller or a revival screen the plain fade is used. A time of exactly 2.0 still
    // gets the plain fade, 2.1 gets the offer.
    if (timeline && revival && timeline->GlobalTime() > c_minRevivalTime) {
        revival->Show(text, retryCount, std::move(onFinishCallback));
        return;
    }
    auto* screen = _reloadScreen.Get();
    if (!screen) {
        // Without its screen the reload would wait for ever: decide at once.
        Platform::Debug::LogError("The reload manager has no reload screen", GetSceneObject());
        if (onFinishCallback) onFinishCallback(false);
        return;
    }
    // The screen reports only that it has finished, so the wrapper adds the decision to reload.
    screen->ShowForFail(text, retryCount, [onFinishCallback] {
        if (onFinishCallback) onFinishCallback(false);
    });
}

// Never offers a revival. Without a screen the callback runs before this call returns, so callers
// must be ready for that.
void ReloadManager::ShowForManualReload(std::function<void(bool)> onFinishCallback) {
    SetCanvasCamera();
    auto* screen = _reloadScreen.Get();
    if (!screen) {
        Platform::Debug::LogError("The reload manager has no reload screen", GetSceneObject());
        if (onFinishCallback) onFinishCallback(false);
        return;
    }
    screen->ShowForManualReload([onFinishCallback] {
        if (onFinishCallback) onFinishCallback(false);
    });
}

// Both screens are told to hide, as nothing here records which of them was shown.
void ReloadManager::Hide() {
    Platform::Debug::Log("Hide reload screen..");
    if (auto* screen = _reloadScreen.Get()) screen->Hide();
    if (auto* revival = _revivalScreen.Get()) revival->Hide();
}

}  // namespace Zephon::Graphics::Behaviours
