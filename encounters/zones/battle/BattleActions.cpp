/*
 * Carries out the steps of a battle: a step starts something and later calls the finished action
 * it was given, which lets the battle go on. Timed steps wait through the shared scheduler, on
 * scaled or unscaled time, while railgun steps hand the callback to the weapon. A railgun or boss
 * step without its main object calls back at once, so the battle does not hang. The spawn steps
 * hide their objects in PrepareActionForTime and show them again in StartAction.
 */
#include "encounters/zones/battle/BattleActions.h"

#include "encounters/enemy/AntiPlayerBeamWeaponExecutor.h"
#include "encounters/enemy/AntiPlayerRailgunWeaponExecutor.h"
#include "foundation/core/ArrayExtensions.h"
#include "foundation/stagecore/math/MathfExtensions.h"
#include "foundation/stagecore/pooling/PoolUserUtility.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/media/Animator.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/audio/AudioController.h"
#include "presentation/destruction/DisplacedTransform.h"
#include "presentation/graphics/Destruction.h"
#include "presentation/graphics/GraphicsController.h"

VELKORIA_COMPONENT(Zephon::Logic::ActionZones::BattleActions::WaitAction);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::BattleActions::AnimationTriggerBattleAction);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::BattleActions::BeamAction);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::BattleActions::RailGunAction);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::BattleActions::MultiRailGunAction);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::BattleActions::DestroyMultipleTimed);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::BattleActions::SpawnBossBattleAction);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::BattleActions::SpawnFightersBattleAction);

namespace Zephon::Logic::ActionZones::BattleActions {

using ::Thornquill::StageCore::MathfExtensions;
using ::Thornquill::StageCore::ObjectPooling::PoolUserUtility;
using ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
using ::Thornquill::StageCore::Timers::Scheduler;
using ::Zephon::RailRuntime::MainFollower;

namespace {
// These two name the scheduler's last argument, so that a call shows which clock it waits on.
constexpr bool c_scaled = true;
constexpr bool c_unscaled = false;

// Lets an empty callback pass as nothing to do, so steps need not check for one.
void Call(const Action& action) {
    if (action) action();
}

::Zephon::Logic::Behaviours::PlayerBehaviour* Ship() {
    // Looked up anew on each call; null without a follower, so callers have to check the result.
    auto* follower = MainFollower::Instance();
    return follower ? follower->Player() : nullptr;
}
}  // namespace

// ---- WaitAction ----

void WaitAction::Fields(Platform::FieldVisitor& v) { v("_waitTime", _waitTime); }

void WaitAction::StartAction(Action actionFinishedAction) {
    // The callback moves into the scheduled function and nothing refers to this component, so the
    // wait does not depend on it still existing.
    Scheduler::Instance().StartAfter(_waitTime, [done = std::move(actionFinishedAction)] { Call(done); }, c_unscaled);
}

// ---- AnimationTriggerBattleAction ----

void AnimationTriggerBattleAction::Fields(Platform::FieldVisitor& v) {
    v("_animatedObject", _animatedObject);
    v("_triggerName", _triggerName);
    v("_animationDuration", _animationDuration);
}

void AnimationTriggerBattleAction::StartAction(Action actionFinishedAction) {
    // A missing animator only drops the trigger; the step still takes its full time.
    if (_animatedObject) _animatedObject->SetTrigger(_triggerName);
    // The end comes from the configured duration, not from the animator. With 1.5 s set for an
    // animation of 2 s, the next step begins half a second before the animation is over.
    Scheduler::Instance().StartAfter(_animationDuration, [done = std::move(actionFinishedAction)] { Call(done); },
                                     c_scaled);
}

// ---- BeamAction ----

void BeamAction::Fields(Platform::FieldVisitor& v) {
    v("_duration", _duration);
    v("_beamWeapon", _beamWeapon);
}

void BeamAction::StartAction(Action actionFinishedAction) {
    // Kept in a member because StopBeamWeapon ends the step, not the scheduled function itself.
    _actionFininishedAction = std::move(actionFinishedAction);
    StartBeamWeapon();
    // A checked reference instead of a plain this pointer: if the component is destroyed during
    // the wait, the scheduled function does nothing and the callback is not called.
    Platform::Ref<BeamAction> self = this;
    Scheduler::Instance().StartAfter(
        _duration,
        [self] {
            if (self) self->StopBeamWeapon();
        },
        c_scaled);
}

void BeamAction::StartBeamWeapon() {
    if (_beamWeapon) _beamWeapon->ShootBeamWeapon();
}

void BeamAction::StopBeamWeapon() {
    if (_beamWeapon) _beamWeapon->StopBeamWeapon();
    // Taken first: the next step may start this one again from inside the call.
    Action done = std::move(_actionFininishedAction);
    // A moved-from callback is not certain to be empty, so it is cleared by hand; another stop
    // then calls nothing.
    _actionFininishedAction = nullptr;
    Call(done);
}

// ---- RailGunAction ----

void RailGunAction::Fields(Platform::FieldVisitor& v) { v("_railGun", _railGun); }

void RailGunAction::StartAction(Action actionFinishedAction) {
    if (!_railGun) {
        // Without its weapon the step has nothing to wait for; the battle goes on.
        Call(actionFinishedAction);
        return;
    }
    // The railgun receives the callback, so it decides when the step is over.
    _railGun->ShootRailgun(std::move(actionFinishedAction), std::nullopt, true, false);
}

// ---- MultiRailGunAction ----

void MultiRailGunAction::Fields(Platform::FieldVisitor& v) { v("_railGuns", _railGuns); }

// Tries the indices up to c_cellCount - 1 away on both sides, far enough to reach the last cell
// from the first, and keeps the valid ones in ascending order. With three cells numbered 0 to 2
// and target 1, it tries -1 to 3 and keeps 0 and 2.
std::vector<int> MultiRailGunAction::GetOtherGridIndices(int targetGridIndex) {
    std::vector<int> cells;
    for (int i = targetGridIndex - (c_cellCount - 1); i <= targetGridIndex + (c_cellCount - 1); ++i)
        if (i != targetGridIndex && IsGridIndex(i)) cells.push_back(i);
    return cells;
}

void MultiRailGunAction::StartAction(Action actionFinishedAction) {
    // The first railgun cannot be missing, because it carries the callback and settles which cell
    // the others must leave free.
    if (_railGuns.empty() || !_railGuns.front()) {
        Platform::Debug::LogError("Multi railgun action without its first railgun");
        Call(actionFinishedAction);
        return;
    }
    // Fired before the rest, as its returned cell decides what is left for them. It alone gets the
    // finished action, so the step ends with this railgun and not with the last one.
    const int cell = _railGuns.front()->ShootRailgun(std::move(actionFinishedAction), std::nullopt, true, false);
    // Shuffling a list without repeats gives the other railguns random cells, no two of them the
    // same.
    auto others = ::Thornquill::Core::ArrayExtensions::Shuffle(GetOtherGridIndices(cell));
    // The added one is the first railgun's own cell: with two other cells, three railguns fit and
    // a fourth is reported.
    if (_railGuns.size() > others.size() + 1)
        Platform::Debug::LogError("Multi railgun action has more railguns than cells; the extra ones stay silent");
    // Railgun k takes entry k - 1, and the loop ends when the railguns or the cells run out. An
    // empty railgun slot leaves its cell unused.
    for (size_t k = 1; k < _railGuns.size() && k - 1 < others.size(); ++k)
        if (_railGuns[k]) _railGuns[k]->ShootRailgun([] {}, others[k - 1], true, false);
}

PoolInfos MultiRailGunAction::GetPoolInfos() {
    // Each railgun declares its own indicator and beam.
    return {};
}

// ---- DestroyMultipleTimed ----

void DestroyMultipleTimed::Fields(Platform::FieldVisitor& v) { v("_sceneObjectsToDestroy", _sceneObjectsToDestroy); }

void DestroyMultipleTimed::Load(const ::Zephon::Data::ZephonScriptContainer* container) {
    if (container) _graphicsController = container->GraphicsController();
}

void DestroyMultipleTimed::Start() {
    // StartAction may have run this method already, so the list is rebuilt; appending would enter
    // the objects twice.
    _filteredSceneObjectsToDestroy.clear();
    for (const auto& renderer : _sceneObjectsToDestroy)
        if (renderer) _filteredSceneObjectsToDestroy.push_back(renderer);
    _filtered = true;
}

void DestroyMultipleTimed::StartAction(Action actionFinishedAction) {
    // Started before its first frame (a step earlier in the same frame finished at once).
    if (!_filtered) Start();
    _actionFinishedAction = std::move(actionFinishedAction);
    // The first object goes at once, without a gap before it.
    StartNextDestruction();
}

// Destroys one object per call and schedules itself for the next. Three objects therefore go at 0,
// one gap and two gaps, and the step ends one final pause after the third. An empty list leads
// straight to the final pause.
void DestroyMultipleTimed::StartNextDestruction() {
    Platform::Ref<DestroyMultipleTimed> self = this;
    if (_currentIndex < _filteredSceneObjectsToDestroy.size()) {
        // The index moves on even if the object is gone by now, so a missing object still takes up
        // its gap.
        const auto& renderer = _filteredSceneObjectsToDestroy[_currentIndex++];
        if (renderer && _graphicsController) _graphicsController->HandleDestruction(renderer->GetSceneObject());
    }
    // The pause after the last destruction follows it directly, not another gap.
    if (_currentIndex >= _filteredSceneObjectsToDestroy.size()) {
        Scheduler::Instance().StartAfter(
            c_timeAfterLastDestruction,
            [self] {
                if (self) self->FinishDestruction();
            },
            c_scaled);
        return;
    }
    Scheduler::Instance().StartAfter(
        c_timeBetweenDestruction,
        [self] {
            if (self) self->StartNextDestruction();
        },
        c_scaled);
}

// The member is emptied before the call, so the callback may start this step again and its new
// callback is not wiped afterwards.
void DestroyMultipleTimed::FinishDestruction() {
    Action done = std::move(_actionFinishedAction);
    _actionFinishedAction = nullptr;
    Call(done);
}

PoolInfos DestroyMultipleTimed::GetPoolInfos() {
    PoolInfos infos;
    // Reads the assigned list and not the filtered one, so the answer does not depend on Start
    // having run.
    for (const auto& renderer : _sceneObjectsToDestroy)
        if (renderer)
            for (auto& info : renderer->GetPoolInfos()) infos.push_back(std::move(info));
    return PoolUserUtility::CombineParallel(infos, 0);
}

// ---- SpawnBossBattleAction ----

void SpawnBossBattleAction::Fields(Platform::FieldVisitor& v) {
    v("_boss", _boss);
    v("_direction", _direction);
    v("_spawnTime", _spawnTime);
}

void SpawnBossBattleAction::Load(const ::Zephon::Data::ZephonScriptContainer* container) {
    if (container) _audioController = container->AudioController();
}

// Only hides the boss. Its position is left alone, because StartAction reads it as the place to
// arrive at.
void SpawnBossBattleAction::PrepareActionForTime(float) {
    if (_boss) _boss->SetActive(false);
}

void SpawnBossBattleAction::StartAction(Action actionFinishedAction) {
    if (!_boss) {
        Platform::Debug::LogError("Boss spawn action without its boss");
        Call(actionFinishedAction);
        return;
    }
    Platform::Transform* boss = _boss->GetTransform();
    // Has to be read before the boss is moved to its starting point below.
    const Platform::Vector3 target = boss->Position();
    // The direction is given in the boss's own space and turned into the world by its rotation.
    // For an unrotated boss, direction (0, 0, 1) and a distance of 50, the start lies at 50 less
    // in z than the target. A longer direction vector lengthens the approach.
    const Platform::Vector3 start = target - (boss->Rotation() * _direction) * c_approachDistance;
    boss->SetPosition(start);
    // Shown only after the move, so that it does not appear at its destination first.
    _boss->SetActive(true);

    auto* ship = Ship();
    // Without a ship the boss still flies in; only the camera part is left out.
    if (ship) {
        auto& data = ship->GetPlayerData();
        data.CameraTarget = ::Zephon::Graphics::GetDisplacedTransform(boss);
        if (auto* follower = MainFollower::Instance(); follower && follower->FollowerTransform()) {
            Platform::Transform* rail = follower->FollowerTransform();
            // Taken from the rail's orientation at this moment and not updated during the
            // approach.
            data.CameraOffset = rail->Forward() * 0.8f + rail->Up() * 0.3f;
        }
    }
    Platform::Ref<Platform::SceneObject> bossRef = _boss;
    auto& scheduler = Scheduler::Instance();
    // Both ends of the path are captured as copies, and the boss through a checked reference, so
    // the motion needs nothing from this component.
    scheduler.StartContinous(
        _spawnTime,
        [bossRef, start, target](float t) {
            if (bossRef)
                bossRef->GetTransform()->SetPosition(
                    Platform::LerpUnclamped(start, target, MathfExtensions::ExpoLogarithmify(t, 2.0f)));
        },
        c_unscaled);
    // Empty if there was no ship to begin with, so the one check in the callback covers that case
    // and a ship destroyed during the approach.
    Platform::Ref<::Zephon::Logic::Behaviours::PlayerBehaviour> shipRef = ship;
    // Uses the same time and clock as the approach, so the camera is given back and the step ends
    // as the boss arrives.
    scheduler.StartAfter(
        _spawnTime,
        [shipRef, done = std::move(actionFinishedAction)] {
            if (shipRef) {
                auto& data = shipRef->GetPlayerData();
                data.CameraTarget = nullptr;
                data.CameraOffset = Platform::Vector3(0.0f);
            }
            Call(done);
        },
        c_unscaled);
    Platform::Ref<::Zephon::Audio::AudioController> audio = _audioController;
    // Runs on scaled time, unlike the approach: at half game speed the delay of 0.1 takes 0.2 in
    // real time.
    scheduler.StartAfter(
        0.1f,
        [audio] {
            if (audio) audio->Play2D(c_appearSound);
        },
        c_scaled);
}

// One is enough, since StartAction plays the sound once.
PoolInfos SpawnBossBattleAction::GetPoolInfos() { return {SpecificPoolUserInfo(c_appearSound, 1)}; }

// ---- SpawnFightersBattleAction ----

void SpawnFightersBattleAction::Fields(Platform::FieldVisitor& v) {
    v("_enemies", _enemies);
    v("_launchTransform", _launchTransform);
}

void SpawnFightersBattleAction::PrepareActionForTime(float) {
    for (const auto& enemy : _enemies)
        if (enemy) enemy->SetActive(false);
    // Only makes room with one slot per enemy; the real targets are read in StartAction.
    _perEnemyTarget.assign(_enemies.size(), Platform::Vector3(0.0f));
}

void SpawnFightersBattleAction::StartAction(Action actionFinishedAction) {
    // Makes the sizes match even if the step was not prepared or the enemy list has changed since.
    _perEnemyTarget.resize(_enemies.size(), Platform::Vector3(0.0f));
    // Without a launch transform the enemies set out from the world origin.
    const Platform::Vector3 launch = _launchTransform ? _launchTransform->Position() : Platform::Vector3(0.0f);
    for (size_t i = 0; i < _enemies.size(); ++i) {
        if (!_enemies[i]) continue;
        // The placed position is saved first; after the move to the launch point it would be lost.
        _perEnemyTarget[i] = _enemies[i]->GetTransform()->Position();
        _enemies[i]->GetTransform()->SetPosition(launch);
        _enemies[i]->SetActive(true);
    }
    Platform::Ref<SpawnFightersBattleAction> self = this;
    auto& scheduler = Scheduler::Instance();
    scheduler.StartContinous(
        c_spawnDuration,
        [self](float t) {
            // If the component is destroyed midway, the enemies stay where the last frame put
            // them.
            if (!self) return;
            // Read anew each frame, so a moving launcher shifts the start of the path. At t = 0.25
            // an enemy is a quarter of the way from the launcher's present place to its target.
            const Platform::Vector3 from =
                self->_launchTransform ? self->_launchTransform->Position() : Platform::Vector3(0.0f);
            // Checks both lists, because the enemy list could change size while the flight runs.
            for (size_t i = 0; i < self->_enemies.size() && i < self->_perEnemyTarget.size(); ++i) {
                Platform::SceneObject* enemy = self->_enemies[i].Get();
                if (!enemy) continue;
                const Platform::Vector3& target = self->_perEnemyTarget[i];
                Platform::Transform* transform = enemy->GetTransform();
                transform->SetPosition(Platform::Lerp(from, target, t));
                // At the target there is no direction left to look along.
                if (Platform::Magnitude(target - transform->Position()) > 1e-4f) transform->LookAt(target);
            }
        },
        c_unscaled);
    // Scheduled apart from the motion and without self, so the callback does not depend on this
    // component living to the end. Duration and clock match the flight above.
    scheduler.StartAfter(c_spawnDuration, [done = std::move(actionFinishedAction)] { Call(done); }, c_unscaled);
}

}  // namespace Zephon::Logic::ActionZones::BattleActions
