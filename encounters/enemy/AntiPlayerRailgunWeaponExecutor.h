#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "encounters/enemy/AntiPlayerBeamWeaponBase.h"
#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/pooling/ReservedObject.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "level/grid/GridCalculator.h"

namespace Platform {
class Animator;
}
namespace Thornquill::StageCore::Timers {
class SchedulerTask;
}
namespace Zephon::Graphics {
class GraphicsObject;
}  // namespace Zephon::Graphics

namespace Zephon::Logic::Weapons::AntiPlayer {

// Marks parts of the railgun's indicator whose own clips are stretched to the warning time.
class RailgunAnimationspeedAdapationBehaviour : public Platform::Behaviour {};

// Fires at one cell of the ship's grid: the cell is marked for a warning time that shrinks with
// the difficulty's speed factor, then a half-second beam burns there. A ship whose target cell
// is the fired one during the shot is destroyed; the hit is decided by cells, not by physics.
class AntiPlayerRailgunWeaponExecutor : public AntiPlayerBeamWeaponBase,
                                        public ::Thornquill::StageCore::IResetableBehaviour,
                                        public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    using ReservedObjectPtr = ::Thornquill::StageCore::ObjectPooling::ReservedObjectPtr;
    static constexpr const char* c_railgunIndicatorSoundEffect = "Sounds/RailgunIndicator";
    static constexpr const char* c_railgunSoundEffect = "Sounds/RailgunShot";
    static constexpr const char* c_railGunIndicatorEffect = "RailgunIndicator";
    static constexpr int c_railGunIndicatorEffectCount = 6;
    static constexpr float c_railGunShootStart = 0.5f;
    static constexpr float c_railGunShootDuration = 0.5f;
    static constexpr float c_tutorialDelay = 1.0f;

    void Fields(Platform::FieldVisitor& v) override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* container) override;
    std::vector<SpecificPoolUserInfo> GetPoolInfos() override;
    void OnReset() override { DestroyTutorial(); }

    // Fires at the cell, or at the ship's current cell; returns the cell aimed at.
    // finishedAction is called once the shot is over.
    int ShootRailgun(std::function<void()> finishedAction, std::optional<int> targetGridIndex, bool indicateRailgun,
                     bool destroyPlayerInOffensive);
    void EnableTutorial() { _enableTutorial = true; }
    bool TutorialEnabled() const { return _enableTutorial; }
    bool IsTutorialShown() const { return _swipeTutorialGraphics != nullptr; }

    // A rail offset placed on the main follower's current transform.
    static Platform::Vector3 CalculateWorldPosition(const Platform::Vector2& railPosition);

    float RailGunDuration = 1.0f;

private:
    ReservedObjectPtr IndicateRailgun(const Platform::Vector3& railgunWorldPosition, float railgunDuration);
    void Fire(int cell, ReservedObjectPtr indicator, std::function<void()> finishedAction, bool destroyInOffensive);
    void ShowTutorial(int playerGridIndex);
    void CheckTutorialEnd(Platform::Vector2 initialPosition, std::function<void()> finishedAction);
    void DestroyTutorial();
    void ShootRailgun(Platform::Vector2 playerRailPosition, ReservedObjectPtr railgunIndicator,
                      std::function<void()> finishedAction, bool destroyInOffensive);
    void CheckRailgunCollision(Platform::Vector2 railPosition, bool destroyInOffensive);

    Platform::Ref<Platform::Animator> _animator;
    Platform::Ref<::Thornquill::StageCore::ObjectPooling::ObjectPool> _objectPool;
    Platform::Ref<::Zephon::Audio::AudioController> _audioController;
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> _railController;
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> _difficultyController;
    ::Zephon::Logic::Grid::GridCalculator _gridCalculator;
    bool _enableTutorial = false;
    std::shared_ptr<::Zephon::Graphics::GraphicsObject> _swipeTutorialGraphics;
    std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _startTutorialTask;
};

}  // namespace Zephon::Logic::Weapons::AntiPlayer
