#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "foundation/stagecore/pooling/ResetController.h"
#include "level/controllers/ControllerDeclarations.h"
#include "platform/core/Ref.h"
#include "platform/runtime/Routine.h"

namespace Platform {
class Behaviour;
class SceneObject;
}  // namespace Platform
namespace Zephon::Data {
class ZephonScriptContainer;
}

namespace Zephon::Logic::Controllers {

class ZephonLevel;

// Keeps an inactive copy of the level's dynamic part, made while the level is created, and
// swaps a fresh instance of it in for the current one.
class ReloadableLevel {
public:
    static constexpr const char* c_copyName = "Dynamics - Copy for reloading";
    static constexpr const char* c_reloadedName = "Dynamic Level (Reloaded)";

    explicit ReloadableLevel(Platform::SceneObject* levelRoot);
    Platform::SceneObject* KeptCopy() const { return _dynamicLevelCopy.Get(); }
    Platform::SceneObject* Current() const { return _currentDynamicLevel.Get(); }

    // Destroys the current dynamic part, instantiates the copy, runs dynamicLevelLoaded while the
    // new part is still inactive, then resets the level root and the main follower.
    static Platform::Routine Reload(std::shared_ptr<ReloadableLevel> self, std::function<void()> dynamicLevelLoaded);

private:
    Platform::Ref<Platform::SceneObject> _currentLevelRoot;
    Platform::Ref<Platform::SceneObject> _currentDynamicLevel;
    Platform::Ref<Platform::SceneObject> _dynamicLevelCopy;
    ::Thornquill::StageCore::ObjectPooling::ResetSystem::ResetController _resetController;
};

// Rebuilds the level's dynamic part behind the reload screen and resumes the rail: from the last
// checkpoint after a failure or a restart, or a second before the death after a bought revive.
class ReloadController : public std::enable_shared_from_this<ReloadController> {
public:
    static constexpr float c_minReloadTimeWhenFailed = 1.5f;

    // The extra resettables are the rail, time and story controllers, reset in that order.
    ReloadController(Platform::SceneObject* levelRoot, ZephonLevel* level, std::shared_ptr<RailController> railController,
                     std::shared_ptr<TimeController> timeController, Platform::Behaviour* storyController);

    // Kept weakly: the container holds this controller.
    void SetScriptContainer(const std::shared_ptr<::Zephon::Data::ZephonScriptContainer>& container) {
        _scriptContainer = container;
    }
    bool IsReloading() const { return _isReloading; }
    bool IsReloadingAllowed() const { return _isReloadingAllowed; }
    void SetIsReloadingAllowed(bool value) { _isReloadingAllowed = value; }
    int RetryCount() const { return _retryCount; }
    const ReloadableLevel& Level() const { return *_reloadableLevel; }

    void ReloadLevel(bool hasPlayerFailed, bool resetRetryCount, std::function<void()> onDecisionCallback,
                     std::function<void()> loadedCallback);

private:
    static Platform::Routine LoadLevelDeferred(std::shared_ptr<ReloadController> self, std::function<void()> loadedCallback,
                                               bool waitForMinimum, bool revivePlayer);
    void OnDecision(bool revivePlayer, bool hasPlayerFailed, const std::function<void()>& onDecisionCallback,
                    std::function<void()> loadedCallback);

    Platform::Ref<Platform::SceneObject> _mainContainer;
    Platform::Ref<Platform::Behaviour> _level;
    std::shared_ptr<ReloadableLevel> _reloadableLevel;
    std::shared_ptr<RailController> _railController;
    std::shared_ptr<TimeController> _timeController;
    Platform::Ref<Platform::Behaviour> _storyController;
    std::weak_ptr<::Zephon::Data::ZephonScriptContainer> _scriptContainer;
    bool _isReloading = false;
    bool _isReloadingAllowed = true;
    int _retryCount = 0;
    // Counts the reloads begun, so that a late second decision of an earlier one is ignored.
    int _reloadNumber = 0;
    int _decidedReload = 0;
};

}  // namespace Zephon::Logic::Controllers
