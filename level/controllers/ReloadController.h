#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"

namespace Platform {
class Behaviour;
class SceneObject;
}  // namespace Platform
namespace Thornquill::StageCore {
class IResetableBehaviour;
}
namespace Zephon::Data {
class ZephonScriptContainer;
}

namespace Zephon::Logic::Controllers {

class ZephonLevel;

// Keeps an inactive copy of the level's dynamic part, made while the level is created, for the
// reload to rebuild from.
class ReloadableLevel {
public:
    explicit ReloadableLevel(Platform::SceneObject* levelRoot);
    Platform::SceneObject* KeptCopy() const { return _copy.Get(); }
    Platform::SceneObject* Current() const { return _current.Get(); }

private:
    Platform::Ref<Platform::SceneObject> _current;
    Platform::Ref<Platform::SceneObject> _copy;
};

// The reload of a level from its last checkpoint. The rebuild itself comes with the
// checkpoints; until then a reload request is refused or only acknowledged.
class ReloadController {
public:
    static constexpr float c_minReloadTimeWhenFailed = 1.5f;

    // The extra resettables are the rail, time and story controllers, in that order.
    ReloadController(Platform::SceneObject* levelRoot, ZephonLevel* level,
                     std::shared_ptr<::Thornquill::StageCore::IResetableBehaviour> railController,
                     std::shared_ptr<::Thornquill::StageCore::IResetableBehaviour> timeController,
                     Platform::Behaviour* storyController);

    void SetScriptContainer(std::shared_ptr<::Zephon::Data::ZephonScriptContainer> container) {
        _scriptContainer = std::move(container);
    }
    bool IsReloading() const { return _isReloading; }
    bool IsReloadingAllowed() const { return _isReloadingAllowed; }
    void SetIsReloadingAllowed(bool value) { _isReloadingAllowed = value; }
    int RetryCount() const { return _retryCount; }
    const ReloadableLevel& Level() const { return _reloadableLevel; }

    void ReloadLevel(bool failed, bool resetRetry, std::function<void()> decision, std::function<void()> loaded);

private:
    Platform::Ref<Platform::SceneObject> _levelRoot;
    ReloadableLevel _reloadableLevel;
    std::shared_ptr<::Thornquill::StageCore::IResetableBehaviour> _railController;
    std::shared_ptr<::Thornquill::StageCore::IResetableBehaviour> _timeController;
    Platform::Ref<Platform::Behaviour> _storyController;
    std::shared_ptr<::Zephon::Data::ZephonScriptContainer> _scriptContainer;
    bool _isReloading = false;
    bool _isReloadingAllowed = false;
    int _retryCount = 0;
};

}  // namespace Zephon::Logic::Controllers
