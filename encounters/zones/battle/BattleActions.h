#pragma once
// The plain steps of a battle zone. Every delay is a scheduler task, on the scaled clock (it
// stretches with slow motion and pause) or the unscaled one, as each step says.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "encounters/zones/offensive/AbstractBattleAction.h"
#include "foundation/stagecore/pooling/IPoolUser.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace Platform {
class Animator;
class SceneObject;
class Transform;
}  // namespace Platform
namespace Zephon::Graphics::Behaviours::DestructionRenderers {
class AbstractDestructionRenderer;
}
namespace Zephon::Logic::Weapons::AntiPlayer {
class AntiPlayerBeamWeaponExecutor;
class AntiPlayerRailgunWeaponExecutor;
}  // namespace Zephon::Logic::Weapons::AntiPlayer

namespace Zephon::Logic::ActionZones::BattleActions {

using Action = std::function<void()>;
using PoolInfos = std::vector<::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo>;

// Waits in real time, untouched by slow motion.
class WaitAction : public AbstractBattleAction {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void PrepareActionForTime(float) override {}
    void StartAction(Action actionFinishedAction) override;

    float _waitTime = 0.0f;
};

// Sets an animator trigger and waits for the animation in game time.
class AnimationTriggerBattleAction : public AbstractBattleAction {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void PrepareActionForTime(float) override {}
    void StartAction(Action actionFinishedAction) override;

    Platform::Ref<Platform::Animator> _animatedObject;
    std::string _triggerName;
    float _animationDuration = 0.5f;
};

// Sweeps a beam for a span of game time, then lets it return to its weapon.
class BeamAction : public AbstractBattleAction {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void PrepareActionForTime(float) override {}
    void StartAction(Action actionFinishedAction) override;
    void StartBeamWeapon();
    void StopBeamWeapon();

    float _duration = 8.0f;
    Platform::Ref<::Zephon::Logic::Weapons::AntiPlayer::AntiPlayerBeamWeaponExecutor> _beamWeapon;

private:
    Action _actionFininishedAction;
};

// One railgun shot at the ship's cell; over when the shot is.
class RailGunAction : public AbstractBattleAction {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void PrepareActionForTime(float) override {}
    void StartAction(Action actionFinishedAction) override;

    Platform::Ref<::Zephon::Logic::Weapons::AntiPlayer::AntiPlayerRailgunWeaponExecutor> _railGun;
};

// The first railgun at the ship's cell, the others at distinct other cells; over when the first
// shot is.
class MultiRailGunAction : public AbstractBattleAction, public ::Thornquill::StageCore::ObjectPooling::IPoolUser {
public:
    using Platform::Component::GetComponent;
    static constexpr int c_cellCount = 6;

    void Fields(Platform::FieldVisitor& v) override;
    void PrepareActionForTime(float) override {}
    void StartAction(Action actionFinishedAction) override;
    PoolInfos GetPoolInfos() override;
    static std::vector<int> GetOtherGridIndices(int targetGridIndex);
    static bool IsGridIndex(int index) { return index >= 0 && index < c_cellCount; }

    std::vector<Platform::Ref<::Zephon::Logic::Weapons::AntiPlayer::AntiPlayerRailgunWeaponExecutor>> _railGuns;
};

// Destroys its objects one after another, then waits a little before it is over.
class DestroyMultipleTimed : public AbstractBattleAction,
                             public ::Thornquill::StageCore::ObjectPooling::IPoolUser,
                             public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    using Platform::Component::GetComponent;
    static constexpr float c_timeBetweenDestruction = 0.1f;
    static constexpr float c_timeAfterLastDestruction = 0.2f;

    void Fields(Platform::FieldVisitor& v) override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* container) override;
    void Start() override;
    void PrepareActionForTime(float) override { _currentIndex = 0; }
    void StartAction(Action actionFinishedAction) override;
    PoolInfos GetPoolInfos() override;
    void StartNextDestruction();
    void FinishDestruction();

    std::vector<Platform::Ref<::Zephon::Graphics::Behaviours::DestructionRenderers::AbstractDestructionRenderer>>
        _sceneObjectsToDestroy;

private:
    std::vector<Platform::Ref<::Zephon::Graphics::Behaviours::DestructionRenderers::AbstractDestructionRenderer>>
        _filteredSceneObjectsToDestroy;
    bool _filtered = false;
    size_t _currentIndex = 0;
    Action _actionFinishedAction;
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
};

// Flies the boss in along its own direction axis with the camera on it.
class SpawnBossBattleAction : public AbstractBattleAction,
                              public ::Thornquill::StageCore::ObjectPooling::IPoolUser,
                              public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    using Platform::Component::GetComponent;
    static constexpr const char* c_appearSound = "Sounds/BossAppear";
    static constexpr float c_approachDistance = 30.0f;

    void Fields(Platform::FieldVisitor& v) override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* container) override;
    void PrepareActionForTime(float startTimeOnRail) override;
    void StartAction(Action actionFinishedAction) override;
    PoolInfos GetPoolInfos() override;

    Platform::Ref<Platform::SceneObject> _boss;
    Platform::Vector3 _direction{0.0f, 1.0f, 0.0f};
    float _spawnTime = 0.5f;

private:
    Platform::Ref<::Zephon::Audio::AudioController> _audioController;
};

// Launches fighters from one place to where they stand.
class SpawnFightersBattleAction : public AbstractBattleAction {
public:
    static constexpr float c_spawnDuration = 0.5f;

    void Fields(Platform::FieldVisitor& v) override;
    void PrepareActionForTime(float startTimeOnRail) override;
    void StartAction(Action actionFinishedAction) override;

    std::vector<Platform::Ref<Platform::SceneObject>> _enemies;
    Platform::Ref<Platform::Transform> _launchTransform;

private:
    std::vector<Platform::Vector3> _perEnemyTarget;
};

}  // namespace Zephon::Logic::ActionZones::BattleActions
