/*
 * Moves a beam set's aim over time, in battle by frame steps and in story scenes by scheduled
 * tasks. In battle, ShootBeamWeapon sets the starting state, LateUpdate runs ShootingStep, and
 * StopBeamWeapon hands over to StoppingStep until the beams are out. Both steps ease
 * _currentTargetPosition towards a goal and pass it on to turn the model and aim the beams with
 * the hit test on. The story variant aims through the base class with the hit test off.
 */
#include "encounters/enemy/AntiPlayerBeamWeaponExecutor.h"

#include <cmath>
#include <numbers>

#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Random.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/effects/SceneBehaviours.h"

VELKORIA_COMPONENT(Zephon::Logic::Weapons::AntiPlayer::AntiPlayerBeamWeaponExecutor);
VELKORIA_COMPONENT(Zephon::Logic::Weapons::AntiPlayer::BeamWeaponCinematicExecutor);

namespace Zephon::Logic::Weapons::AntiPlayer {

using ::Thornquill::StageCore::Timers::Scheduler;
using ::Zephon::RailRuntime::MainFollower;
constexpr float c_pi = std::numbers::pi_v<float>;

namespace {
Platform::Transform* FollowerTransform() {
    auto* follower = MainFollower::Instance();
    return follower ? follower->FollowerTransform() : nullptr;
}
}  // namespace

void AntiPlayerBeamWeaponExecutor::Fields(Platform::FieldVisitor& v) {
    AntiPlayerBeamWeaponBase::Fields(v);
    v("BeamRotationSpeed", BeamRotationSpeed);
    v("BeamChangeInterval", BeamChangeInterval);
    v("BeamRotationChangeProbability", BeamRotationChangeProbability);
    v("_beamArea", _beamArea);
    v("_animatorScriptOverride", _animatorScriptOverride);
}

// Without a difficulty controller, the rotation and speed factors both count as 1.
void AntiPlayerBeamWeaponExecutor::Load(const ::Zephon::Data::ZephonScriptContainer* container) {
    if (container) _difficultyController = container->DifficultyController();
}

void AntiPlayerBeamWeaponExecutor::ShootBeamWeapon() {
    if (auto* animation = _animatorScriptOverride.Get()) animation->EnableScriptOverride(true);
    StartBeams();
    // Target cells 0 to 2 start the sweep between 225 and 315 degrees, where the sine is negative
    // and the aim lies below the centre. Any other cell, or no ship at all, starts it between 45
    // and 135 degrees, above the centre.
    auto* follower = MainFollower::Instance();
    auto* ship = follower ? follower->Player() : nullptr;
    // Below a ship in the top row, above one in the bottom row.
    if (ship && ship->GetPlayerData().TargetGridIndex() < 3)
        _currentAngle = Platform::Random::Range(5.0f * c_pi / 4.0f, 7.0f * c_pi / 4.0f);
    else
        _currentAngle = Platform::Random::Range(c_pi / 4.0f, 3.0f * c_pi / 4.0f);
    _beamAreaChangeElapsed = 0.0f;
    _shootingElapsed = 0.0f;
    // Starting at the weapon makes the beam slide out to the ellipse instead of appearing there.
    _currentTargetPosition = BeamTransform()->Position();
    _currentBeamAreaChangeInterval = c_initialBeamAreaChangeInterval;
    _isShooting = true;
    // Firing again during a stop cancels the slide home.
    _isStopping = false;
    _angleModifier = Platform::Random::Value() > 0.5f ? 1.0f : -1.0f;
    _lastAngleChange = 0.0f;
}

// Only switches the phase; the beams stay lit until StoppingStep puts them out. If none are live,
// as on a reset while idle, the next step just turns the animation override off and ends.
void AntiPlayerBeamWeaponExecutor::StopBeamWeapon() {
    _isShooting = false;
    _isStopping = true;
}

void AntiPlayerBeamWeaponExecutor::LateUpdate() {
    if (_isShooting)
        ShootingStep();
    else if (_isStopping)
        StoppingStep();
}

// With the default area of 2 by 2 and full size, an angle of 270 degrees gives a point 2 units
// below the centre; at size 0.3 it is 0.6 units below. Without a follower the ellipse is centred
// on this component.
Platform::Vector3 AntiPlayerBeamWeaponExecutor::CalculateTargetPosition() const {
    Platform::Transform* f = FollowerTransform();
    Platform::Vector3 centre = f ? f->Position() + f->Forward() : GetTransform()->Position();
    // On the world's right and up axes, whatever the rail's heading.
    return centre + Platform::Vec::Right * (std::cos(_currentAngle) * _beamArea.x * _currentBeamAreaModifier) +
           Platform::Vec::Up * (std::sin(_currentAngle) * _beamArea.y * _currentBeamAreaModifier);
}

void AntiPlayerBeamWeaponExecutor::ShootingStep() {
    float dt = Platform::Time::DeltaTime();
    // The warm-up and the direction rolls run on unscaled time, while turning, resizing and
    // sliding use the scaled step.
    _shootingElapsed += Platform::Time::UnscaledDeltaTime();
    if (_shootingElapsed > c_initialTime) {
        _beamAreaChangeElapsed += dt;
        if (_beamAreaChangeElapsed >= _currentBeamAreaChangeInterval) {
            _beamAreaChangeElapsed = 0.0f;
            _currentBeamAreaChangeInterval = BeamChangeInterval;
            _targetBeamAreaModifier = Platform::Random::Range(0.3f, 1.0f);
        }
        // Closes part of the gap each frame, so the size drifts to its new value: a step of 0.02 s
        // covers 4 percent of what remains.
        _currentBeamAreaModifier =
            Platform::Math::Lerp(_currentBeamAreaModifier, _targetBeamAreaModifier, dt * c_beamAreaChangeSpeed);
        float rotationFactor = _difficultyController ? _difficultyController->BeamRotationSpeedFactor() : 1.0f;
        _currentAngle += dt * BeamRotationSpeed * _angleModifier * rotationFactor;
        // Sine and cosine repeat after a full turn, so the wrap does not move the aim.
        if (_currentAngle > 2.0f * c_pi) _currentAngle -= 2.0f * c_pi;
        if (_shootingElapsed - _lastAngleChange > c_changeAngleEvery) {
            _lastAngleChange = _shootingElapsed;
            if (Platform::Random::Value() < BeamRotationChangeProbability) {
                _angleModifier = -_angleModifier;
                // Zeroing the clock brings back the 0.6 s warm-up, so the sweep holds its angle
                // before it turns the other way. The next roll then comes 3 s after the reversal;
                // a roll that fails leaves the sweep running.
                _shootingElapsed = 0.0f;
                _lastAngleChange = 0.0f;
            }
        }
    }
    float speedFactor = _difficultyController ? _difficultyController->SpeedFactor() : 1.0f;
    _currentTargetPosition =
        Platform::Lerp(_currentTargetPosition, CalculateTargetPosition(), dt * c_beamMovementSpeed * speedFactor);
    ShootBeamsAndAnimationAtPosition(_currentTargetPosition);
}

void AntiPlayerBeamWeaponExecutor::StoppingStep() {
    // Read again each frame, so the beam returns to where its weapon is now.
    Platform::Vector3 home = BeamTransform()->Position();
    // Easing never quite arrives, hence the 2-unit limit. With the weapon at rest and steps of
    // 0.02 s, each step removes a tenth of the distance, so an aim 10 units away gets inside the
    // limit after 16 steps.
    if (!BeamsLive() || Platform::Magnitude(_currentTargetPosition - home) < 2.0f) {
        StopBeams();
        if (auto* animation = _animatorScriptOverride.Get()) animation->EnableScriptOverride(false);
        _isStopping = false;
        return;
    }
    _currentTargetPosition = Platform::Lerp(_currentTargetPosition, home, Platform::Time::DeltaTime() * c_beamMovementSpeed);
    ShootBeamsAndAnimationAtPosition(_currentTargetPosition);
}

void AntiPlayerBeamWeaponExecutor::ShootBeamsAndAnimationAtPosition(const Platform::Vector3& target) {
    Platform::Transform* f = FollowerTransform();
    if (auto* animation = _animatorScriptOverride.Get(); animation && f) {
        // The model looks at the aim as seen 10 units out from the rail, not at the aim itself.
        const Platform::Vector3 towards = target - f->Position();
        // An aim exactly on the rail point has no direction to normalise, so the rail's forward is
        // used. A target 1 unit ahead and 2 below becomes a point about 4.5 ahead and 8.9 below.
        const Platform::Vector3 aim =
            f->Position() + (Platform::Magnitude(towards) > 1e-6f ? Platform::Normalized(towards) : f->Forward()) * 10.0f;
        const Platform::Vector3 look = aim - animation->GetTransform()->Position();
        if (Platform::Magnitude(look) > 1e-6f) animation->SetTargetRotation(Platform::LookRotation(look));
    }
    ShootBeams(target, true);
}

// This overload hides the base ShootBeams, which is why the task below names the base class. The
// slide lasts beamAnimationDuration and the beam then stays at its last aim until duration has
// passed. If duration is the shorter one, the remaining slide calls find no live beams and return.
void BeamWeaponCinematicExecutor::ShootBeams(const Platform::Vector3& target, float beamAnimationDuration,
                                             float duration) {
    StartBeams();
    Platform::Ref<BeamWeaponCinematicExecutor> self = this;
    auto& scheduler = Scheduler::Instance();
    _shootBeamWeaponTasks[0] = scheduler.StartContinous(
        beamAnimationDuration,
        [self, target](float t) {
            if (self)
                self->AntiPlayerBeamWeaponBase::ShootBeams(Platform::Lerp(self->BeamTransform()->Position(), target, t),
                                                           false);
        },
        true);
    _shootBeamWeaponTasks[1] = scheduler.StartAfter(
        duration,
        [self] {
            if (self) self->StopBeams();
        },
        true);
}

void BeamWeaponCinematicExecutor::StopBeamWeapon() {
    StopBeams();
    // The members are emptied before any task is stopped, so they hold no old handle while Stop
    // runs. Entries are null if nothing was ever shot.
    auto tasks = _shootBeamWeaponTasks;
    _shootBeamWeaponTasks = {};
    for (auto& task : tasks)
        if (task) task->Stop();
}

}  // namespace Zephon::Logic::Weapons::AntiPlayer
