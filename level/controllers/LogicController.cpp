/*
 * Routes level-wide events to the controllers that handle them. Load makes the warp starter and
 * the checkpoint controller and keeps handles to the others; before it, checkpoint, restart and
 * collectible calls do nothing. A death goes through GameOver to the checkpoint controller, which
 * asks for a reload in place, whereas ExitToMainMenu leaves the scene. Spawned shards arrive
 * through a callback and are then handed to the collectible controller.
 */
#include "level/controllers/LogicController.h"

#include "foundation/stagecore/persistence/Persistence.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/collectibles/CollectibleToPlayer.h"
#include "level/controllers/CheckpointController.h"
#include "level/controllers/CollectibleController.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/TimeController.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/graphics/GraphicsController.h"

namespace Zephon::Logic::Controllers {

// Defined here, where CheckpointController is complete, because the unique_ptr member cannot
// destroy an incomplete type; defaulting them in the header would break files that see just the
// forward declaration.
LogicController::LogicController() = default;
LogicController::~LogicController() = default;

namespace {
// A function-local static is constructed on first use, so a registration made during another
// file's static initialisation finds it ready.
LogicController::WarpFactory& WarpFactorySlot() {
    static LogicController::WarpFactory factory;
    return factory;
}
}  // namespace

// Levels already loaded keep the starter they were given; a new factory takes effect at the next
// Load.
void LogicController::SetWarpFactory(WarpFactory factory) { WarpFactorySlot() = std::move(factory); }

LogicController::WarpTasks LogicController::InitiateWarp(const std::vector<Platform::SceneObject*>& transforms) {
    if (_warpUtility) return _warpUtility(transforms);
    // Without the warp-in the objects simply appear.
    for (auto* object : transforms)
        if (object) object->SetActive(true);
    return {};
}

void LogicController::Load(::Thornquill::StageCore::ObjectPooling::ObjectPool* objectPool,
                           ::Zephon::Graphics::GraphicsController* graphicsController,
                           std::shared_ptr<ReloadController> reloadController,
                           ::Thornquill::CurveRuntime::FollowerController* followerController,
                           CollectibleController* collectibleController, std::shared_ptr<TimeController> timeController,
                           std::shared_ptr<DifficultyController> difficultyController, bool isGalaxyCenter) {
    // Without a registered factory the starter stays empty, which InitiateWarp tests for.
    _warpUtility = WarpFactorySlot() ? WarpFactorySlot()(objectPool) : WarpStarter();
    _graphicsController = graphicsController;
    _collectibleController = collectibleController;
    _timeController = std::move(timeController);
    // A repeated Load builds a new controller, so the last passed checkpoint goes back to time 0.
    _checkpointController = std::make_unique<CheckpointController>(
        collectibleController, std::move(reloadController), followerController, std::move(difficultyController),
        graphicsController);
    _isGalaxyCenter = isGalaxyCenter;
}

void LogicController::CollectedCollectible() {
    if (auto* collectibles = _collectibleController.Get()) collectibles->CollectedCollectible();
}

void LogicController::SpawnCollectibles(Platform::Vector3 target, int count) {
    auto* graphics = _graphicsController.Get();
    if (!graphics) return;
    // The callback may outlive this controller, so it captures a Ref and a copy of target, not
    // this.
    Platform::Ref<CollectibleController> collectibles = _collectibleController;
    graphics->SpawnCollectibles(
        target, count, 2.0f,
        [collectibles, target](::Thornquill::StageCore::ObjectPooling::ReservedObjectPtr reserved) {
            auto* instance = reserved ? reserved->Instance() : nullptr;
            auto* collectible =
                instance ? instance->GetComponent<::Zephon::Logic::Behaviours::CollectibleToPlayer>() : nullptr;
            if (!collectible) return;
            // The collectible gets its reservation before it moves, and its position before
            // MoveToPlayer, so the flight starts at target. Add comes last and raises the level's
            // count, which makes room under the score cap for this shard.
            collectible->SetPooledObject(reserved);
            instance->GetTransform()->SetPosition(target);
            collectible->MoveToPlayer();
            if (collectibles) collectibles->Add(collectible);
        });
}

void LogicController::GameOver() {
    Platform::Debug::Log("Game over: loading last checkpoint");
    // Marked as a failure with the retry count kept, so ReloadLevel adds one to it.
    if (_checkpointController) _checkpointController->LoadLastCheckpoint(true, false);
}

void LogicController::PlayerDead() { GameOver(); }

void LogicController::KillPlayer() {
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    if (follower && follower->Player()) follower->Player()->Kill();
}

void LogicController::CheckpointPassed(float time) {
    if (_checkpointController) _checkpointController->CheckpointPassed(time);
}

void LogicController::ResetToStart(bool resetRetryCount) {
    if (_checkpointController) _checkpointController->ResetToStart(resetRetryCount);
}

void LogicController::ExitToMainMenu(::Zephon::MenuLogic::TargetScene targetScene) {
    if (auto* graphics = _graphicsController.Get()) graphics->ShowMenuLoadingScreen();
    ::Thornquill::StageCore::SaveSystem::Persistence::PersistNow();
    // The scheduler is a shared instance, so the level's pending tasks are dropped before the menu
    // loads. The scale is set after Resume, so it ends at 1 whatever Resume put back.
    if (_timeController) _timeController->Resume();
    ::Thornquill::StageCore::Timers::Scheduler::Instance().Clear();
    if (_timeController) _timeController->SetTimeScale(1.0f);
    ::Zephon::Neighbours::MenuServices::SetTargetScene(targetScene);
    // The target scene is set first, so it is in place when the menu starts.
    Platform::SceneManager::LoadScene(c_menuSceneName);
}

}  // namespace Zephon::Logic::Controllers
