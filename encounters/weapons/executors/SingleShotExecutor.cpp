/*
 * Turns one fire call into one projectile in flight: the weapon supplies the projectile and its
 * flight time, and the trajectory handler keeps the flight. Update then advances the flights frame
 * by frame. A handler is bound to one weapon, so it is replaced when the weapon differs.
 */
#include "encounters/weapons/executors/SingleShotExecutor.h"

#include <algorithm>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "platform/core/Debug.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Zephon::Logic::Weapons::Executors::SingleShotExecutor);

namespace Zephon::Logic::Weapons::Executors {

void SingleShotExecutor::Fields(Platform::FieldVisitor& v) {
    v("_weapon", _weapon);
    v("_minShootTime", _minShootTime);
}

void SingleShotExecutor::Awake() {
    // Keeps a handler that SetWeapon or an early shot has already made, since a new one would lose
    // its flights.
    if (!_trajectoryHandler) _trajectoryHandler = std::make_unique<Trajectories::WeaponTrajectoryHandler>(_weapon.Get());
}

void SingleShotExecutor::SetWeapon(AbstractWeapon* weapon) {
    _weapon = weapon;
    _trajectoryHandler = std::make_unique<Trajectories::WeaponTrajectoryHandler>(weapon);
}

void SingleShotExecutor::Update() {
    if (_trajectoryHandler) _trajectoryHandler->UpdateTrajectories();
}

bool SingleShotExecutor::HasWeapon() const {
    if (_weapon) return true;
    Platform::Debug::LogError("Weapon executor " + ::Thornquill::StageCore::ComponentExtensions::GetFullName(this) +
                              " has no weapon assigned");
    return false;
}

float SingleShotExecutor::GetDurationOfShotTo(const Platform::Vector3& target) {
    if (!HasWeapon()) return _minShootTime;
    // With a minimum of 0.3 s, a projectile that needs 0.1 s takes 0.3 s, and one that needs 0.8 s
    // keeps its 0.8 s.
    return std::max(_minShootTime, _weapon->GetDurationOfProjectileTo(target));
}

void SingleShotExecutor::FireSingleShot(Platform::Transform* target) {
    if (!target) {
        Platform::Debug::LogError("Weapon executor " + ::Thornquill::StageCore::ComponentExtensions::GetFullName(this) +
                                  " was asked to fire at no target");
        return;
    }
    if (!HasWeapon()) return;
    // Covers a shot fired before Awake and a weapon that was changed without SetWeapon.
    if (!_trajectoryHandler || _trajectoryHandler->Weapon() != _weapon.Get())
        _trajectoryHandler = std::make_unique<Trajectories::WeaponTrajectoryHandler>(_weapon.Get());
    // Fixed at launch from where the target is now. A target that moves away later is still
    // reached on time, so the shot's speed changes and not its arrival.
    float duration = GetDurationOfShotTo(target->Position());
    auto projectile = _weapon->StartProjectile();
    _trajectoryHandler->AddTrajectory(Trajectories::Trajectory(std::move(projectile), GetTransform(), target,
                                                               Platform::Time::TimeSinceStart(), duration));
}

std::vector<SingleShotExecutor::SpecificPoolUserInfo> SingleShotExecutor::GetPoolInfos() {
    // No weapon means no pool needs; unlike firing, this is not logged.
    if (!_weapon) return {};
    return _weapon->GetPoolInfos();
}

}  // namespace Zephon::Logic::Weapons::Executors
