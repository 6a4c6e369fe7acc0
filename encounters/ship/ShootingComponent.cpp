/*
 * Turns a checked target of an offensive encounter into shots, timed effects and, on success, the
 * enemy's destruction. InitComponent builds a table from shape to single-shot executor; Shoot
 * either fires the executor of the hit shape at once or queues the continuous weapon behind the
 * shots still pending. The pending shot time links these steps: Shoot sets it, UpdateComponent
 * runs it down and the destruction is delayed by it. Work that outlasts a call runs in scheduler
 * tasks that hold Refs, since ship, weapon or target may be gone by then.
 */
#include "encounters/ship/ShootingComponent.h"

#include <algorithm>

#include "encounters/weapons/executors/IContiniousWeaponExecutor.h"
#include "encounters/weapons/executors/ISingleShotExecutor.h"
#include "encounters/zones/offensive/ShapeKindNames.h"
#include "encounters/zones/offensive/ShootingTargets.h"
#include "foundation/stagecore/math/MathfExtensions.h"
#include "foundation/stagecore/pooling/IPoolUser.h"
#include "foundation/stagecore/pooling/PoolUserUtility.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/TimeController.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "level/ship/PlayerData.h"
#include "platform/runtime/Time.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/controllers/RailController.h"
#include "presentation/effects/WobbleBehaviours.h"
#include "presentation/graphics/Destruction.h"
#include "presentation/graphics/GraphicsController.h"

namespace Zephon::Logic::ActionZones::OffensiveAction {
void EnemyWithShapes::Fields(Platform::FieldVisitor& v) {
    v("Enemy", Enemy);
    v("Shapes", Shapes);
}
}  // namespace Zephon::Logic::ActionZones::OffensiveAction

namespace Zephon::Logic::Utils {

using ::Thornquill::StageCore::Timers::Scheduler;
std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> SchedulerUtility::_cameraZoomTask;
std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> SchedulerUtility::_endZoomTask;

// Eases the offset in over zoomInDuration, holds it for zoomDuration and eases it back over
// zoomOutDuration. With the 0.3, 0.2 and 0.3 that CompleteShooting passes, the way back starts at
// 0.5 seconds and ends at 0.8.
void SchedulerUtility::ZoomCamera(::Zephon::Logic::Behaviours::PlayerData* playerData, float distance,
                                  float zoomInDuration, float zoomDuration, float zoomOutDuration) {
    // The held tasks are stopped before the checks below, so a call without player data or a
    // camera still cancels them.
    if (_cameraZoomTask) _cameraZoomTask->Stop();
    if (_endZoomTask) _endZoomTask->Stop();
    _cameraZoomTask.reset();
    _endZoomTask.reset();
    if (!playerData) return;
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    Platform::Camera* camera = follower ? follower->MainCamera() : nullptr;
    if (!camera) return;
    // The ship's data lives as long as its ship; the tasks check the ship before writing.
    Platform::Ref<::Zephon::Logic::Behaviours::PlayerBehaviour> ship = follower->Player();
    playerData->CameraOffset = Platform::Vector3(0.0f);
    Platform::Vector3 target = camera->GetTransform()->Forward() * distance;
    using ::Thornquill::StageCore::MathfExtensions;
    _cameraZoomTask = Scheduler::Instance().StartContinous(
        zoomInDuration,
        [ship, playerData, target](float t) {
            if (!ship) return;
            playerData->CameraOffset = glm::mix(Platform::Vector3(0.0f), target, MathfExtensions::ExpoLogarithmify(t, 8.0f));
        },
        false);
    _endZoomTask = Scheduler::Instance().StartAfter(
        zoomInDuration + zoomDuration,
        [ship, playerData, zoomOutDuration] {
            if (!ship) return;
            // Starting from the offset as it stands lets the way back join on without a jump, even
            // if the zoom-in did not end exactly at its target.
            Platform::Vector3 from = playerData->CameraOffset;
            Scheduler::Instance().StartContinous(
                zoomOutDuration,
                [ship, playerData, from](float t) {
                    if (!ship) return;
                    playerData->CameraOffset =
                        glm::mix(from, Platform::Vector3(0.0f), MathfExtensions::ExpoLogarithmify(t, 8.0f));
                },
                false);
        },
        false);
}

}  // namespace Zephon::Logic::Utils

namespace Zephon::Logic::Behaviours::ShipComponents {

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::ShipComponents::ShapeWeapon);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::ShipComponents::ShootingComponent);

using ::Thornquill::StageCore::ObjectPooling::IPoolUser;
using ::Thornquill::StageCore::ObjectPooling::PoolUserUtility;
using ::Thornquill::StageCore::Timers::Scheduler;
using ::Zephon::Logic::ActionZones::OffensiveAction::Patterns::ShootingTargetStatus;
using ::Zephon::Logic::Utils::TransformExtensions;
using ::Zephon::Logic::Weapons::Executors::IContiniousWeaponExecutor;
using ::Zephon::Logic::Weapons::Executors::ISingleShotExecutor;
using Platform::Debug;

void ShapeWeapon::Fields(Platform::FieldVisitor& v) { v("_targetShape", _targetShape); }

void ShootingComponent::Fields(Platform::FieldVisitor& v) { v("ContiniousWeaponExecutor", _continiousWeaponExecutor); }

void ShootingComponent::InitComponent(PlayerData* playerData) {
    AbstractShipComponent::InitComponent(playerData);
    BuildExecutorTable();
}

// Rebuilds the table only when none of its executors is alive, so repeated calls leave a working
// table as it is. A weapon added while another entry is alive is not picked up.
void ShootingComponent::BuildExecutorTable() {
    bool anyAlive = std::any_of(_singleShotExecutors.begin(), _singleShotExecutors.end(),
                                [](const auto& entry) { return static_cast<bool>(entry.second); });
    if (anyAlive) return;
    _singleShotExecutors.clear();
    for (auto* weapon : GetSceneObject()->GetComponentsInChildren<ShapeWeapon>(false)) {
        auto* executor = weapon->GetSceneObject()->GetComponent<ISingleShotExecutor>();
        if (!executor) continue;
        auto* component = dynamic_cast<Platform::Component*>(executor);
        // A shape has one entry: if two weapons name the same shape, the one found later replaces
        // the executor but keeps the earlier one's place in the order.
        auto same = std::find_if(_singleShotExecutors.begin(), _singleShotExecutors.end(),
                                 [&](const auto& entry) { return entry.first == weapon->TargetShape(); });
        if (same != _singleShotExecutors.end()) same->second = component;
        else _singleShotExecutors.emplace_back(weapon->TargetShape(), component);
    }
}

ISingleShotExecutor* ShootingComponent::ExecutorFor(ShapeKind shape) const {
    for (const auto& [kind, executor] : _singleShotExecutors)
        if (kind == shape) return dynamic_cast<ISingleShotExecutor*>(executor.Get());
    return nullptr;
}

void ShootingComponent::UpdateComponent() {
    // Clamped at 0, so idle time does not build up as a negative wait and a continuous shot after
    // a pause starts at once.
    _pendingShotTime = std::max(0.0f, _pendingShotTime - Platform::Time::DeltaTime());
}

void ShootingComponent::StartShootingMode() {
    if (auto* data = GetPlayerData()) data->IsOffensive = true;
    _pendingShotTime = 0.0f;
}

void ShootingComponent::EndShootingMode() {
    if (auto* data = GetPlayerData()) data->IsOffensive = false;
}

// Does nothing without an enemy. A hit shape selects its single-shot weapon, and no shape means
// the continuous one. The enemy is destroyed only if the caller asks for it and the check has
// succeeded.
void ShootingComponent::Shoot(const TargetCheckResult& targetCheckResult, bool destroyTargets) {
    const auto& shootingTarget = targetCheckResult.Target();
    Platform::SceneObject* enemy = shootingTarget ? shootingTarget->Enemy() : nullptr;
    if (!enemy) return;
    Platform::Ref<Platform::Transform> target = enemy->GetTransform();
    Platform::Ref<Platform::Transform> aim = TransformExtensions::GetDisplacedTransform(target.Get());
    auto& scheduler = Scheduler::Instance();
    if (auto shape = targetCheckResult.HitShape()) {
        if (auto* executor = ExecutorFor(*shape)) {
            // A single shot leaves at once, so its duration replaces the pending time instead of
            // adding to it, and the destruction below waits that long.
            _pendingShotTime = executor->GetDurationOfShotTo(aim->Position());
            executor->FireSingleShot(aim.Get());
        } else {
            Debug::LogError(std::string("The ship has no weapon for the shape ") +
                            ::Thornquill::StageCore::Input::Shapes::ToString(*shape));
        }
    } else {
        // Two continuous shots in one frame from a pending time of 0 run in turn: the first from 0
        // to 0.2 seconds, the second from 0.2 to 0.4, and each destruction comes at the end of its
        // own shot.
        float t0 = _pendingShotTime;
        _pendingShotTime = t0 + c_shootDurationPerTarget;
        Platform::Ref<Platform::Component> executorRef = _continiousWeaponExecutor;
        // A missing weapon is only reported here. The tasks are still queued and the pending time
        // still grows, so the destruction comes as late as it would with a shot.
        if (!dynamic_cast<IContiniousWeaponExecutor*>(executorRef.Get()))
            Debug::LogError("The ship has no continuous weapon");
        auto executorOf = [](const Platform::Ref<Platform::Component>& ref) {
            return dynamic_cast<IContiniousWeaponExecutor*>(ref.Get());
        };
        scheduler.StartAfter(
            t0,
            [executorRef, aim, executorOf] {
                auto* executor = executorOf(executorRef);
                if (!executor) return;
                // The stop of the previous queued shot is due at the same moment as this start, so
                // the weapon may still be firing at the old target. If the aim has gone by now,
                // the weapon stays off.
                if (executor->IsFiring()) executor->StopFiring();
                if (aim) executor->StartFiring(aim.Get());
            },
            true);
        // The target's wobble begins to fade halfway through its 0.2 second shot.
        scheduler.StartAfter(t0 + 0.1f, [target] { StopWobble(target.Get()); }, true);
        scheduler.StartAfter(
            t0 + c_shootDurationPerTarget,
            [executorRef, executorOf] {
                auto* executor = executorOf(executorRef);
                if (executor && executor->IsFiring()) executor->StopFiring();
            },
            true);
    }
    if (destroyTargets && targetCheckResult.Result() == ShootingTargetStatus::Succeeded) {
        Platform::Ref<::Zephon::Graphics::GraphicsController> graphics = GraphicsController();
        Platform::Ref<Platform::SceneObject> enemyRef = enemy;
        // The branches above have already set the pending time for this shot, so it serves as the
        // delay until the enemy is destroyed.
        scheduler.StartAfter(
            _pendingShotTime,
            [graphics, enemyRef] {
                if (graphics) graphics->HandleDestruction(enemyRef.Get());
            },
            true);
    }
}

void ShootingComponent::StopWobble(Platform::Transform* target) {
    auto* wobble = target ? target->GetComponent<::Zephon::Graphics::Behaviours::WobblingObjectBehaviour>() : nullptr;
    if (!wobble) return;
    // The speed is captured once so that the fade is linear; mixing from the current speed would
    // shrink an already reduced value at each step. A speed of 2 is down to 1 when t is 0.5.
    float speed = wobble->Speed;
    Platform::Ref<::Zephon::Graphics::Behaviours::WobblingObjectBehaviour> ref = wobble;
    Scheduler::Instance().StartContinous(
        0.3f,
        [ref, speed](float t) {
            if (ref) ref->Speed = glm::mix(speed, 0.0f, t);
        },
        true);
}

void ShootingComponent::CompleteShooting() {
    const auto& rail = RailController();
    const auto& time = TimeController();
    // With the rail at a standstill the slow motion is left out; the camera pulse runs either way.
    if (rail && time && rail->RailTimeScale() > 0.0f) time->SlowMotion(0.2f, 0.5f, 0.2f, 0.2f);
    ::Zephon::Logic::Utils::SchedulerUtility::ZoomCamera(GetPlayerData(), 1.0f, 0.3f, 0.2f, 0.3f);
}

std::vector<ShootingComponent::SpecificPoolUserInfo> ShootingComponent::GetPoolInfos(
    const std::vector<EnemyWithShapes>& targetsToShoot) {
    std::vector<SpecificPoolUserInfo> out;
    if (!targetsToShoot.empty()) {
        size_t shapes = 0;
        for (const auto& target : targetsToShoot) shapes += target.Shapes.size();
        // The larger of the target count and the shape count, so targets without shapes still
        // reserve something. Two targets with 3 and 1 shapes give 4, and a need of 2 objects
        // becomes 8; three targets without shapes give 3.
        int n = static_cast<int>(std::max(targetsToShoot.size(), shapes));
        BuildExecutorTable();
        for (const auto& entry : _singleShotExecutors)
            if (auto* user = dynamic_cast<IPoolUser*>(entry.second.Get()))
                for (const auto& need : user->GetPoolInfos()) out.emplace_back(need.TemplateName(), need.Count() * n);
    }
    std::vector<SpecificPoolUserInfo> destruction;
    for (const auto& target : targetsToShoot) {
        // A target without an enemy still counts in n above but adds no destruction needs.
        if (!target.Enemy) continue;
        auto* renderer = target.Enemy->GetComponentInChildren<::Zephon::Graphics::AbstractDestructionRenderer>(true);
        if (auto* user = dynamic_cast<IPoolUser*>(renderer))
            for (auto& need : user->GetPoolInfos()) destruction.push_back(need);
    }
    if (!destruction.empty())
        for (auto& need : PoolUserUtility::CombineParallel(destruction, 2)) out.push_back(std::move(need));
    return out;
}

}  // namespace Zephon::Logic::Behaviours::ShipComponents
