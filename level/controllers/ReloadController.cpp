#include "level/controllers/ReloadController.h"

#include "level/rail/RailMarkers.h"
#include "platform/core/Debug.h"
#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Instantiate.h"

namespace Zephon::Logic::Controllers {

ReloadableLevel::ReloadableLevel(Platform::SceneObject* levelRoot) {
    auto* container = levelRoot ? levelRoot->GetComponentInChildren<::Zephon::RailRuntime::DynamicObjectsContainer>(true)
                                : nullptr;
    if (!container) {
        Platform::Debug::LogWarning("Rail not build - Reloading disabled");
        return;
    }
    _current = container->GetSceneObject();
    // Copied while still active, so the copy's components wake now, as the reload expects.
    Platform::SceneObject* copy = Platform::Instantiate(container->GetSceneObject(), levelRoot->GetTransform(), true);
    if (!copy) return;
    copy->SetActive(false);
    copy->SetName("Dynamics - Copy for reloading");
    _copy = copy;
}

ReloadController::ReloadController(Platform::SceneObject* levelRoot, ZephonLevel*,
                                   std::shared_ptr<::Thornquill::StageCore::IResetableBehaviour> railController,
                                   std::shared_ptr<::Thornquill::StageCore::IResetableBehaviour> timeController,
                                   Platform::Behaviour* storyController)
    : _levelRoot(levelRoot),
      _reloadableLevel(levelRoot),
      _railController(std::move(railController)),
      _timeController(std::move(timeController)),
      _storyController(storyController) {}

void ReloadController::ReloadLevel(bool, bool resetRetry, std::function<void()> decision, std::function<void()>) {
    if (!_isReloadingAllowed) {
        Platform::Debug::LogWarning("Reloading is not allowed at the moment");
        return;
    }
    if (_isReloading) {
        Platform::Debug::LogWarning("Tried to reload a level twice");
        return;
    }
    _retryCount = resetRetry ? 0 : _retryCount + 1;
    if (decision) decision();
}

}  // namespace Zephon::Logic::Controllers
