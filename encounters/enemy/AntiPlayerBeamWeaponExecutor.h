#pragma once
#include <array>
#include <memory>

#include "encounters/enemy/AntiPlayerBeamWeaponBase.h"
#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/media/Animator.h"
#include "presentation/effects/SceneBehaviours.h"

namespace Thornquill::StageCore::Timers {
class SchedulerTask;
}

namespace Zephon::Logic::Weapons::AntiPlayer {

// The sweeping beam of battles: after a short warm-up its aim circles an ellipse just ahead of
// the rail point, changing size and, now and then, direction; it kills on contact. Stopped, it
// slides back to its weapon, still deadly, and goes out within 2 units of it.
class AntiPlayerBeamWeaponExecutor : public AntiPlayerBeamWeaponBase,
                                     public ::Thornquill::StageCore::IResetableBehaviour,
                                     public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    static constexpr float c_initialTime = 0.6f;
    static constexpr float c_beamMovementSpeed = 5.0f;
    static constexpr float c_initialBeamAreaChangeInterval = 1.5f;
    static constexpr float c_beamAreaChangeSpeed = 2.0f;
    static constexpr float c_changeAngleEvery = 3.0f;

    void Fields(Platform::FieldVisitor& v) override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* container) override;
    void LateUpdate() override;

    void ShootBeamWeapon();
    void StopBeamWeapon();
    void OnReset() override { StopBeamWeapon(); }

    bool IsShooting() const { return _isShooting; }
    bool IsStopping() const { return _isStopping; }
    float CurrentAngle() const { return _currentAngle; }
    float AngleModifier() const { return _angleModifier; }
    float ShootingElapsed() const { return _shootingElapsed; }
    Platform::Vector3 CurrentTargetPosition() const { return _currentTargetPosition; }
    // The point on the sweep's ellipse for the current angle and size.
    Platform::Vector3 CalculateTargetPosition() const;

    float BeamRotationSpeed = 2.0f;
    float BeamChangeInterval = 0.5f;
    float BeamRotationChangeProbability = 0.3f;
    Platform::Vector2 _beamArea{2.0f, 2.0f};
    // Turns the enemy's model towards the beam's aim; may be empty.
    Platform::Ref<::Zephon::Graphics::Behaviours::AnimatorScriptOverride> _animatorScriptOverride;

private:
    void ShootingStep();
    void StoppingStep();
    void ShootBeamsAndAnimationAtPosition(const Platform::Vector3& target);

    Platform::Vector3 _currentTargetPosition{0.0f};
    float _currentBeamAreaChangeInterval = c_initialBeamAreaChangeInterval;
    float _currentAngle = 0.0f;
    float _targetBeamAreaModifier = 1.0f;
    float _currentBeamAreaModifier = 1.0f;
    float _beamAreaChangeElapsed = 0.0f;
    bool _isShooting = false;
    bool _isStopping = false;
    float _shootingElapsed = 0.0f;
    float _angleModifier = 1.0f;
    float _lastAngleChange = 0.0f;
    std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> _difficultyController;
};

// A harmless beam for story scenes: it slides from its weapon to a point and goes out later.
class BeamWeaponCinematicExecutor : public AntiPlayerBeamWeaponBase {
public:
    void ShootBeams(const Platform::Vector3& target, float beamAnimationDuration, float duration);
    void StopBeamWeapon();

private:
    std::array<std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask>, 2> _shootBeamWeaponTasks;
};

}  // namespace Zephon::Logic::Weapons::AntiPlayer
