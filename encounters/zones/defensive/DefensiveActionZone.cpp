/*
 * Runs a defensive encounter: shooting patterns are compiled into timed shots before the zone
 * begins, then played back against one clock while the rail is held or paced. The trigger prepares
 * the zone from its start time on the rail and later starts it; until both have happened no shot
 * flies. Each frame advances the clock as a fraction of the zone's whole duration, and the shots,
 * border, swipe tutorial and slow motion all read their state from it. Hits come from colliders
 * placed at the compiled target poses, and a late pass hands the ship the contacts that a long
 * frame jumped over. Finishing and resetting share the same clean-up, so that projectiles, border
 * and hint do not outlive the run.
 */
#include "encounters/zones/defensive/DefensiveActionZone.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "encounters/enemy/SwipeHint.h"
#include "encounters/zones/defensive/SweptContact.h"
#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/math/MathfExtensions.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/pooling/PoolUserUtility.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/LevelControllers.h"
#include "level/controllers/LogicController.h"
#include "level/controllers/TimeController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "presentation/graphics/GraphicsController.h"
#include "presentation/graphics/GraphicsObject.h"
#include "presentation/script/StageLayer.h"
#include "spline/curves/BasicFollower.h"
#include "spline/curves/CurveFollower.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"

VELKORIA_COMPONENT(Zephon::Logic::ActionZones::DefensiveAction::DefensiveActionZone);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::DefensiveAction::DefensiveActionZoneTrigger);

namespace Zephon::Logic::ActionZones::DefensiveAction {

using ::Thornquill::StageCore::FloatExtensions;
using ::Thornquill::StageCore::ObjectPooling::PoolUserUtility;
using Platform::Debug;
using Platform::Vector3;

namespace {
// Both thresholds are fractions of a shot's flight as FireFraction gives it. The tutorial's begins
// earlier, so the zone can stop for the hint at 0.90 while a stationary shot's collider, armed
// from 0.95, is still off.
constexpr float c_stationaryArmBegin = 0.95f;
constexpr float c_tutorialFireBegin = 0.9f;
constexpr float c_borderRaise = 0.2f;

::Zephon::Logic::Behaviours::PlayerBehaviour* Ship() {
    // Looked up anew on each call and null while there is no follower, so callers have to test the
    // result.
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    return follower ? follower->Player() : nullptr;
}

Platform::Collider* ShipCollider(::Zephon::Logic::Behaviours::PlayerBehaviour* ship) {
    return ship ? ship->GetSceneObject()->GetComponent<Platform::Collider>() : nullptr;
}
}  // namespace

void DefensiveActionZone::Fields(Platform::FieldVisitor& v) {
    v("_shootingPatterns", _shootingPatterns);
    v("_gapOffsetInSeconds", _gapOffsetInSeconds);
    v("_isPlayerMoving", _isPlayerMoving);
    v("_warpEnemies", _warpEnemies);
}

// A null container leaves the references as they were, which is why methods such as SetRailForZone
// test their controllers before using them.
void DefensiveActionZone::Load(const ::Zephon::Data::ZephonScriptContainer* container) {
    if (!container) return;
    container->Take(_logicController, _timeController, _railController, _graphicsController, _objectPool,
                    _difficultyController);
}

// The lead-in before the first volley plus one gap for each further pattern: an offset of 2 s, a
// gap of 0.5 s and three patterns give 2 + 0.5 * 2 = 3 s. The size is cast to int before the
// subtraction because an unsigned zero minus one would wrap; with no pattern the result is the
// offset alone.
float DefensiveActionZone::RealDuration() const {
    const int extraPatterns = std::max(0, static_cast<int>(_shootingPatterns.size()) - 1);
    return _startOffsetInSeconds + _gapOffsetInSeconds * static_cast<float>(extraPatterns);
}

void DefensiveActionZone::Start() {
    // A zone that was started before its own Start runs must keep running; any other stays
    // disabled, and so without updates, until StartAction.
    if (_isActive) return;
    SetEnabled(false);
    _stoppedForTutorial = false;
    _stoppedByWeapon = false;
}

std::vector<Platform::SceneObject*> DefensiveActionZone::Enemies() const {
    std::vector<Platform::SceneObject*> enemies;
    for (const ShootingPattern& pattern : _shootingPatterns)
        for (const WeaponTrail& trail : pattern.WeaponTrails()) {
            Platform::Transform* source = trail.Source();
            if (!source) continue;
            Platform::SceneObject* enemy = source->GetSceneObject();
            // Several trails can leave from the same enemy, yet it may be listed only once, or it
            // would be warped in once per trail. The order is that of first appearance.
            if (std::find(enemies.begin(), enemies.end(), enemy) == enemies.end()) enemies.push_back(enemy);
        }
    return enemies;
}

// The order matters: the colliders take their poses from the compiled shots, the weapons are
// reached through those shots, and _compiled is set last because Update and OnReset use it to tell
// whether there is anything to work on.
void DefensiveActionZone::PrepareActionForTime(float startTimeOnRail) {
    if (!::Zephon::RailRuntime::MainFollower::Instance()) {
        Debug::LogError("Defensive zone " + ::Thornquill::StageCore::ComponentExtensions::GetFullName(GetTransform()) +
                        " cannot be prepared without the main follower");
        return;
    }
    // Enemies that warp in stay hidden until StartAction brings them.
    if (_warpEnemies)
        for (auto* enemy : Enemies()) enemy->SetActive(false);
    CompileShootingPatterns(startTimeOnRail);
    float earliest = 0.0f, latest = 0.0f;
    for (size_t i = 0; i < _compiledShootingPatterns.size(); ++i) {
        // The slow-motion window spans from the first impact to the last, so it needs the smallest
        // and the largest end time over all shots. The first shot seeds both; starting from 0
        // would pin the minimum there.
        const float end = _compiledShootingPatterns[i]->WeaponTiming.EndTime;
        earliest = i == 0 ? end : std::min(earliest, end);
        latest = i == 0 ? end : std::max(latest, end);
    }
    _slowMotionBegin = std::clamp(earliest - c_slowMotionOffsetBegin, 0.0f, 1.0f);
    // The lower bound is the begin already clamped, so the window can shrink to nothing but cannot
    // end before it starts.
    _slowMotionEnd = std::clamp(latest + c_slowMotionOffsetEnd, _slowMotionBegin, 1.0f);
    _stoppedForTutorial = false;
    _gridCalculator.emplace();
    CreateColliders();
    for (const auto& shot : _compiledShootingPatterns) {
        IWeapon* weapon = shot->Weapon.Get();
        if (!weapon) continue;
        if (auto* tutorialWeapon = weapon->GetComponent<ITutorializableActionZoneWeapon>()) tutorialWeapon->Init(this);
    }
    _compiled = true;
}

// Works in two passes, because the zone's duration contains the start offset and the offset has to
// be found first. The caller has to make sure that the main follower exists, as it is used here
// without a test.
void DefensiveActionZone::CompileShootingPatterns(float startTimeOnRail) {
    const ShootingPatternCompiler::SplinePoint zoneStart =
        ::Zephon::RailRuntime::MainFollower::Instance()->CalculatePositionAtAbsoluteTime(startTimeOnRail);
    const float playerSpeed = _isPlayerMoving ? c_movingPlayerSpeed : 0.0f;
    if (!_shootingPatterns.empty()) {
        ShootingPatternCompiler offsetCompiler(zoneStart, 1.0f, playerSpeed, false);
        _startOffsetInSeconds = 0.0f;
        // Each pattern asks for the lead-in it needs given its own delay of i gaps, and the
        // largest wins, so that the most demanding pattern still has time for its flight.
        for (size_t i = 0; i < _shootingPatterns.size(); ++i)
            _startOffsetInSeconds = std::max(
                _startOffsetInSeconds, offsetCompiler.CalculatePerfectStartOffset(
                                           _shootingPatterns[i], static_cast<float>(i) * _gapOffsetInSeconds));
    }
    // RealDuration can be read only from here on, now that _startOffsetInSeconds holds its new
    // value.
    _zoneBoundWeaponTrailTimingCalculator.emplace(RealDuration());
    CachingShootingPatternCompiler compiler(
        std::make_shared<ShootingPatternCompiler>(zoneStart, RealDuration(), playerSpeed, false));
    _compiledShootingPatterns.clear();
    for (size_t i = 0; i < _shootingPatterns.size(); ++i) {
        const float start =
            compiler.CalculateStartTimeInSeconds(_startOffsetInSeconds, static_cast<int>(i), _gapOffsetInSeconds);
        CompiledShots shots = compiler.CompilePattern(_shootingPatterns[i], start);
        // Shots are ordered by start time within their pattern only; the patterns follow one
        // another in the order they were set up. Update takes the first shot in flight from this
        // list, so the order decides whose border is shown. The stable sort keeps shots that start
        // together in trail order.
        std::stable_sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) {
            return a->WeaponTiming.StartTime < b->WeaponTiming.StartTime;
        });
        _compiledShootingPatterns.insert(_compiledShootingPatterns.end(), shots.begin(), shots.end());
    }
    // Runs parallel to _compiledShootingPatterns, index for index, so it has to be resized
    // whenever that list is rebuilt.
    _previousFireFractions.assign(_compiledShootingPatterns.size(), 0.0f);
}

void DefensiveActionZone::CreateColliders() {
    Platform::Transform* colliders = GetTransform()->Find("Colliders");
    if (!colliders) colliders = Platform::SceneObject::Create("Colliders", GetTransform())->GetTransform();
    // Clears what an earlier preparation left behind. Going from the last child to the first keeps
    // the remaining indices valid while children disappear.
    for (int i = colliders->ChildCount() - 1; i >= 0; --i) Platform::DestroyImmediate(colliders->GetChild(i)->GetSceneObject());
    colliders->SetParent(GetTransform());
    const int layer = ::Zephon::Data::LayerMapping::GetLayerIndexByName(::Zephon::Data::StageLayer::DestroyableNoCollide);
    for (size_t i = 0; i < _compiledShootingPatterns.size(); ++i) {
        CompiledShootingPattern& shot = *_compiledShootingPatterns[i];
        // A cube primitive without its mesh renderer: the unit box collider alone.
        Platform::SceneObject* cube = Platform::SceneObject::Create("TargetCollider" + std::to_string(i), colliders);
        if (layer >= 0) cube->SetLayer(layer);
        Platform::Transform* t = cube->GetTransform();
        t->SetPositionAndRotation(shot.CompiledTrail->TargetPosition, shot.CompiledTrail->BulletRotation);
        // With a moving ship the target is a slab, 0.1 deep along the shot's own forward axis,
        // that the ship flies through. With a stationary ship it is a full unit cube around the
        // target.
        t->SetLocalScale(_isPlayerMoving ? Vector3(1.0f, 1.0f, 0.1f) : Vector3(1.0f));
        auto* collider = cube->AddComponent<Platform::BoxCollider>();
        IWeapon* weapon = shot.Weapon.Get();
        // In a moving zone the collider is on from the start, since the ship's own travel decides
        // when it arrives. In a stationary zone it starts disabled and ExecutePattern arms it near
        // the end of the flight.
        collider->SetEnabled(_isPlayerMoving && weapon && weapon->ColliderNeeded());
        shot.CurrentCollider = collider;
    }
}

void DefensiveActionZone::PositionTo(::Zephon::RailRuntime::MainFollower* mainFollower, float startTimeOnRail) {
    if (!mainFollower) return;
    auto point = mainFollower->CalculatePositionAtAbsoluteTime(startTimeOnRail);
    // Sets the zone ahead of the rail point along the rail's direction there. This has to come
    // before PrepareActionForTime, which takes poses from the zone's place.
    GetTransform()->SetPosition(point.Position() + point.Forward() * c_distanceFromStart);
}

void DefensiveActionZone::SetRailForZone() {
    if (!_railController) return;
    // A ramp still running (an earlier zone's blend back to full speed) would overwrite the pace
    // the volleys were compiled for.
    _railController->StopAccelerating();
    if (_isPlayerMoving) {
        const float speedFactor = _difficultyController ? _difficultyController->SpeedFactor() : 1.0f;
        // The inverse cancels the difficulty's speed factor: 1.25 gives 0.8, and the two multiply
        // to 1, so the ship keeps the pace the shots were compiled for. A factor of zero or less
        // falls back to 1 instead of being divided by.
        _railController->SetRailTimeScale(speedFactor > 0.0f ? 1.0f / speedFactor : 1.0f);
    } else {
        _railController->StopImmediatly();
    }
}

void DefensiveActionZone::StartAction(std::function<void()> actionFinishedAction) {
    SetRailForZone();
    _actionFinishedAction = std::move(actionFinishedAction);
    // Has to come before the state is set up below: it stops the warps, projectiles and hint of an
    // earlier run, but it also disables the zone and clears _isActive and the ship's flag, which
    // are therefore set at the end. It leaves _actionFinishedAction alone.
    OnReset();
    _elapsedTime = 0.0f;
    std::fill(_previousFireFractions.begin(), _previousFireFractions.end(), 0.0f);
    // Without this the first sweep of the new run would stretch from where the ship stood in the
    // previous one and could report a false hit.
    _lastShipCenter.reset();
    if (_warpEnemies) {
        // Without a logic controller there is nobody to play the warp, so the enemies simply
        // appear.
        if (auto* logic = _logicController.Get()) {
            _warpTasks = logic->InitiateWarp(Enemies());
        } else {
            for (auto* enemy : Enemies()) enemy->SetActive(true);
        }
    }
    if (auto* ship = Ship()) ship->GetPlayerData().IsInDefensiveAction = true;
    SetEnabled(true);
    _isActive = true;
}

// How far a shot has flown at the current zone time, compared elsewhere against 0.95 for arming
// and 1.0 for arrival. It yields 0 until the patterns have been compiled.
float DefensiveActionZone::FireFraction(const CompiledShootingPattern& shot) const {
    return _zoneBoundWeaponTrailTimingCalculator
               ? _zoneBoundWeaponTrailTimingCalculator->CalculateFireTimeInSeconds(_elapsedTime, shot.WeaponTiming)
               : 0.0f;
}

void DefensiveActionZone::Update() {
    if (!_compiled) return;
    const float duration = RealDuration();
    // This test also guards the division by duration below.
    if (_compiledShootingPatterns.empty() || FloatExtensions::IsZero(duration)) {
        // Nothing to time: the zone is over as soon as it begins.
        Debug::LogWarning("Defensive zone " + ::Thornquill::StageCore::ComponentExtensions::GetFullName(GetTransform()) +
                          (_compiledShootingPatterns.empty() ? " has no shot to fire" : " lasts no time") +
                          "; it completes at once");
        Finish();
        return;
    }
    // The clock counts fractions of the duration: in a 4 s zone a frame of 0.02 s adds 0.005.
    // Holding it freezes every shot in its place, because their poses are derived from it alone.
    if (!IsStoppedForTutorial()) _elapsedTime += Platform::Time::DeltaTime() / duration;

    auto* ship = Ship();
    // Once the ship is dead the zone leaves time scale and rail alone, though its shots go on
    // flying.
    if (!ship || !ship->GetPlayerData().IsDead) {
        if (_elapsedTime >= _slowMotionBegin && _timeController) {
            const float speedFactor = _difficultyController ? _difficultyController->SpeedFactor() : 1.0f;
            _timeController->SetTimeScale(speedFactor * c_slowMotionTimeScale);
        }
        // Past the end both blocks run in every frame, so the reset has to come after the
        // slow-motion scale is set, or time would stay slow.
        if (_elapsedTime >= _slowMotionEnd) {
            if (_timeController) _timeController->ResetTimeScale();
            if (_railController) {
                if (_isPlayerMoving) _railController->StartImmediatly();
                else _railController->StopImmediatly();
            }
        }
    }
    const float zoneTime = _elapsedTime;
    const float zoneSeconds = _elapsedTime * duration;

    // Only the first shot in flight gets the tutorial and the border, as there is just one of
    // each. When volleys overlap, the next one takes over after the earlier has ended.
    for (const auto& shot : _compiledShootingPatterns) {
        const WeaponTrailTiming& timing = shot->WeaponTiming;
        if (timing.StartTime < zoneTime && zoneTime < timing.EndTime) {
            if (_enableTutorial && _difficultyController && _difficultyController->EnableTutorial()) DrawTutorial(*shot);
            DrawBorder(*shot);
            break;
        }
    }
    for (const auto& shot : _compiledShootingPatterns) ExecutePattern(*shot, zoneTime, zoneSeconds);
    if (zoneSeconds >= _compiledShootingPatterns.back()->WeaponTiming.EndTimeInSeconds + c_endAfterLastShotInSeconds)
        Finish();
}

// Also reached from Update when there is nothing to fire, so it has to work without any projectile
// or border. The callback is run from a copy, so it can replace _actionFinishedAction without
// destroying the function being executed, and it runs while the zone still counts as active.
void DefensiveActionZone::Finish() {
    EndAllPatterns();
    ReleaseBorder();
    if (auto action = _actionFinishedAction) action();
    if (auto* ship = Ship()) ship->GetPlayerData().IsInDefensiveAction = false;
    SetEnabled(false);
    _isActive = false;
}

// Takes a shot through its stages by comparing the clock with its timing: indicator before the
// start, projectile from the start, update while it flies, stop after flightEnd. CurrentProjectile
// tells the stages apart, so each projectile is started and stopped once. If one frame jumps from
// before the start to beyond flightEnd, the shot is never launched.
void DefensiveActionZone::ExecutePattern(CompiledShootingPattern& shot, float zoneTime, float zoneSeconds) {
    IWeapon* weapon = shot.Weapon.Get();
    if (!weapon) return;
    const WeaponTrailTiming& timing = shot.WeaponTiming;
    // The flight goes on a little past the arrival, so the projectile is still updated with
    // fractions at the end of its path before it is taken away.
    const float flightEnd = timing.EndTimeInSeconds + c_fireTimeAfterEndInSeconds;
    if (!weapon->IndicatorActive() && !shot.CurrentProjectile &&
        timing.StartTimeInSeconds - c_indicationTimeInSeconds < zoneSeconds && zoneSeconds < timing.StartTimeInSeconds)
        weapon->IndicateProjectileStart();
    if (!shot.CurrentProjectile && zoneTime > timing.StartTime && zoneSeconds < flightEnd)
        shot.CurrentProjectile = weapon->StartProjectile();
    if (shot.CurrentProjectile && zoneTime > timing.StartTime && zoneSeconds < flightEnd) {
        const float fireFraction = FireFraction(shot);
        weapon->UpdateProjectile(shot.CurrentProjectile, shot.CompiledTrail->TargetPosition,
                                 shot.CompiledTrail->BulletRotation, fireFraction);
        if (!_isPlayerMoving)
            if (auto* collider = shot.CurrentCollider.Get())
                collider->SetEnabled(weapon->ColliderNeeded() && c_stationaryArmBegin <= fireFraction &&
                                     fireFraction < 1.0f);
    }
    if (shot.CurrentProjectile && zoneSeconds > flightEnd) {
        weapon->StopProjectile(shot.CurrentProjectile);
        shot.CurrentProjectile = nullptr;
    }
}

void DefensiveActionZone::DrawBorder(const CompiledShootingPattern& shot) {
    IWeapon* weapon = shot.Weapon.Get();
    if (!weapon || !weapon->BorderNeeded()) return;
    const float fireFraction = FireFraction(shot);
    // From the moment a shot is armed the frame has served its warning and goes back to the pool.
    if (fireFraction >= c_stationaryArmBegin) {
        ReleaseBorder();
        return;
    }
    // Reserved on first need and then kept from frame to frame. The pool is asked whether it has
    // the template, so a level without it plays on with no border.
    if (!_patternBorderReserved) {
        if (!_objectPool || !_objectPool->Has(c_patternBorderTemplate)) return;
        _patternBorderReserved = _objectPool->Get(c_patternBorderTemplate);
    }
    if (!_patternBorderReserved || _patternBorderReserved->IsReleased()) return;
    Platform::SceneObject* border = _patternBorderReserved->Instance();
    if (!border) return;
    const Platform::Quaternion rotation = shot.CompiledTrail->BulletRotation;
    // The frame travels with the volley from its source to its target, raised by 0.2 along the
    // shot's own up axis: at a fraction of 0.5 it is halfway between the two centres.
    const Vector3 position = Platform::LerpUnclamped(shot.SourceCenter, shot.TargetCenter, fireFraction) +
                             rotation * Platform::Vec::Up * c_borderRaise;
    border->GetTransform()->SetPositionAndRotation(position, rotation);
    // The cells are looked up by name, so they are set only when the border passes to another
    // shot. ReleaseBorder clears _borderShot, which makes a newly reserved border light its cells
    // even for the same shot.
    if (_borderShot != &shot) {
        _borderShot = &shot;
        LightThreatenedCells(*border, shot);
    }
    if (!border->ActiveSelf()) border->SetActive(true);
}

// The border's cells "Cells/Cell<i>" light up where the shot's volley lands, so that the frame
// says which cells to leave and not only that a volley comes.
void DefensiveActionZone::LightThreatenedCells(Platform::SceneObject& border, const CompiledShootingPattern& shot) {
    Platform::Transform* cells = border.GetTransform()->Find("Cells");
    if (!cells) return;
    bool threatened[::Zephon::Logic::Grid::GridCalculator::GridCells] = {};
    if (shot.SourcePattern)
        for (const WeaponTrail& trail : shot.SourcePattern->WeaponTrails())
            if (trail.TargetGridIndex() >= 0 && trail.TargetGridIndex() < ::Zephon::Logic::Grid::GridCalculator::GridCells)
                threatened[trail.TargetGridIndex()] = true;
    for (int i = 0; i < ::Zephon::Logic::Grid::GridCalculator::GridCells; ++i)
        if (Platform::Transform* cell = cells->Find("Cell" + std::to_string(i)))
            cell->GetSceneObject()->SetActive(threatened[i]);
}

// Halts the zone when a shot is about to land on the ship's cell and lets it go on once the ship
// has left the threatened cells. While halted it is still called every frame with the same
// fraction, so the only thing that can change the outcome is the ship's target cell. With shots at
// cells 0 and 1, a ship in cell 1 halts the zone at 0.90, and moving to cell 2 releases it.
void DefensiveActionZone::DrawTutorial(const CompiledShootingPattern& shot) {
    auto* ship = Ship();
    if (!ship || !shot.SourcePattern) return;
    const int shipCell = ship->GetPlayerData().TargetGridIndex();
    const float fireFraction = FireFraction(shot);
    std::vector<int> targetCells;
    for (const WeaponTrail& trail : shot.SourcePattern->WeaponTrails()) targetCells.push_back(trail.TargetGridIndex());
    const bool threatened = std::find(targetCells.begin(), targetCells.end(), shipCell) != targetCells.end();
    if (c_tutorialFireBegin <= fireFraction && fireFraction < 1.0f && threatened) {
        // Already waiting: going on would schedule another hint in each frame.
        if (_stoppedForTutorial) return;
        _stoppedForTutorial = true;
        if (_railController) _railController->StopImmediatly();
        const auto direction = _gridCalculator ? _gridCalculator->GetGridDirectionToFreeCell(targetCells, shipCell)
                                               : ::Zephon::Logic::Grid::GridDirection::Stay;
        // No free cell in reach: the zone waits without a hint.
        if (direction == ::Zephon::Logic::Grid::GridDirection::Stay) return;
        // The hint arrives after a delay, when the zone may be gone, so the callback holds a Ref
        // and tests it instead of using a plain this.
        Platform::Ref<DefensiveActionZone> self = this;
        _startTutorialTask = ::Zephon::Logic::Weapons::AntiPlayer::ScheduleSwipeHint(
            _graphicsController.Get(), direction, c_tutorialDelay,
            [self](std::shared_ptr<::Zephon::Graphics::GraphicsObject> hint) {
                if (self) self->_swipeTutorial = std::move(hint);
            });
    } else if (_stoppedForTutorial) {
        _stoppedForTutorial = false;
        // The halt stopped the rail, so the pace for this kind of zone has to be set again before
        // the clock moves on.
        SetRailForZone();
        RemoveSwipeTutorial();
    }
}

void DefensiveActionZone::RemoveSwipeTutorial() {
    // The task is stopped first, so that a hint still pending cannot turn up after the clean-up. A
    // hint already on screen is then destroyed.
    if (_startTutorialTask) _startTutorialTask->Stop();
    _startTutorialTask.reset();
    if (_swipeTutorial) _swipeTutorial->Destroy();
    _swipeTutorial.reset();
}

void DefensiveActionZone::ReleaseBorder() {
    // A border that the pool has already taken back must not be released a second time. The handle
    // and _borderShot are dropped in either case, so the next DrawBorder begins with a fresh
    // reservation.
    if (_patternBorderReserved && !_patternBorderReserved->IsReleased()) {
        if (Platform::SceneObject* border = _patternBorderReserved->Instance()) border->SetActive(false);
        if (_objectPool) _objectPool->Release(_patternBorderReserved);
    }
    _patternBorderReserved.reset();
    _borderShot = nullptr;
}

void DefensiveActionZone::EndAllPatterns() {
    for (const auto& shot : _compiledShootingPatterns) {
        // A shot without a projectile has either not started or already been stopped, which makes
        // a repeated call harmless.
        if (!shot->CurrentProjectile) continue;
        if (IWeapon* weapon = shot->Weapon.Get()) weapon->StopProjectile(shot->CurrentProjectile);
        shot->CurrentProjectile = nullptr;
        if (auto* collider = shot->CurrentCollider.Get()) collider->SetEnabled(false);
    }
}

void DefensiveActionZone::OnReset() {
    // Done ahead of the _compiled test, so the ship's flag is cleared even by a zone that was
    // never prepared.
    if (auto* ship = Ship()) ship->GetPlayerData().IsInDefensiveAction = false;
    if (!_compiled) return;
    // A warp still to come would bring a hidden enemy back.
    for (auto& task : _warpTasks)
        if (task) task->Stop();
    _warpTasks.clear();
    // Back to the hidden state that PrepareActionForTime left, so that the next start can warp the
    // enemies in again.
    if (_warpEnemies)
        for (auto* enemy : Enemies()) enemy->SetActive(false);
    _isActive = false;
    SetEnabled(false);
    _stoppedForTutorial = false;
    _stoppedByWeapon = false;
    RemoveSwipeTutorial();
    ReleaseBorder();
    EndAllPatterns();
}

// Works from the patterns as set up and not from the compiled shots, so it can answer before the
// zone is prepared. The trails are compiled at the origin without rotation, because only their
// weapons matter here and not the poses.
std::vector<DefensiveActionZone::SpecificPoolUserInfo> DefensiveActionZone::GetPoolInfos() {
    std::vector<SpecificPoolUserInfo> infos;
    ::Zephon::Logic::Grid::BoundGridCalculator origin(
        ::Orvane::Core::Spline::Data::SplinePoint(Vector3(0.0f), Platform::QuatIdentity()));
    for (const ShootingPattern& pattern : _shootingPatterns)
        for (const WeaponTrail& trail : pattern.WeaponTrails()) {
            CompiledWeaponTrail compiled = trail.Compile(Vector3(0.0f), Platform::QuatIdentity(), origin);
            for (const auto& weapon : compiled.Weapons)
                if (IWeapon* w = weapon.Get())
                    for (auto& info : w->GetPoolInfos()) infos.push_back(info);
        }
    infos = PoolUserUtility::CombineParallel(infos, 0);
    infos.emplace_back(c_patternBorderTemplate, 3);
    return infos;
}

void DefensiveActionZone::LateUpdate() {
    // By now Update has moved the clock, so the fractions read are this frame's. A zone that
    // finished in Update is no longer active and is skipped.
    if (_isActive) CatchSkippedHits();
}

// The contact pass tests the poses that frames leave behind. A long frame can carry the ship
// through a slab, or run a stationary cube's whole arming window, between two such poses; what
// the pass could not see is handed to the ship as the contact it would have been.
void DefensiveActionZone::CatchSkippedHits() {
    auto* ship = Ship();
    Platform::Collider* shipCollider = ShipCollider(ship);
    if (!shipCollider) return;
    const Platform::Bounds shipBounds = shipCollider->GetBounds();
    // In the first frame of a run there is no earlier centre, so the sweep starts where it ends
    // and has no length.
    const Vector3 from = _lastShipCenter.value_or(shipBounds.center);
    // Stored before the test for a dead ship, so the next sweep does not start from an outdated
    // place.
    _lastShipCenter = shipBounds.center;
    if (ship->GetPlayerData().IsDead) return;
    for (size_t i = 0; i < _compiledShootingPatterns.size(); ++i) {
        CompiledShootingPattern& shot = *_compiledShootingPatterns[i];
        Platform::Collider* collider = shot.CurrentCollider.Get();
        const float fireFraction = FireFraction(shot);
        const float previous = _previousFireFractions[i];
        // Updated before anything can skip the shot, so previous stands for the last frame in
        // which the shot was looked at.
        _previousFireFractions[i] = fireFraction;
        if (!collider) continue;
        bool missed = false;
        if (_isPlayerMoving) {
            missed = collider->Enabled() && SweptContact::PassedThrough(shipBounds.extents, from, shipBounds.center,
                                                                        *collider->GetTransform());
        } else {
            IWeapon* weapon = shot.Weapon.Get();
            // Going from 0.90 straight to 1.0 means that no frame left the cube armed. From 0.96
            // to 1.0 is not counted: the cube was already armed at 0.96 and the ordinary contact
            // pass could see it.
            const bool windowSkipped = previous < c_stationaryArmBegin && fireFraction >= 1.0f;
            missed = windowSkipped && weapon && weapon->ColliderNeeded() && shot.CurrentProjectile &&
                     SweptContact::Touches(shipBounds.extents, from, shipBounds.center, *collider->GetTransform());
        }
        if (!missed) continue;
        // Filled in by hand, since no physics contact took place.
        Platform::Collision collision;
        collision.collider = collider;
        collision.sceneObject = collider->GetSceneObject();
        collision.transform = collider->GetTransform();
        collision.contactCount = 1;
        ship->OnCollisionEnter(collision);
        // One contact a frame is enough. Shots further down the list keep their older fraction and
        // are judged against it in the next frame.
        return;
    }
}

void DefensiveActionZoneTrigger::Fields(Platform::FieldVisitor& v) { v("_autoPositionEnemies", _autoPositionEnemies); }

void DefensiveActionZoneTrigger::Start() {
    auto* zone = GetSceneObject()->GetComponent<DefensiveActionZone>();
    auto* follower = GetSceneObject()->GetComponent<::Thornquill::CurveRuntime::BasicFollower>();
    // Both components have to sit on the same object; without either of them the zone stays
    // unprepared, and its Update does nothing.
    if (!zone || !follower) return;
    const float startTime = follower->StartTime();
    // Placed before it is prepared: the colliders and the flight times follow the zone's place.
    if (_autoPositionEnemies) zone->PositionTo(::Zephon::RailRuntime::MainFollower::Instance(), startTime);
    zone->PrepareActionForTime(startTime);
}

void DefensiveActionZoneTrigger::OnEvent() {
    // Nothing waits for the end of a zone started this way, so the callback is empty.
    if (auto* zone = GetSceneObject()->GetComponent<DefensiveActionZone>()) zone->StartAction([] {});
}

}  // namespace Zephon::Logic::ActionZones::DefensiveAction
