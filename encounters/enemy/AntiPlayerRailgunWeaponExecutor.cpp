/*
 * Carries a shot at one grid cell through stages linked by the Scheduler. The public ShootRailgun
 * picks the cell, shows the warning and schedules Fire, which either shoots at once or first halts
 * the rail and waits for the ship to leave the cell. The private ShootRailgun then draws the beam
 * and compares cells on each tick until it cleans up and reports back. The cell stays fixed from
 * the first stage on, while the ship is looked up anew whenever it is needed.
 */
#include "encounters/enemy/AntiPlayerRailgunWeaponExecutor.h"

#include <cmath>

#include "encounters/enemy/SwipeHint.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/audio/AudioController.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "presentation/graphics/GraphicsController.h"
#include "presentation/graphics/GraphicsObject.h"

VELKORIA_COMPONENT(Zephon::Logic::Weapons::AntiPlayer::AntiPlayerRailgunWeaponExecutor);
VELKORIA_COMPONENT(Zephon::Logic::Weapons::AntiPlayer::RailgunAnimationspeedAdapationBehaviour);

namespace Zephon::Logic::Weapons::AntiPlayer {

using ::Thornquill::StageCore::Timers::Scheduler;
using ::Zephon::Logic::Behaviours::PlayerBehaviour;
using ::Zephon::RailRuntime::MainFollower;

namespace {
PlayerBehaviour* Ship() {
    auto* follower = MainFollower::Instance();
    return follower ? follower->Player() : nullptr;
}
}  // namespace

void AntiPlayerRailgunWeaponExecutor::Fields(Platform::FieldVisitor& v) {
    AntiPlayerBeamWeaponBase::Fields(v);
    v("_animator", _animator);
    v("RailGunDuration", RailGunDuration);
}

// The pool, sounds, rail and difficulty are tested for null where they are used, so a shot still
// runs without them.
void AntiPlayerRailgunWeaponExecutor::Load(const ::Zephon::Data::ZephonScriptContainer* container) {
    if (!container) return;
    container->Take(_objectPool, _audioController, _railController, _graphicsController, _difficultyController);
    _gridCalculator = ::Zephon::Logic::Grid::GridCalculator();
}

std::vector<AntiPlayerRailgunWeaponExecutor::SpecificPoolUserInfo> AntiPlayerRailgunWeaponExecutor::GetPoolInfos() {
    auto infos = AntiPlayerBeamWeaponBase::GetPoolInfos();
    // These counts are added after the base class has tripled its own, so they stay at 6 each.
    infos.emplace_back(c_railGunIndicatorEffect, c_railGunIndicatorEffectCount);
    infos.emplace_back(c_railgunIndicatorSoundEffect, c_railGunIndicatorEffectCount);
    infos.emplace_back(c_railgunSoundEffect, c_railGunIndicatorEffectCount);
    return infos;
}

// The offset lies in the plane across the follower's heading, so it turns with the rail. For an
// unrotated follower at (0, 0, 100), the offset (2, 1) gives (2, 1, 100); without a follower it
// gives (2, 1, 0).
Platform::Vector3 AntiPlayerRailgunWeaponExecutor::CalculateWorldPosition(const Platform::Vector2& railPosition) {
    auto* follower = MainFollower::Instance();
    Platform::Transform* f = follower ? follower->FollowerTransform() : nullptr;
    if (!f) return Platform::Vector3(railPosition.x, railPosition.y, 0.0f);
    Platform::Quaternion q = f->Rotation();
    return f->Position() + (q * Platform::Vec::Right) * railPosition.x + (q * Platform::Vec::Up) * railPosition.y;
}

int AntiPlayerRailgunWeaponExecutor::ShootRailgun(std::function<void()> finishedAction,
                                                  std::optional<int> targetGridIndex, bool indicateRailgun,
                                                  bool destroyPlayerInOffensive) {
    float speedFactor = _difficultyController ? _difficultyController->SpeedFactor() : 1.0f;
    // The factor is a divisor, so zero, negative, infinite and NaN values are replaced by 1. The
    // negated comparison is what catches NaN.
    if (!(speedFactor > 0.0f) || !std::isfinite(speedFactor)) speedFactor = 1.0f;
    // A duration of 1 s at factor 1.25 gives a warning of 0.8 s, and the shot follows after 1.3 s.
    const float d = RailGunDuration / speedFactor;
    PlayerBehaviour* ship = Ship();
    // An explicit cell wins over the ship's own, and cell 4 is used when there is neither.
    int cell = targetGridIndex ? *targetGridIndex : (ship ? ship->GetPlayerData().TargetGridIndex() : 4);
    Platform::Vector2 railPosition = _gridCalculator.GetRailOffsetByIndex(cell);
    ReservedObjectPtr indicator;
    // Without a warning the shot still goes through the scheduler, with a wait of zero.
    float wait = 0.0f;
    if (indicateRailgun) {
        indicator = IndicateRailgun(CalculateWorldPosition(railPosition), d);
        wait = d + c_railGunShootStart;
    }
    Platform::Ref<AntiPlayerRailgunWeaponExecutor> self = this;
    // The task keeps the indicator's handle until the shot is over. If this component is gone by
    // then, nothing is fired and finishedAction is not called.
    Scheduler::Instance().StartAfter(
        wait,
        [self, cell, indicator, finishedAction = std::move(finishedAction), destroyPlayerInOffensive] {
            if (self) self->Fire(cell, indicator, finishedAction, destroyPlayerInOffensive);
        },
        true);
    return cell;
}

void AntiPlayerRailgunWeaponExecutor::Fire(int cell, ReservedObjectPtr indicator, std::function<void()> finishedAction,
                                           bool destroyInOffensive) {
    Platform::Vector2 railPosition = _gridCalculator.GetRailOffsetByIndex(cell);
    PlayerBehaviour* ship = Ship();
    // Checked after the warning, so a ship that has already left the cell gets the normal shot and
    // no lesson.
    bool tutorial = _enableTutorial && _difficultyController && _difficultyController->EnableTutorial() && ship &&
                    ship->GetPlayerData().TargetGridIndex() == cell;
    if (!tutorial) {
        ShootRailgun(railPosition, std::move(indicator), std::move(finishedAction), destroyInOffensive);
        return;
    }
    // The rail stands still until the ship leaves the cell. Only then is the hint removed, the
    // rail restarted and the delayed shot fired at the cell the ship has left.
    if (_railController) _railController->StopImmediatly();
    ShowTutorial(cell);
    Platform::Ref<AntiPlayerRailgunWeaponExecutor> self = this;
    CheckTutorialEnd(railPosition, [self, railPosition, indicator, finishedAction, destroyInOffensive] {
        if (!self) return;
        self->DestroyTutorial();
        if (self->_railController) self->_railController->StartImmediatly();
        self->ShootRailgun(railPosition, indicator, finishedAction, destroyInOffensive);
    });
}

// Shows the warning in the scene, on the enemy's animator and in sound, each fitted to
// railgunDuration. The duration must be above zero because it is used as a divisor. Without a
// pooled indicator, the animator and the sound still run.
AntiPlayerRailgunWeaponExecutor::ReservedObjectPtr AntiPlayerRailgunWeaponExecutor::IndicateRailgun(
    const Platform::Vector3& railgunWorldPosition, float railgunDuration) {
    ReservedObjectPtr indicator = _objectPool ? _objectPool->Get(c_railGunIndicatorEffect) : nullptr;
    if (Platform::SceneObject* instance = indicator ? indicator->Instance() : nullptr) {
        // A clip one second long then fills the warning exactly: for 0.8 s it plays at speed 1.25.
        for (auto* part : instance->GetComponentsInChildren<RailgunAnimationspeedAdapationBehaviour>(true))
            if (auto* animation = part->GetComponent<Platform::Animation>())
                for (auto* state : animation->States()) state->speed = 1.0f / railgunDuration;
        Platform::Transform* t = instance->GetTransform();
        auto* follower = MainFollower::Instance();
        // It travels with the rail.
        if (Platform::Transform* f = follower ? follower->FollowerTransform() : nullptr) t->SetParent(f, false);
        // Clears the local pose before the world position is set; in the other order, the zero
        // offset would move the marker off its cell.
        t->SetLocalPosition(Platform::Vector3(0.0f));
        t->SetLocalRotation(Platform::QuatIdentity());
        t->SetPosition(railgunWorldPosition);
    }
    if (auto* animator = _animator.Get()) {
        // The extra 0.05 s stretches the preparation slightly past the moment of firing. For a
        // warning of 1 s the speed is 1 / 1.55, about 0.65, until ShootRailgun sets it back to 1.
        animator->SetSpeed(1.0f / (railgunDuration + c_railGunShootStart + 0.05f));
        animator->SetTrigger("PrepareRailgun");
    }
    if (_audioController) _audioController->Play2DExact(c_railgunIndicatorSoundEffect, railgunDuration);
    return indicator;
}

void AntiPlayerRailgunWeaponExecutor::ShootRailgun(Platform::Vector2 playerRailPosition,
                                                   ReservedObjectPtr railgunIndicator,
                                                   std::function<void()> finishedAction, bool destroyInOffensive) {
    if (_audioController) _audioController->Play2D(c_railgunSoundEffect);
    StartBeams();
    if (auto* animator = _animator.Get()) animator->SetSpeed(1.0f);
    // The beam keeps this point while the rail moves on; the hit follows the ship's cell.
    Platform::Vector3 target = CalculateWorldPosition(playerRailPosition);
    Platform::Ref<AntiPlayerRailgunWeaponExecutor> self = this;
    auto& scheduler = Scheduler::Instance();
    // The base class's physics test is switched off here, and the cell check on each tick decides
    // the hit. A ship that enters the cell during the burn is therefore hit as well.
    scheduler.StartContinous(
        c_railGunShootDuration,
        [self, target, playerRailPosition, destroyInOffensive](float) {
            if (!self) return;
            self->ShootBeams(target, false);
            self->CheckRailgunCollision(playerRailPosition, destroyInOffensive);
        },
        true);
    // The indicator is null for a shot without warning, and one that is already released must not
    // be released twice. finishedAction comes last, so a callback that fires again starts with the
    // previous beams stopped.
    scheduler.StartAfter(
        c_railGunShootDuration,
        [self, railgunIndicator, finishedAction = std::move(finishedAction)] {
            if (!self) return;
            if (railgunIndicator && !railgunIndicator->IsReleased() && self->_objectPool)
                self->_objectPool->Release(railgunIndicator);
            self->StopBeams();
            if (finishedAction) finishedAction();
        },
        true);
}

void AntiPlayerRailgunWeaponExecutor::CheckRailgunCollision(Platform::Vector2 railPosition, bool destroyInOffensive) {
    PlayerBehaviour* ship = Ship();
    if (!ship) return;
    // The ship's target cell counts, not the place of its body.
    const auto& data = ship->GetPlayerData();
    // Cells, not float offsets computed along different roads, are compared.
    int fired = _gridCalculator.GetGridIndex(railPosition);
    // A negative index means the offset matches no cell, and such a shot hits nobody.
    if (fired < 0 || data.TargetGridIndex() != fired) return;
    // An offensive ship is spared unless the caller asked for it to be destroyed too.
    if (destroyInOffensive || !data.IsOffensive) ship->Kill();
}

void AntiPlayerRailgunWeaponExecutor::ShowTutorial(int playerGridIndex) {
    Platform::Ref<AntiPlayerRailgunWeaponExecutor> self = this;
    // The hint comes back through the callback, so the task is kept to let DestroyTutorial cancel
    // one that has not appeared yet.
    _startTutorialTask = ScheduleSwipeHint(_graphicsController.Get(), SwipeAwayFrom(playerGridIndex), c_tutorialDelay,
                                           [self](std::shared_ptr<::Zephon::Graphics::GraphicsObject> hint) {
                                               if (self) self->_swipeTutorialGraphics = std::move(hint);
                                           });
}

// Polls until the ship's target cell differs from the fired one or there is no ship, then calls
// finishedAction 0.3 s later.
void AntiPlayerRailgunWeaponExecutor::CheckTutorialEnd(Platform::Vector2 initialPosition,
                                                       std::function<void()> finishedAction) {
    int cell = _gridCalculator.GetGridIndex(initialPosition);
    // Watched, not held: a task holding itself would outlive a cleared scheduler.
    auto task = std::make_shared<std::weak_ptr<::Thornquill::StageCore::Timers::SchedulerTask>>();
    *task = Scheduler::Instance().StartEvery(
        0.0f,
        [task, cell, finishedAction = std::move(finishedAction)] {
            PlayerBehaviour* ship = Ship();
            if (!ship || ship->GetPlayerData().TargetGridIndex() == cell) return;
            // Stopping the poll first keeps finishedAction from being scheduled again on the next
            // tick.
            if (auto running = task->lock()) running->Stop();
            Scheduler::Instance().StartAfter(0.3f, finishedAction, false);
        },
        true, false);
}

// Serves both the end of the lesson and a reset, at whatever stage the hint is. The task is
// stopped first so that it cannot deliver a hint after this cleanup, and the cleared handles turn
// a second call into a no-op.
void AntiPlayerRailgunWeaponExecutor::DestroyTutorial() {
    if (_startTutorialTask) {
        _startTutorialTask->Stop();
        _startTutorialTask = nullptr;
    }
    if (_swipeTutorialGraphics) {
        _swipeTutorialGraphics->Destroy();
        _swipeTutorialGraphics = nullptr;
    }
}

}  // namespace Zephon::Logic::Weapons::AntiPlayer
