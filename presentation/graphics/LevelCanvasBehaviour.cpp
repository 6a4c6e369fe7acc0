/*
 * Points a level's canvas at the interface camera, found afresh through the rig's main camera on
 * Awake and on reset; if any link is absent, the canvas keeps the camera it had.
 */
#include "presentation/graphics/LevelCanvasBehaviour.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "presentation/hud/LevelHUD.h"
#include "presentation/script/MainFollowerRig.h"

VELKORIA_COMPONENT(Zephon::Graphics::LevelCanvasBehaviour);

namespace Zephon::Graphics {

void LevelCanvasBehaviour::SetCamera() {
    auto* rig = IMainFollowerRig::Instance();
    Platform::Camera* mainCamera = rig ? rig->MainCamera() : nullptr;
    if (!mainCamera) return;
    auto* uiCamera = mainCamera->GetComponentInChildren<UICamera>(true);
    // UICamera is only a marker; the Camera is a separate component on the same object.
    auto* camera = uiCamera ? uiCamera->GetComponent<Platform::Camera>() : nullptr;
    if (auto* canvas = GetComponent<Platform::UI::Canvas>(); canvas && camera) canvas->worldCamera = camera;
}

}  // namespace Zephon::Graphics
