/*
 * Keeps one rail time as the level's restart point: passing a later checkpoint raises it, loading
 * reads it for the reload, and a reset to the start sets it to 0 first.
 */
#pragma once
#include <memory>

#include "level/controllers/ControllerDeclarations.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace Zephon::Logic::Controllers {

// Remembers the last checkpoint the rail passed and reloads the level there.
class CheckpointController {
public:
    CheckpointController(CollectibleController* collectibleController, std::shared_ptr<ReloadController> reloadController,
                         ::Thornquill::CurveRuntime::FollowerController* followerController,
                         std::shared_ptr<DifficultyController> difficultyController,
                         ::Zephon::Graphics::GraphicsController* graphicsController);

    void CheckpointPassed(float time);
    // Can return before the reload is finished; both flags go on to ReloadController::ReloadLevel
    // unchanged.
    void LoadLastCheckpoint(bool hasPlayerFailed, bool resetRetryCount);
    void ResetToStart(bool resetRetryCount);
    float LastPassedCheckpointTime() const { return _lastPassedCheckpointTime; }

    static constexpr Platform::Color c_checkpointColor{1.0f, 0.51f, 0.06f, 1.0f};
    // The passed checkpoint's fading text: this far ahead of the rail, fading over this long.
    static constexpr float c_checkpointTextDistance = 20.0f;
    static constexpr float c_checkpointTextFade = 2.0f;

private:
    // The Refs do not own their targets and are tested before use, since a target may be gone by
    // then.
    Platform::Ref<CollectibleController> _collectibleController;
    std::shared_ptr<ReloadController> _reloadController;
    Platform::Ref<::Thornquill::CurveRuntime::FollowerController> _followerController;
    std::shared_ptr<DifficultyController> _difficulityController;
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    // 0 stands for no checkpoint passed yet, so a load then restarts the rail from time 0.
    float _lastPassedCheckpointTime = 0.0f;
};

}  // namespace Zephon::Logic::Controllers
