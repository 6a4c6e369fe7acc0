/*
 * Declares the ship's shooting component, the markers that assign a weapon to a gesture shape, and
 * the camera pulse helper. Shape weapons in the component's object tree are gathered into a table
 * where a shot finds its executor by shape; the continuous weapon has a field of its own and
 * serves shots without a shape. StartShootingMode belongs before the shots, since it clears the
 * pending time.
 */
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "encounters/zones/offensive/EnemyWithShapes.h"
#include "foundation/stagecore/gestures/ShapeKind.h"
#include "foundation/stagecore/pooling/TemplatePoolUserInfo.h"
#include "foundation/stagecore/timers/SchedulerTask.h"
#include "level/ship/AbstractShipComponent.h"
#include "platform/core/Ref.h"

namespace Platform {
class Transform;
}
namespace Zephon::Logic::ActionZones::OffensiveAction::Patterns {
class TargetCheckResult;
}
namespace Zephon::Logic::Weapons::Executors {
class IContiniousWeaponExecutor;
class ISingleShotExecutor;
}  // namespace Zephon::Logic::Weapons::Executors

namespace Zephon::Logic::Utils {

class SchedulerUtility {
public:
    SchedulerUtility() = delete;
    // A zoom pulse of the ship's camera offset towards the camera's forward direction.
    static void ZoomCamera(::Zephon::Logic::Behaviours::PlayerData* playerData, float distance, float zoomInDuration,
                           float zoomDuration, float zoomOutDuration);

private:
    // Static, so a new pulse from any caller can stop the held tasks of the last one; ZoomCamera
    // resets both before it starts.
    static std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _cameraZoomTask;
    static std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _endZoomTask;
};

}  // namespace Zephon::Logic::Utils

namespace Zephon::Logic::Behaviours::ShipComponents {

// Binds one gesture shape to the single-shot executor on the same scene object.
class ShapeWeapon : public Platform::Behaviour {
public:
    using ShapeKind = ::Thornquill::StageCore::Input::Shapes::ShapeKind;
    ShapeKind TargetShape() const { return _targetShape; }
    void SetTargetShape(ShapeKind shape) { _targetShape = shape; }
    void Fields(Platform::FieldVisitor& v) override;

private:
    ShapeKind _targetShape = ShapeKind::HorizontalLine;
};

// Fires the ship's weapons at the targets of offensive encounters and switches the ship between
// offensive and defensive mode.
class ShootingComponent : public AbstractShipComponent {
public:
    using ShapeKind = ::Thornquill::StageCore::Input::Shapes::ShapeKind;
    using SpecificPoolUserInfo = ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
    using TargetCheckResult = ::Zephon::Logic::ActionZones::OffensiveAction::Patterns::TargetCheckResult;
    using EnemyWithShapes = ::Zephon::Logic::ActionZones::OffensiveAction::EnemyWithShapes;
    // Seconds the continuous weapon stays on one target. Shoot spaces queued shots by it, so 5
    // targets in one go take 1 second.
    static constexpr float c_shootDurationPerTarget = 0.2f;

    int ExecutionOrder() const override { return 100; }
    void InitComponent(PlayerData* playerData) override;
    void ShipModeSwitched() override {}
    void UpdateComponent() override;
    void Fields(Platform::FieldVisitor& v) override;

    // Clears the pending time as well, so the first shot of a new phase does not wait for what was
    // left of the last one.
    void StartShootingMode();
    void EndShootingMode();
    void Shoot(const TargetCheckResult& targetCheckResult, bool destroyTargets);
    void CompleteShooting();
    // Adds up the single-shot weapons' needs, multiplied by the number of expected shots, and the
    // needs of the enemies' destruction. An empty list gives no needs.
    std::vector<SpecificPoolUserInfo> GetPoolInfos(const std::vector<EnemyWithShapes>& targetsToShoot);
    static void StopWobble(Platform::Transform* target);

    Platform::Component* ContiniousWeaponExecutor() const { return _continiousWeaponExecutor.Get(); }
    void SetContiniousWeaponExecutor(Platform::Component* executor) { _continiousWeaponExecutor = executor; }
    float PendingShotTime() const { return _pendingShotTime; }
    // The executor table, shape by shape in the order the shape weapons were found.
    const std::vector<std::pair<ShapeKind, Platform::Ref<Platform::Component>>>& SingleShotExecutors() const {
        return _singleShotExecutors;
    }

private:
    void BuildExecutorTable();
    ::Zephon::Logic::Weapons::Executors::ISingleShotExecutor* ExecutorFor(ShapeKind shape) const;

    // Held as a plain component; Shoot casts it to IContiniousWeaponExecutor and logs an error if
    // that fails.
    Platform::Ref<Platform::Component> _continiousWeaponExecutor;
    std::vector<std::pair<ShapeKind, Platform::Ref<Platform::Component>>> _singleShotExecutors;
    // Seconds left of the shots under way, after which the next continuous shot starts.
    float _pendingShotTime = 0.0f;
};

}  // namespace Zephon::Logic::Behaviours::ShipComponents
