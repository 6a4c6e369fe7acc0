/*
 * Restores a level in place by destroying its dynamic part and cloning a kept template.
 * ReloadLevel stops time, routines and scheduled tasks, then waits for the reload screen's answer;
 * OnDecision saves what a revive needs and starts LoadLevelDeferred. That coroutine hides the
 * level, has ReloadableLevel rebuild it, resets ship, rail, clock and story, and finally moves the
 * timeline to the checkpoint or revive point. _isReloading spans the sequence and bars a second
 * one. A shared_ptr must own the controller, because the callback and the coroutine take their
 * handles from it.
 */
#include "level/controllers/ReloadController.h"

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "foundation/stagecore/timers/StaticRoutine.h"
#include "level/controllers/CollectibleController.h"
#include "level/controllers/ScriptUtility.h"
#include "level/controllers/TimeController.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/rail/RailMarkers.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/scene/Instantiate.h"
#include "presentation/controllers/RailController.h"
#include "presentation/graphics/GraphicsController.h"
#include "spline/curves/FollowerController.h"

namespace Zephon::Logic::Controllers {

using ::Thornquill::StageCore::Timers::Scheduler;
using ::Thornquill::StageCore::Timers::StaticRoutine;
using ::Zephon::RailRuntime::MainFollower;
using Platform::Debug;

ReloadableLevel::ReloadableLevel(Platform::SceneObject* levelRoot) : _currentLevelRoot(levelRoot) {
    auto* container = levelRoot ? levelRoot->GetComponentInChildren<::Zephon::RailRuntime::DynamicObjectsContainer>(true)
                                : nullptr;
    // Without a container both Refs stay empty, and a later Reload resets behaviours but rebuilds
    // nothing.
    if (!container) {
        Debug::LogWarning("Rail not build - Reloading disabled");
        return;
    }
    _currentDynamicLevel = container->GetSceneObject();
    // Copied while still active, so the copy's components wake now, as the reload expects.
    Platform::SceneObject* copy = Platform::Instantiate(container->GetSceneObject(), levelRoot->GetTransform(), true);
    if (!copy) return;
    // Switched off once its components have woken: the copy serves as the template for later
    // clones and is not played itself.
    copy->SetActive(false);
    copy->SetName(c_copyName);
    _dynamicLevelCopy = copy;
}

// self is taken by value, so the coroutine frame keeps this object alive across the suspension
// even if the controller goes away.
Platform::Routine ReloadableLevel::Reload(std::shared_ptr<ReloadableLevel> self, std::function<void()> dynamicLevelLoaded) {
    Platform::SceneObject* levelRoot = self->_currentLevelRoot.Get();
    if (!levelRoot) {
        Debug::LogError("Reload impossible! No level was loaded");
        co_return;
    }
    Debug::Log("Destroying current level...");
    // Destroyed at once, so the old part is gone before its replacement is made and the two do not
    // exist side by side.
    if (auto* current = self->_currentDynamicLevel.Get()) Platform::Object::DestroyImmediate(current);
    Debug::Log("Reloading level...");
    if (auto* copy = self->_dynamicLevelCopy.Get()) {
        Platform::SceneObject* reloaded = Platform::Instantiate(copy, levelRoot->GetTransform());
        if (reloaded) {
            reloaded->SetName(c_reloadedName);
            self->_currentDynamicLevel = reloaded;
            // The callback loads the scripts before the part is switched on. Under
            // LoadLevelDeferred the level root is inactive as well, so the part goes live when
            // that root is activated.
            if (dynamicLevelLoaded) dynamicLevelLoaded();
            reloaded->SetActive(true);
        }
    }
    self->_resetController.Reset(Platform::Ref<Platform::SceneObject>(levelRoot));
    if (auto* follower = MainFollower::Instance())
        self->_resetController.Reset(Platform::Ref<Platform::SceneObject>(follower->GetSceneObject()));
    co_await Platform::Wait::EndOfFrame();
    Debug::Log("finished reloading level...");
}

ReloadController::ReloadController(Platform::SceneObject* levelRoot, ZephonLevel* level,
                                   std::shared_ptr<RailController> railController,
                                   std::shared_ptr<TimeController> timeController, Platform::Behaviour* storyController)
    : _mainContainer(levelRoot),
      _level(level),
      _reloadableLevel(std::make_shared<ReloadableLevel>(levelRoot)),
      _railController(std::move(railController)),
      _timeController(std::move(timeController)),
      _storyController(storyController) {}

void ReloadController::ReloadLevel(bool hasPlayerFailed, bool resetRetryCount, std::function<void()> onDecisionCallback,
                                   std::function<void()> loadedCallback) {
    if (!_isReloadingAllowed) {
        Debug::LogError("Reloading is not allowed at the moment");
        return;
    }
    if (_isReloading) {
        Debug::LogError("Tried to reload a level twice");
        return;
    }
    _isReloading = true;
    StaticRoutine::Instance()->StopAllRoutines();
    // Time stands still while the screen is up and the level is rebuilt; LoadLevelDeferred sets
    // the scale back to 1 near its end.
    if (_timeController) _timeController->SetTimeScale(0.0f);
    auto container = _scriptContainer.lock();
    auto* graphics = container ? container->GraphicsController() : nullptr;
    if (graphics) graphics->ShowPauseButton(false);
    // Updated before the screen opens, since the screen receives it: from 2, a plain reload passes
    // 3 and a reset passes 0.
    _retryCount = resetRetryCount ? 0 : _retryCount + 1;

    Scheduler::Instance().Clear();
    if (container) {
        if (auto* pool = container->ObjectPool()) pool->ReleaseAll();
        if (auto* timeline = container->FollowerController()) timeline->Clear();
    }
    if (graphics) graphics->Clear();

    // Numbers this reload: the first answer to reload 4 sets _decidedReload to 4, and a repeated
    // answer finds the two equal and stops.
    int reload = ++_reloadNumber;
    // A weak handle, so a screen that keeps the callback does not keep the controller alive.
    std::weak_ptr<ReloadController> weak = weak_from_this();
    auto onFinish = [weak, reload, hasPlayerFailed, onDecisionCallback, loadedCallback](bool revivePlayer) {
        auto self = weak.lock();
        // A screen that answers twice (a second press while the first is handled) gets one reload.
        if (!self || self->_decidedReload == reload) return;
        self->_decidedReload = reload;
        self->OnDecision(revivePlayer, hasPlayerFailed, onDecisionCallback, loadedCallback);
    };
    // With no graphics there is no screen to ask, so the reload goes ahead at once without a
    // revive.
    if (graphics) graphics->ShowReloadScreen(hasPlayerFailed, _retryCount, onFinish);
    else onFinish(false);
}

void ReloadController::OnDecision(bool revivePlayer, bool hasPlayerFailed, const std::function<void()>& onDecisionCallback,
                                  std::function<void()> loadedCallback) {
    auto container = _scriptContainer.lock();
    // Must precede onDecisionCallback, which for a checkpoint load rewinds the score. With 8
    // shards now and 5 at the checkpoint, 8 is saved here, the callback sets 5, and ResetForRevive
    // brings back 8.
    if (revivePlayer && container)
        if (auto* collectibles = container->CollectibleController()) collectibles->StoreForRevive();
    if (onDecisionCallback) onDecisionCallback();
    // The minimum duration applies to a failure that was not revived; a restart or a revive does
    // not wait for it.
    StaticRoutine::Instance()->StartRoutine(
        LoadLevelDeferred(shared_from_this(), std::move(loadedCallback), hasPlayerFailed && !revivePlayer, revivePlayer));
}

Platform::Routine ReloadController::LoadLevelDeferred(std::shared_ptr<ReloadController> self,
                                                      std::function<void()> loadedCallback, bool waitForMinimum,
                                                      bool revivePlayer) {
    auto container = self->_scriptContainer.lock();
    auto* timeline = container ? container->FollowerController() : nullptr;
    // A Ref for use after the suspensions below, during which the timeline could be destroyed. The
    // container is held by its shared_ptr for the same span.
    Platform::Ref<::Thornquill::CurveRuntime::FollowerController> timelineRef = timeline;
    // Read before the timeline is set to 0 further down. A revive resumes 1.0 before this value,
    // so 42.5 becomes 41.5.
    float timeBeforeReload = timeline ? timeline->GlobalTime() : 0.0f;
    float reloadStart = Platform::Time::RealtimeSinceStartup();
    auto* levelRoot = self->_mainContainer.Get();
    if (levelRoot) levelRoot->SetActive(false);
    // Looked up afresh at each use, because the follower or its ship may have gone across a
    // co_await.
    auto player = [] {
        auto* follower = MainFollower::Instance();
        return follower ? follower->Player() : nullptr;
    };
    if (auto* ship = player()) ship->SetEnabled(false);
    co_await Platform::Wait::EndOfFrame();

    Platform::Ref<Platform::SceneObject> levelRootRef = levelRoot;
    // Built before the co_await: a temporary with captures inside its operand would be destroyed
    // twice by this compiler.
    std::function<void()> inject = [container, levelRootRef] {
        std::vector<Platform::SceneObject*> initRoots;
        if (auto* root = levelRootRef.Get()) initRoots.push_back(root);
        // The follower is passed as a root of its own, so its scripts get the controllers again
        // along with the level's.
        if (auto* follower = MainFollower::Instance()) initRoots.push_back(follower->GetSceneObject());
        ScriptUtility().InitializeAllScripts(container.get(), initRoots);
    };
    Platform::Routine rebuild = ReloadableLevel::Reload(self->_reloadableLevel, std::move(inject));
    co_await std::move(rebuild);
    // Memory of the destroyed part is freed by its owners at once; there is nothing to collect.
    co_await Platform::Wait::EndOfFrame();

    if (auto* root = levelRootRef.Get()) root->SetActive(true);
    if (auto* t = timelineRef.Get()) t->SetGlobalTime(0.0f);
    if (auto* level = dynamic_cast<ZephonLevel*>(self->_level.Get())) level->OnLevelReload();
    if (waitForMinimum) {
        // Measured in real time because ReloadLevel set the time scale to 0. Just the part of the
        // minimum that loading has not used up is waited.
        float elapsed = Platform::Time::RealtimeSinceStartup() - reloadStart;
        if (elapsed < c_minReloadTimeWhenFailed)
            co_await Platform::Wait::RealSeconds(c_minReloadTimeWhenFailed - elapsed);
    }

    if (self->_railController) self->_railController->LerpRailTimeScale(1.0f, 1.0f);
    co_await Platform::Wait::EndOfFrame();

    if (auto* ship = player()) {
        // The object is activated before its component is enabled and reset, so OnReset acts on a
        // live ship.
        ship->GetSceneObject()->SetActive(true);
        ship->SetEnabled(true);
        ship->OnReset();
    }
    if (self->_railController) self->_railController->OnReset();
    if (self->_timeController) self->_timeController->OnReset();
    if (auto* story = dynamic_cast<::Thornquill::StageCore::IResetableBehaviour*>(self->_storyController.Get()))
        story->OnReset();
    co_await Platform::Wait::EndOfFrame();

    if (self->_timeController) self->_timeController->SetTimeScale(1.0f);
    auto* graphics = container ? container->GraphicsController() : nullptr;
    if (graphics) graphics->ShowPauseButton(true);
    // Cleared before loadedCallback, so a reload requested by the callback is not refused as a
    // second one. From the scale change above to the end there is no co_await, so no frame passes
    // with time running and the timeline still at 0.
    self->_isReloading = false;
    if (loadedCallback) loadedCallback();
    if (revivePlayer) {
        // Comes after loadedCallback, which for a checkpoint load sets the timeline to the
        // checkpoint; the later call wins.
        if (auto* t = timelineRef.Get()) t->SetGlobalTime(timeBeforeReload - 1.0f);
        if (auto* collectibles = container ? container->CollectibleController() : nullptr) collectibles->ResetForRevive();
        if (self->_railController) {
            // The rail starts again from a standstill and eases up to a scale of 1.
            self->_railController->SetRailTimeScale(0.0f);
            self->_railController->LerpRailTimeScale(1.0f, 1.0f);
        }
        if (auto* ship = player()) ship->MakeInvincible(3);
    }
    // Hidden last, so the screen stays up through the resets and the jump of the timeline.
    if (graphics) graphics->HideReloadScreen();
}

}  // namespace Zephon::Logic::Controllers
