#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "level/controllers/ControllerDeclarations.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "progression/neighbours/MenuServices.h"

namespace Platform {
class SceneObject;
}
namespace Thornquill::StageCore::Timers {
class SchedulerTask;
}

namespace Zephon::Logic::Controllers {

class CheckpointController;

// The level-wide facade that zones, weapons, the ship and the level's screens call: failure,
// checkpoints, restart and the way back to the menus.
class LogicController : public Platform::Behaviour {
public:
    static constexpr const char* c_menuSceneName = "mainmenu";

    LogicController();
    ~LogicController() override;

    void Load(::Thornquill::StageCore::ObjectPooling::ObjectPool* objectPool,
              ::Zephon::Graphics::GraphicsController* graphicsController,
              std::shared_ptr<ReloadController> reloadController,
              ::Thornquill::CurveRuntime::FollowerController* followerController,
              CollectibleController* collectibleController, std::shared_ptr<TimeController> timeController,
              std::shared_ptr<DifficultyController> difficultyController, bool isGalaxyCenter);

    using WarpTasks = std::vector<std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask>>;
    using WarpStarter = std::function<WarpTasks(const std::vector<Platform::SceneObject*>&)>;
    using WarpFactory = std::function<WarpStarter(::Thornquill::StageCore::ObjectPooling::ObjectPool*)>;
    // The enemies' warp-in lives with the encounters, which register it at start-up; each level
    // makes its own on load.
    static void SetWarpFactory(WarpFactory factory);
    // Brings the hidden objects in out of a warp jump, one start task per object.
    WarpTasks InitiateWarp(const std::vector<Platform::SceneObject*>& transforms);

    void CollectedCollectible();
    // Releases count shards around target; each flies to the ship and is counted in the level.
    void SpawnCollectibles(Platform::Vector3 target, int count);
    void GameOver();
    void PlayerDead();
    void KillPlayer();
    void CheckpointPassed(float time);
    void ResetToStart(bool resetRetryCount);
    void ExitToMainMenu(::Zephon::MenuLogic::TargetScene targetScene);

    bool IsGalaxyCenter() const { return _isGalaxyCenter; }
    CheckpointController* GetCheckpointController() const { return _checkpointController.get(); }

private:
    WarpStarter _warpUtility;
    Platform::Ref<CollectibleController> _collectibleController;
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    std::shared_ptr<TimeController> _timeController;
    std::unique_ptr<CheckpointController> _checkpointController;
    bool _isGalaxyCenter = false;
};

}  // namespace Zephon::Logic::Controllers
