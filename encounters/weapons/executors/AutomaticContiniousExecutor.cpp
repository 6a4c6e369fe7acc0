/*
 * Fires a weapon at a fixed period and moves the shots it has launched. StartFiring schedules a
 * repeating task that runs FireOne, which launches a projectile and hands it to the trajectory
 * handler; Update advances that handler independently of the task. Stopping the task therefore
 * does not keep Update from moving shots already added. A handler is tied to one weapon, so a
 * change of weapon needs a new one.
 */
#include "encounters/weapons/executors/AutomaticContiniousExecutor.h"

#include <cmath>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "platform/core/Debug.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Zephon::Logic::Weapons::Executors::AutomaticContiniousExecutor);

namespace Zephon::Logic::Weapons::Executors {

using ::Thornquill::StageCore::ComponentExtensions;
using ::Thornquill::StageCore::Timers::Scheduler;

void AutomaticContiniousExecutor::Fields(Platform::FieldVisitor& v) {
    v("_weapon", _weapon);
    v("_fireRate", _fireRate);
}

void AutomaticContiniousExecutor::Awake() {
    // SetWeapon may have run before Awake; its handler is then kept, with whatever it already
    // tracks.
    if (!_trajectoryHandler) _trajectoryHandler = std::make_unique<Trajectories::WeaponTrajectoryHandler>(_weapon.Get());
}

void AutomaticContiniousExecutor::SetWeapon(AbstractWeapon* weapon) {
    _weapon = weapon;
    _trajectoryHandler = std::make_unique<Trajectories::WeaponTrajectoryHandler>(weapon);
}

void AutomaticContiniousExecutor::Update() {
    if (_trajectoryHandler) _trajectoryHandler->UpdateTrajectories();
}

// The rate is a period in seconds, not shots per second: 0.5 means two shots a second. NaN fails
// the comparison with 0 and infinity fails isfinite, so both fall back to the default.
float AutomaticContiniousExecutor::FireRate() const {
    // A period of 0 would fire on every scheduler pass and size the pools without bound.
    if (_fireRate > 0.0f && std::isfinite(_fireRate)) return _fireRate;
    if (!_fireRateReported)
        Platform::Debug::LogError("Weapon executor " + ComponentExtensions::GetFullName(this) +
                                  " needs a fire rate above 0; it fires every 0.1 s");
    _fireRateReported = true;
    return c_defaultFireRate;
}

void AutomaticContiniousExecutor::StartFiring(Platform::Transform* target) {
    ContiniousWeaponExecutorBase::StartFiring(target);
    // Starting again while firing replaces the running task; otherwise both would go on launching
    // projectiles side by side.
    if (_startProjectileTask) {
        _startProjectileTask->Stop();
        _startProjectileTask = nullptr;
    }
    // The task can outlive this call, so it holds Refs that can be tested when it runs instead of
    // raw pointers: the executor is checked in the callback, the target in FireOne.
    Platform::Ref<AutomaticContiniousExecutor> self = this;
    Platform::Ref<Platform::Transform> aim = target;
    _startProjectileTask = Scheduler::Instance().StartEvery(
        FireRate(),
        [self, aim] {
            if (self) self->FireOne(aim);
        },
        true, true);
}

void AutomaticContiniousExecutor::StopFiring() {
    ContiniousWeaponExecutorBase::StopFiring();
    if (_startProjectileTask) {
        _startProjectileTask->Stop();
        _startProjectileTask = nullptr;
    }
}

void AutomaticContiniousExecutor::FireOne(const Platform::Ref<Platform::Transform>& target) {
    AbstractWeapon* weapon = _weapon.Get();
    if (!weapon || !target) return;
    // _weapon is also filled through Fields, without SetWeapon, so the handler is compared with
    // the current weapon before each shot.
    if (!_trajectoryHandler || _trajectoryHandler->Weapon() != weapon)
        _trajectoryHandler = std::make_unique<Trajectories::WeaponTrajectoryHandler>(weapon);
    // The duration is fixed at launch from where the target stands now. The trajectory gets the
    // target's transform as well, not just this position.
    float duration = weapon->GetDurationOfProjectileTo(target->Position());
    auto projectile = weapon->StartProjectile();
    _trajectoryHandler->AddTrajectory(Trajectories::Trajectory(std::move(projectile), weapon->GetTransform(),
                                                               target.Get(), Platform::Time::TimeSinceStart(),
                                                               duration));
}

std::vector<AutomaticContiniousExecutor::SpecificPoolUserInfo> AutomaticContiniousExecutor::GetPoolInfos() {
    // Without a weapon there is nothing to pool, and returning here also keeps FireRate from
    // logging an error.
    if (!_weapon) return {};
    std::vector<SpecificPoolUserInfo> infos = _weapon->GetPoolInfos();
    const float rate = FireRate();
    // The weapon's counts cover one shot; the factor is the number of shots fired within
    // c_pooledSeconds. At a period of 0.5 s, 10 bullets become 20 times c_pooledSeconds. Rounding
    // up keeps a fraction from shrinking a positive count to 0, and FireRate keeps the divisor
    // above 0.
    for (SpecificPoolUserInfo& info : infos)
        info.SetCount(static_cast<int>(std::ceil(static_cast<float>(info.Count()) * c_pooledSeconds / rate)));
    return infos;
}

}  // namespace Zephon::Logic::Weapons::Executors
