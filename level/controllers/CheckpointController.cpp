/*
 * Turns checkpoint times reported by the rail into a restart point for the level. CheckpointPassed
 * moves that point forward and has the collectible controller store its score alongside;
 * LoadLastCheckpoint hands the reload controller two callbacks that put score and timeline back;
 * ResetToStart clears both records and takes the same reload path. The time and the collectible
 * snapshot belong together, so a change to one needs the matching change to the other.
 */
#include "level/controllers/CheckpointController.h"

#include <fmt/format.h>

#include "level/controllers/CollectibleController.h"
#include "level/controllers/ReloadController.h"
#include "platform/core/Debug.h"
#include "platform/core/Transform.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/graphics/GraphicsController.h"
#include "presentation/script/MainFollowerRig.h"
#include "spline/curves/FollowerController.h"

namespace Zephon::Logic::Controllers {

CheckpointController::CheckpointController(CollectibleController* collectibleController,
                                           std::shared_ptr<ReloadController> reloadController,
                                           ::Thornquill::CurveRuntime::FollowerController* followerController,
                                           std::shared_ptr<DifficultyController> difficultyController,
                                           ::Zephon::Graphics::GraphicsController* graphicsController)
    : _collectibleController(collectibleController),
      _reloadController(std::move(reloadController)),
      _followerController(followerController),
      _difficulityController(std::move(difficultyController)),
      _graphicsController(graphicsController) {}

void CheckpointController::CheckpointPassed(float time) {
    if (_reloadController && _reloadController->IsReloading()) return;
    // On ultra hard neither time nor score is stored, so a freshly loaded level goes back to time
    // 0 after a failure.
    if (_difficulityController && _difficulityController->IsUltraHard()) return;
    // Time moves forward: after 40 is stored, reports of 40 or 25 are dropped, so a rewound rail
    // does not store the same checkpoint again.
    if (time <= _lastPassedCheckpointTime) return;
    auto* rig = ::Zephon::Graphics::IMainFollowerRig::Instance();
    Platform::Transform* rail = rig ? rig->FollowerTransform() : nullptr;
    if (auto* graphics = _graphicsController.Get(); graphics && rail)
        graphics->DrawFadingText(rail->Position() + rail->Forward() * c_checkpointTextDistance, "Checkpoint",
                                 c_checkpointColor, c_checkpointTextFade, 1.0f);
    Platform::Debug::Log(fmt::format("Passed checkpoint @{}", time));
    _lastPassedCheckpointTime = time;
    if (auto* collectibles = _collectibleController.Get()) collectibles->StoreCheckpoint();
}

void CheckpointController::LoadLastCheckpoint(bool hasPlayerFailed, bool resetRetryCount) {
    Platform::Debug::Log(fmt::format("Loading last checkpoint @{}", _lastPassedCheckpointTime));
    if (!_reloadController) return;
    // The callbacks can run long after this call returns, so they hold Refs that are tested on use
    // and a copy of the time, not this.
    Platform::Ref<CollectibleController> collectibles = _collectibleController;
    Platform::Ref<::Thornquill::CurveRuntime::FollowerController> timeline = _followerController;
    float time = _lastPassedCheckpointTime;
    _reloadController->ReloadLevel(
        hasPlayerFailed, resetRetryCount,
        [collectibles] {
            if (collectibles) collectibles->ResetToCheckpoint();
        },
        [timeline, time] {
            if (timeline) timeline->SetGlobalTime(time);
        });
}

void CheckpointController::ResetToStart(bool resetRetryCount) {
    if (auto* collectibles = _collectibleController.Get()) collectibles->ResetToStart();
    // Cleared before the reload, because LoadLastCheckpoint copies the time into its callback. The
    // snapshot was zeroed above, so ResetToCheckpoint then yields a score of 0.
    _lastPassedCheckpointTime = 0.0f;
    LoadLastCheckpoint(false, resetRetryCount);
}

}  // namespace Zephon::Logic::Controllers
