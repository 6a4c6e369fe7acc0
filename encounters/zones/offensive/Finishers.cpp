/*
 * Carries out what follows a decided pattern, from clearing leftovers after a success to the
 * staged ends after a failure. Load fills the controllers that the finishers read through the base
 * class getters, so it has to come before Finish. The staged failures lock the ship's movement
 * first and then continue in scheduler tasks, which capture controllers and Refs by value and not
 * the finisher itself. DefaultFailFinisher also acts as a selector that passes the work to the
 * static FinishWithWeapon of the finisher matching the enemy's weapon.
 */
#include "encounters/zones/offensive/Finishers.h"

#include "encounters/enemy/AntiPlayerRailgunWeaponExecutor.h"
#include "encounters/ship/ShootingComponent.h"
#include "encounters/weapons/executors/ContiniousWeaponExecutorBase.h"
#include "encounters/zones/offensive/EnemyShootsPlayerWithRailgunFailFinisher.h"
#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/LevelControllers.h"
#include "level/controllers/TimeController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/controllers/RailController.h"
#include "presentation/graphics/GraphicsController.h"

namespace Zephon::Logic::ActionZones::OffensiveAction::Finishers {

VELKORIA_COMPONENT(Zephon::Logic::ActionZones::OffensiveAction::Finishers::DefaultSuccessFinisher);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::OffensiveAction::Finishers::DefaultFailFinisher);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::OffensiveAction::Finishers::DefaultFailDangerousFinisher);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::OffensiveAction::Finishers::EnemyShootsPlayerFailFinisher);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::OffensiveAction::Finishers::ObstacleCrashFailFinisher);

using ::Thornquill::StageCore::ComponentExtensions;
using ::Thornquill::StageCore::Timers::Scheduler;
using ::Zephon::Logic::Behaviours::PlayerBehaviour;
using ::Zephon::Logic::Behaviours::ShipComponents::ShootingComponent;
using ::Zephon::RailRuntime::MainFollower;
using Platform::Debug;

namespace {

// Null while there is no main follower or it has no ship. The tasks call this again when they run,
// so a ship that has gone in the meantime is skipped.
PlayerBehaviour* Ship() {
    auto* follower = MainFollower::Instance();
    return follower ? follower->Player() : nullptr;
}

ShootingComponent* ShipShooting() {
    auto* ship = Ship();
    return ship ? ship->GetSceneObject()->GetComponent<ShootingComponent>() : nullptr;
}

void DisableMovement() {
    if (auto* ship = Ship()) ship->GetPlayerData().IsMovementEnabled = false;
}

// Gives an empty string for null, so the log lines below can be built without checking each part
// first.
std::string DottedName(const Platform::SceneObject* object) {
    return object ? ComponentExtensions::GetFullName(object->GetTransform()) : std::string();
}

std::string TextOf(const Platform::Component* component) {
    return component ? component->GetSceneObject()->Name() + " (" + component->TypeName() + ")" : std::string();
}

}  // namespace

// Take receives all four fields in one call. Without a container they stay as they are, which is
// why the finishers test each controller before using it.
void OffensiveActionZoneFinisher::Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) {
    if (!scriptContainer) return;
    scriptContainer->Take(_graphicsController, _logicController, _railController, _timeController);
}

void OffensiveActionZoneFinisher::KillPlayer() {
    if (auto* ship = Ship()) ship->Kill();
}

void DefaultSuccessFinisher::Finish(const ShootingTargetPatternResult&, TargetPattern* pattern,
                                    const std::vector<EnemyWithShapes>&) {
    // The shooting is completed before the pattern is tested, so the ship leaves this round of
    // shooting even if the pattern has been destroyed.
    if (auto* shooting = ShipShooting()) shooting->CompleteShooting();
    if (!pattern) return;
    for (const auto& object : pattern->DestroyAfterPattern()) {
        // An entry can be empty when its object was already destroyed. It is logged with the
        // pattern's full name, and the loop goes on with the remaining objects.
        if (!object) {
            Debug::LogWarning("Tried to destroy null object " + ComponentExtensions::GetFullName(pattern));
            continue;
        }
        if (auto* graphics = GraphicsController()) graphics->HandleDestruction(object.Get());
    }
}

// Chooses the ending by the weapon found on the causing enemy or below it. A continuous weapon
// wins over a railgun if the enemy has both; with neither, or with no enemy, the ship is locked
// and killed after a delay of 0.5.
void DefaultFailFinisher::Finish(const ShootingTargetPatternResult& result, TargetPattern*,
                                 const std::vector<EnemyWithShapes>&) {
    if (auto* shooting = ShipShooting()) shooting->EndShootingMode();
    Platform::SceneObject* enemy = result.CausingEnemy.Get();
    auto* executor =
        enemy ? enemy->GetComponentInChildren<::Zephon::Logic::Weapons::Executors::ContiniousWeaponExecutorBase>(false)
              : nullptr;
    auto* railgun =
        enemy ? enemy->GetComponentInChildren<::Zephon::Logic::Weapons::AntiPlayer::AntiPlayerRailgunWeaponExecutor>(false)
              : nullptr;
    Debug::Log("Finish: " + DottedName(enemy) + " -- " + TextOf(executor) + "-- " + TextOf(railgun));
    if (executor) {
        // The static form is used because the weapon was found at run time and is not the one
        // configured on a finisher component.
        EnemyShootsPlayerFailFinisher::FinishWithWeapon(TimeController(), RailController(), LogicController(), executor);
        return;
    }
    if (railgun) {
        EnemyShootsPlayerWithRailgunFailFinisher::FinishWithWeapon(TimeController(), RailController(), railgun);
        return;
    }
    DisableMovement();
    Scheduler::Instance().StartAfter(0.5f, [] { KillPlayer(); }, false);
}

void EnemyShootsPlayerFailFinisher::Fields(Platform::FieldVisitor& v) {
    v("_continiousWeaponExecutor", _continiousWeaponExecutor);
}

void EnemyShootsPlayerFailFinisher::Finish(const ShootingTargetPatternResult&, TargetPattern*,
                                           const std::vector<EnemyWithShapes>&) {
    FinishWithWeapon(TimeController(), RailController(), LogicController(), _continiousWeaponExecutor.Get());
}

// Runs in two stages. After 0.5 time slows to 0.3, the rail stops and the weapon starts firing at
// the ship; after another 0.5 everything is undone and the ship is killed.
void EnemyShootsPlayerFailFinisher::FinishWithWeapon(
    std::shared_ptr<::Zephon::Logic::Controllers::TimeController> timeController,
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> railController,
    ::Zephon::Logic::Controllers::LogicController*, ContiniousWeaponExecutorBase* continiousWeaponExecutor) {
    DisableMovement();
    // A Ref and not the raw pointer, since the enemy carrying the weapon may be destroyed before
    // either task runs.
    Platform::Ref<ContiniousWeaponExecutorBase> executor = continiousWeaponExecutor;
    Scheduler::Instance().StartAfter(
        0.5f,
        [timeController, railController, executor] {
            if (timeController) timeController->SetTimeScale(0.3f);
            if (railController) railController->StopImmediatly();
            auto* ship = Ship();
            if (ship) ship->GetPlayerData().CameraOffset = Platform::Vec::Up;
            // Firing needs the ship's transform as its target, so without a ship the weapon stays
            // silent while the second stage is still scheduled.
            if (executor && ship) executor->StartFiring(ship->GetTransform());
            Scheduler::Instance().StartAfter(
                0.5f,
                [timeController, railController, executor] {
                    // Time scale and rail are restored here because this ending kills the ship
                    // itself; leaving them out would carry the slow motion and the stopped rail
                    // past the kill.
                    if (timeController) timeController->ResetTimeScale();
                    if (railController) railController->StartImmediatly();
                    KillPlayer();
                    if (executor) executor->StopFiring();
                },
                true);
        },
        false);
}

// Shows the player the enemy that should have been left alone: the camera turns to it, it blows
// up, the whole pattern vanishes and the ship is killed last.
void DefaultFailDangerousFinisher::Finish(const ShootingTargetPatternResult& result, TargetPattern*,
                                          const std::vector<EnemyWithShapes>& enemies) {
    DisableMovement();
    Platform::Ref<Platform::SceneObject> enemy = result.CausingEnemy;
    if (auto* ship = Ship(); ship && enemy) {
        ship->GetPlayerData().CameraTarget = enemy->GetTransform();
        // Half of the way from ship to enemy, so both can be kept in view. With the enemy 10 units
        // ahead of the ship the offset is 5 units ahead.
        ship->GetPlayerData().CameraOffset = (enemy->GetTransform()->Position() - ship->GetTransform()->Position()) * 0.5f;
    }
    Platform::Ref<::Zephon::Graphics::GraphicsController> graphics = GraphicsController();
    std::vector<Platform::Ref<Platform::SceneObject>> patternEnemies;
    // Copied into Refs because the tasks run after Finish has returned, when the caller's list no
    // longer exists.
    for (const auto& entry : enemies) patternEnemies.push_back(entry.Enemy);
    Scheduler::Instance().StartAfter(
        1.0f,
        [graphics, enemy, patternEnemies] {
            if (graphics && enemy) graphics->HandleDestruction(enemy.Get());
            // This task and the kill below both count from the explosion, not from each other: the
            // enemies are hidden 0.1 after it, the ship dies 1.5 after it.
            Scheduler::Instance().StartAfter(
                0.1f,
                [patternEnemies] {
                    for (const auto& e : patternEnemies)
                        if (e) e->SetActive(false);
                },
                true);
            Scheduler::Instance().StartAfter(1.5f, [] { KillPlayer(); }, false);
        },
        true);
}

// Does not kill the ship itself. It locks the steering, takes the ship out of offensive mode and
// starts the rail again, so that the ship runs into the causing enemy and the collision does the
// rest.
void ObstacleCrashFailFinisher::Finish(const ShootingTargetPatternResult& result, TargetPattern*,
                                       const std::vector<EnemyWithShapes>&) {
    DisableMovement();
    if (auto* shooting = ShipShooting()) shooting->EndShootingMode();
    if (auto* ship = Ship()) ship->GetPlayerData().IsOffensive = false;
    if (RailController()) RailController()->StartImmediatly();
    Platform::SceneObject* enemy = result.CausingEnemy.Get();
    auto* collider = enemy ? enemy->GetComponentInChildren<Platform::Collider>(false) : nullptr;
    // The crash depends on an enabled collider on the enemy or below it, so its absence is
    // reported; the steps above have been taken by then.
    if (!collider || !collider->Enabled())
        Debug::LogWarning("ObstacleCrashFail causing enemy " + DottedName(enemy) + " has no enabled collider attached!");
}

}  // namespace Zephon::Logic::ActionZones::OffensiveAction::Finishers
