/*
 * Stages the end of a failed pattern as a railgun shot at the ship. Finish hands the loaded
 * controllers and the configured weapon to the static FinishWithWeapon, which needs no finisher
 * instance and can also be called with a weapon found elsewhere. The rest is two nested scheduler
 * tasks: the first slows time and stops the rail, the second fires.
 */
#include "encounters/zones/offensive/EnemyShootsPlayerWithRailgunFailFinisher.h"

#include "encounters/enemy/AntiPlayerRailgunWeaponExecutor.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/TimeController.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/controllers/RailController.h"

VELKORIA_COMPONENT(Zephon::Logic::ActionZones::OffensiveAction::Finishers::EnemyShootsPlayerWithRailgunFailFinisher);

namespace Zephon::Logic::ActionZones::OffensiveAction::Finishers {

using ::Thornquill::StageCore::Timers::Scheduler;

namespace {
::Zephon::Logic::Behaviours::PlayerBehaviour* Ship() {
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    return follower ? follower->Player() : nullptr;
}
}  // namespace

void EnemyShootsPlayerWithRailgunFailFinisher::Fields(Platform::FieldVisitor& v) {
    v("_antiPlayerRailgunWeapon", _antiPlayerRailgunWeapon);
}

void EnemyShootsPlayerWithRailgunFailFinisher::Finish(const ShootingTargetPatternResult&, TargetPattern*,
                                                      const std::vector<EnemyWithShapes>&) {
    FinishWithWeapon(TimeController(), RailController(), _antiPlayerRailgunWeapon.Get());
}

// Movement is locked at once, the slow motion starts after a delay of 0.5, and the shot follows
// after a further 1.0. A missing controller or ship just drops its own part of the staging.
void EnemyShootsPlayerWithRailgunFailFinisher::FinishWithWeapon(
    std::shared_ptr<::Zephon::Logic::Controllers::TimeController> timeController,
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> railController,
    AntiPlayerRailgunWeaponExecutor* antiPlayerRailgunWeaponExecutor) {
    if (auto* ship = Ship()) ship->GetPlayerData().IsMovementEnabled = false;
    // Held as a Ref because the weapon may be destroyed before the second task runs; the check
    // before the shot relies on that.
    Platform::Ref<AntiPlayerRailgunWeaponExecutor> railgun = antiPlayerRailgunWeaponExecutor;
    Scheduler::Instance().StartAfter(
        0.5f,
        [timeController, railController, railgun] {
            if (timeController) timeController->SetTimeScale(0.3f);
            if (railController) railController->StopImmediatly();
            // The ship is looked up again here instead of being captured, as it may be gone by the
            // time the task runs.
            if (auto* ship = Ship()) ship->GetPlayerData().CameraOffset = Platform::Vec::Up * 2.0f + Platform::Vec::Right * 2.0f;
            Scheduler::Instance().StartAfter(
                1.0f,
                [railgun] {
                    if (railgun) railgun->ShootRailgun([] {}, std::nullopt, false, true);
                },
                false);
        },
        false);
}

}  // namespace Zephon::Logic::ActionZones::OffensiveAction::Finishers
