/*
 * Declares the result of a decided pattern and the finishers that react to it. A zone calls Load
 * once the controllers exist and later calls Finish with the result, the pattern and its enemies.
 * The base class keeps the controllers and each subclass supplies one ending. Finish returns at
 * once while the staging may go on in scheduled tasks, so callers must not take its return as the
 * end of the sequence.
 */
#pragma once
#include <memory>
#include <vector>

#include "encounters/zones/offensive/EnemyWithShapes.h"
#include "encounters/zones/offensive/ShootingTargetStatus.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Zephon::Logic::Weapons::Executors {
class ContiniousWeaponExecutorBase;
}

namespace Zephon::Logic::ActionZones::OffensiveAction {

class TargetPattern;

// The overall result of a decided pattern and, for a failure, the enemy that caused it.
struct ShootingTargetPatternResult {
    // The default stands for a success without a causing enemy, so code that builds a failure has
    // to set both fields.
    Patterns::ShootingTargetStatus OverallResult = Patterns::ShootingTargetStatus::Succeeded;
    // Null for a success. It can also become null later if the enemy is destroyed, so finishers
    // check it before use.
    Platform::Ref<Platform::SceneObject> CausingEnemy;
};

}  // namespace Zephon::Logic::ActionZones::OffensiveAction

namespace Zephon::Logic::ActionZones::OffensiveAction::Finishers {

// What follows a decided pattern: success lets the zone go on, a failure stages the ship's end.
class OffensiveActionZoneFinisher : public Platform::Behaviour, public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;
    // The pattern may be null when it was destroyed before the finisher ran. The enemies are
    // passed by reference, so a finisher that needs them in a later task has to copy them.
    virtual void Finish(const ShootingTargetPatternResult& result, TargetPattern* pattern,
                        const std::vector<EnemyWithShapes>& enemies) = 0;

    ::Zephon::Graphics::GraphicsController* GraphicsController() const { return _graphicsController.Get(); }
    ::Zephon::Logic::Controllers::LogicController* LogicController() const { return _logicController.Get(); }
    // Returned as the shared pointer, unlike the two getters above, so that tasks can take a copy
    // which keeps the controller alive until they have run.
    const std::shared_ptr<::Zephon::Logic::Controllers::RailController>& RailController() const { return _railController; }
    const std::shared_ptr<::Zephon::Logic::Controllers::TimeController>& TimeController() const { return _timeController; }

    // The logic controller's kill: the main follower's ship is destroyed.
    static void KillPlayer();

private:
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    Platform::Ref<::Zephon::Logic::Controllers::LogicController> _logicController;
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> _railController;
    std::shared_ptr<::Zephon::Logic::Controllers::TimeController> _timeController;
};

// Completes the ship's shooting and destroys the pattern's extra objects; the zone itself hides
// the enemies and moves on.
class DefaultSuccessFinisher : public OffensiveActionZoneFinisher {
public:
    void Finish(const ShootingTargetPatternResult& result, TargetPattern* pattern,
                const std::vector<EnemyWithShapes>& enemies) override;
};

// Picks the ending from the weapon the causing enemy carries, and falls back to a plain delayed
// kill.
class DefaultFailFinisher : public OffensiveActionZoneFinisher {
public:
    void Finish(const ShootingTargetPatternResult& result, TargetPattern* pattern,
                const std::vector<EnemyWithShapes>& enemies) override;
};

// Ending for a shot at an enemy that must not be shot: it explodes in front of the camera before
// the ship is killed.
class DefaultFailDangerousFinisher : public OffensiveActionZoneFinisher {
public:
    void Finish(const ShootingTargetPatternResult& result, TargetPattern* pattern,
                const std::vector<EnemyWithShapes>& enemies) override;
};

class EnemyShootsPlayerFailFinisher : public OffensiveActionZoneFinisher {
public:
    using ContiniousWeaponExecutorBase = ::Zephon::Logic::Weapons::Executors::ContiniousWeaponExecutorBase;
    void Finish(const ShootingTargetPatternResult& result, TargetPattern* pattern,
                const std::vector<EnemyWithShapes>& enemies) override;
    void Fields(Platform::FieldVisitor& v) override;
    // Static so that DefaultFailFinisher can use the same ending with a weapon it found on the
    // enemy.
    static void FinishWithWeapon(std::shared_ptr<::Zephon::Logic::Controllers::TimeController> timeController,
                                 std::shared_ptr<::Zephon::Logic::Controllers::RailController> railController,
                                 ::Zephon::Logic::Controllers::LogicController* logicController,
                                 ContiniousWeaponExecutorBase* continiousWeaponExecutor);

private:
    // Used by Finish alone; FinishWithWeapon works with the weapon it is given.
    Platform::Ref<ContiniousWeaponExecutorBase> _continiousWeaponExecutor;
};

// Leaves the kill to the collision, so the causing enemy needs an enabled collider.
class ObstacleCrashFailFinisher : public OffensiveActionZoneFinisher {
public:
    void Finish(const ShootingTargetPatternResult& result, TargetPattern* pattern,
                const std::vector<EnemyWithShapes>& enemies) override;
};

}  // namespace Zephon::Logic::ActionZones::OffensiveAction::Finishers
