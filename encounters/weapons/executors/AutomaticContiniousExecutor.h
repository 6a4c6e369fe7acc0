/*
 * Declares a weapon executor that fires for as long as it is told to. It keeps two separate
 * things: a repeating scheduler task for launching shots and a handler for the shots already in
 * the air. The pause between shots is a time, not a frequency, so a smaller value fires faster.
 */
#pragma once
#include <memory>
#include <vector>

#include "encounters/weapons/AbstractWeapon.h"
#include "encounters/weapons/executors/ContiniousWeaponExecutorBase.h"
#include "encounters/weapons/trajectories/WeaponTrajectoryHandler.h"
#include "foundation/stagecore/timers/SchedulerTask.h"
#include "platform/core/Ref.h"

namespace Zephon::Logic::Weapons::Executors {

// Fires its weapon every _fireRate seconds of game time while firing, the first shot at once;
// the shots fly from the weapon's object.
class AutomaticContiniousExecutor : public ContiniousWeaponExecutorBase {
public:
    using SpecificPoolUserInfo = ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
    // A pause of 0.1 s gives ten shots per second, or about 50 over c_pooledSeconds.
    static constexpr float c_defaultFireRate = 0.1f;
    // Seconds of fire the pool declarations provide for.
    static constexpr float c_pooledSeconds = 5.0f;

    void Awake() override;
    void Update() override;
    void Fields(Platform::FieldVisitor& v) override;

    void StartFiring(Platform::Transform* target) override;
    void StopFiring() override;
    float FireRate() const override;
    std::vector<SpecificPoolUserInfo> GetPoolInfos() override;

    AbstractWeapon* Weapon() const { return _weapon.Get(); }
    void SetWeapon(AbstractWeapon* weapon);
    // Only stores the value; a task that is already scheduled is not touched here.
    void SetFireRate(float seconds) { _fireRate = seconds; }
    const Trajectories::WeaponTrajectoryHandler* TrajectoryHandler() const { return _trajectoryHandler.get(); }
    // Asks whether a task is held, which is separate from the base's IsFiring flag.
    bool HasRepeatingTask() const { return _startProjectileTask != nullptr; }

private:
    void FireOne(const Platform::Ref<Platform::Transform>& target);

    Platform::Ref<AbstractWeapon> _weapon;
    float _fireRate = c_defaultFireRate;
    mutable bool _fireRateReported = false;
    std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _startProjectileTask;
    // Owned here alone; the pointer TrajectoryHandler() lends out ends with it.
    std::unique_ptr<Trajectories::WeaponTrajectoryHandler> _trajectoryHandler;
};

}  // namespace Zephon::Logic::Weapons::Executors
