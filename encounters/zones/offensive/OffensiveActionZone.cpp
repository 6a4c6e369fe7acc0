/*
 * Plays a fight made of patterns, groups of enemies the player must tap or draw shapes at while
 * the rail is slowed. The trigger's OnInit prepares the zone; its OnEvent eases the rail down and
 * calls StartAction with a callback that eases it back. The zone then runs as a chain of scheduled
 * tasks: TargetingStep sets up a pattern, PerFrameCheck polls its targets until there is a
 * decision, FinishStep runs the matching finisher and, after a success, NextPatternStep moves on.
 * The steps share _patterns and _currentPatternIndex, so patterns must be gathered before
 * StartAction.
 */
#include "encounters/zones/offensive/OffensiveActionZone.h"

#include <algorithm>
#include <cfloat>
#include <set>

#include "encounters/ship/ShootingComponent.h"
#include "encounters/zones/offensive/EnemyHooks.h"
#include "encounters/zones/offensive/ShapeKindNames.h"
#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/extensions/SceneObjectExtensions.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/pooling/PoolUserUtility.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/LevelControllers.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/audio/AudioController.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "presentation/graphics/GraphicsController.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"

namespace Zephon::Logic::ActionZones::OffensiveAction {

VELKORIA_COMPONENT(Zephon::Logic::ActionZones::OffensiveAction::TargetPattern);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZone);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZoneTrigger);

using ::Thornquill::StageCore::ComponentExtensions;
using ::Thornquill::StageCore::SceneObjectExtensions;
using ::Thornquill::StageCore::ObjectPooling::PoolUserUtility;
using ::Thornquill::StageCore::Timers::Scheduler;
using ::Zephon::Logic::ActionZones::Enemies::IShieldedEnemy;
using ::Zephon::Logic::ActionZones::Enemies::LoadedEnemy;
using ::Zephon::Logic::Behaviours::ShipComponents::ShootingComponent;
using ::Zephon::Logic::Utils::TransformExtensions;
using ::Zephon::RailRuntime::MainFollower;
using Patterns::ShootingTargetStatus;
using Platform::Debug;

// -- pattern

void TargetPattern::Fields(Platform::FieldVisitor& v) {
    v("_useChildren", _useChildren);
    v("_enemiesToDestroy", _enemiesToDestroy);
    v("_warpEnemies", _warpEnemies);
    v("_destroyEnemies", _destroyEnemies);
    v("_isWarpOnly", _isWarpOnly);
    v("_destroyAfterPattern", _destroyAfterPattern);
    v("_waitAfterPattern", _waitAfterPattern);
}

// Returns the enemies as placed in the scene, which may be LoadedEnemy holders. With _useChildren
// the pattern's direct children are the enemies and the configured list supplies just the shapes;
// otherwise the list supplies both.
std::vector<EnemyWithShapes> TargetPattern::EnemiesToDestroy() const {
    std::vector<EnemyWithShapes> out;
    if (_useChildren) {
        // Warp enemies are hidden until their pattern starts, so inactive children count too.
        Platform::Transform* own = GetTransform();
        for (int i = 0; i < own->ChildCount(); ++i) {
            EnemyWithShapes entry(own->GetChild(i)->GetSceneObject(), {});
            // Shapes are matched by child index, not by the entry's own enemy. With three children
            // and two entries the third child gets no shapes and becomes a tap target, so
            // reordering the children changes which shapes belong to whom.
            if (static_cast<size_t>(i) < _enemiesToDestroy.size()) entry.Shapes = _enemiesToDestroy[static_cast<size_t>(i)].Shapes;
            out.push_back(std::move(entry));
        }
        return out;
    }
    for (const auto& entry : _enemiesToDestroy)
        if (entry.Enemy) out.push_back(entry.Clone());
    return out;
}

// Same list as EnemiesToDestroy, but each holder is replaced by its first child and keeps the
// holder's shapes. A holder that has no child yet is passed through as it is.
std::vector<EnemyWithShapes> TargetPattern::GetRealEnemies() const {
    std::vector<EnemyWithShapes> out;
    for (auto& entry : EnemiesToDestroy()) {
        Platform::SceneObject* enemy = entry.Enemy.Get();
        if (enemy && enemy->GetComponent<LoadedEnemy>() && enemy->GetTransform()->ChildCount() > 0) {
            out.emplace_back(enemy->GetTransform()->GetChild(0)->GetSceneObject(), entry.Shapes);
            continue;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

// -- zone

void OffensiveActionZone::Fields(Platform::FieldVisitor& v) {
    v("_successFinisher", _successFinisher);
    v("_failFinisher", _failFinisher);
    v("_failDangerousFinisher", _failDangerousFinisher);
}

void OffensiveActionZone::Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) {
    if (!scriptContainer) return;
    scriptContainer->Take(_graphicsController, _audioController, _logicController, _railController,
                          _difficultyController, _reloadController);
    // Must come before the loop, so that default finishers added here receive their controllers
    // too.
    FillFinishers();
    for (Finisher* finisher : {SuccessFinisher(), FailFinisher(), FailDangerousFinisher()})
        if (finisher) finisher->Load(scriptContainer);
}

// Finishers already assigned are kept and just the gaps are filled with defaults on the zone's own
// object. That makes repeated calls harmless, and it is called from several places.
void OffensiveActionZone::FillFinishers() {
    auto* own = GetSceneObject();
    if (!_successFinisher) _successFinisher = SceneObjectExtensions::GetOrAddComponent<Finishers::DefaultSuccessFinisher>(own);
    if (!_failFinisher) _failFinisher = SceneObjectExtensions::GetOrAddComponent<Finishers::DefaultFailFinisher>(own);
    if (!_failDangerousFinisher)
        _failDangerousFinisher = SceneObjectExtensions::GetOrAddComponent<Finishers::DefaultFailDangerousFinisher>(own);
}

void OffensiveActionZone::GatherPatterns() {
    _patterns.clear();
    for (auto* pattern : GetSceneObject()->GetComponentsInChildren<TargetPattern>(false)) _patterns.emplace_back(pattern);
}

// Gives null when the follower, the ship or the component is missing. The callers store the result
// and test it before each use.
ShootingComponent* OffensiveActionZone::FindShootingComponent() const {
    auto* follower = MainFollower::Instance();
    auto* ship = follower ? follower->Player() : nullptr;
    return ship ? ship->GetSceneObject()->GetComponent<ShootingComponent>() : nullptr;
}

// Ignores the time it is given. It gathers the patterns that StartAction relies on and hides the
// enemies of warp patterns, so that they are out of sight until TargetingStep warps them in.
void OffensiveActionZone::PrepareActionForTime(float) {
    _isStarted = false;
    _shootingComponent = FindShootingComponent();
    GatherPatterns();
    FillFinishers();
    for (const auto& pattern : _patterns)
        if (pattern && pattern->WarpEnemies())
            for (const auto& enemy : pattern->GetRealEnemies())
                if (enemy.Enemy) enemy.Enemy->SetActive(false);
}

void OffensiveActionZone::UpdatePositions(MainFollower* mainFollower, float startTimeOnRail) {
    GatherPatterns();
    FillFinishers();
    if (!mainFollower) return;
    auto point = mainFollower->CalculatePositionAtAbsoluteTime(startTimeOnRail);
    // Lines the patterns up along the rail direction at the start point, the first at one
    // c_patternDistance, the second at two and so on. TargetingStep moves each pattern again when
    // its turn comes.
    for (size_t i = 0; i < _patterns.size(); ++i)
        if (_patterns[i])
            _patterns[i]->GetTransform()->SetPosition(point.Position() +
                                                      point.Forward() * c_patternDistance * static_cast<float>(i + 1));
}

// Stops what belongs to the running pattern: the kept tasks, the targets on display, the drawn
// graphics and the sound. The pattern list and index are left alone, because FinishStep calls this
// in the middle of a run and still needs them.
void OffensiveActionZone::ResetPatternState() {
    for (auto& task : _allTasks)
        if (task) task->Stop();
    if (_defaultPatternBehaviour) _defaultPatternBehaviour->Clear();
    _allTasks.clear();
    if (_graphicsController) _graphicsController->Clear();
    if (_audioController) _audioController->StopOffensiveModeSound();
    _elapsedSinceAllDangerousShot = 0.0f;
}

void OffensiveActionZone::OnReset() {
    _isStarted = false;
    ResetPatternState();
}

// Starts from the first pattern with the list gathered earlier. Resetting first stops tasks left
// from a previous run, which would otherwise work on the new one.
void OffensiveActionZone::StartAction(std::function<void()> actionFinishedAction) {
    _zoneFinishedAction = std::move(actionFinishedAction);
    _isStarted = false;
    ResetPatternState();
    _isStarted = true;
    _shootingComponent = FindShootingComponent();
    if (_shootingComponent) _shootingComponent->StartShootingMode();
    _currentPatternIndex = 0;
    // The first pattern waits for the same time that the trigger takes to slow the rail, so
    // targeting begins when the slowdown is done.
    ScheduleTargeting(TimeToStopRailInSeconds);
}

void OffensiveActionZone::ScheduleTargeting(float after) {
    // The task holds a Ref instead of this, so it does nothing if the zone has been destroyed in
    // the meantime. The other tasks of the zone follow the same pattern.
    Platform::Ref<OffensiveActionZone> self = this;
    Keep(Scheduler::Instance().StartAfter(
        after,
        [self] {
            if (self) self->TargetingStep();
        },
        false));
}

// Null means either an index outside the list or a pattern that has been destroyed; TargetingStep
// checks the index separately to log the two cases apart.
TargetPattern* OffensiveActionZone::CurrentPattern() const {
    if (_currentPatternIndex < 0 || static_cast<size_t>(_currentPatternIndex) >= _patterns.size()) return nullptr;
    return _patterns[static_cast<size_t>(_currentPatternIndex)].Get();
}

void OffensiveActionZone::TargetingStep() {
    // Returning here schedules nothing more, so the chain of steps stops.
    if (_currentPatternIndex < 0 || static_cast<size_t>(_currentPatternIndex) >= _patterns.size()) {
        Debug::LogError("Offensive action zone " + ComponentExtensions::GetFullName(this) + " has " +
                        std::to_string(_patterns.size()) + " patterns but requested more.");
        return;
    }
    TargetPattern* pattern = CurrentPattern();
    if (!pattern) {
        Debug::LogError("Tried targeting for destroyed sceneObject");
        return;
    }
    if (_audioController) _audioController->PlayOffensiveModeSound();
    BuildTargets(pattern);
    // Built after BuildTargets because it takes the new target list. From here on touches and
    // shapes reach a pattern behaviour again, since FinishStep had dropped the last one.
    _defaultPatternBehaviour = std::make_unique<Patterns::DefaultPatternBehaviour>(_graphicsController.Get(), _currentTargets);

    auto* follower = MainFollower::Instance();
    if (follower && follower->FollowerTransform()) {
        auto* followerTransform = follower->FollowerTransform();
        // Places the pattern ahead of where the follower really is now, replacing any position
        // from UpdatePositions. This comes before the targets are shown.
        pattern->GetTransform()->SetPosition(followerTransform->Position() + followerTransform->Forward() * c_patternDistance);
    }
    if (follower && follower->Player() && follower->MainCamera()) {
        auto* cameraTransform = follower->MainCamera()->GetTransform();
        // Moves the view slightly forward and down for the duration of the pattern;
        // NextPatternStep sets the offset back to zero.
        follower->Player()->GetPlayerData().CameraOffset = cameraTransform->Forward() * 0.4f + cameraTransform->Up() * -0.1f;
    }

    Platform::Ref<OffensiveActionZone> self = this;
    if (!pattern->WarpEnemies()) {
        _defaultPatternBehaviour->Show(_currentTargets);
    } else {
        std::vector<Platform::SceneObject*> warped;
        for (const auto& target : _currentTargets) warped.push_back(target->Enemy());
        if (auto* logic = _logicController.Get()) {
            // The warp's start tasks are kept, so a reset stops those that have not run yet and
            // their enemies stay hidden.
            for (auto& task : logic->InitiateWarp(warped)) Keep(std::move(task));
        } else {
            for (auto* enemy : warped)
                if (enemy) enemy->SetActive(true);
        }
        // Each target shows when its enemy has arrived from the warp.
        for (size_t i = 0; !pattern->IsWarpOnly() && i < _currentTargets.size(); ++i) {
            std::weak_ptr<Patterns::ShootingTargetBase> target = _currentTargets[i];
            // The delays equal WarpUtility's WarpTime plus TimeBetweenWarps for each earlier
            // enemy: the first target shows after 0.3, the third after 0.5. Changing the timing
            // there means changing it here as well.
            Keep(Scheduler::Instance().StartAfter(
                0.3f + 0.1f * static_cast<float>(i),
                [self, target] {
                    auto shown = target.lock();
                    if (self && shown && self->_defaultPatternBehaviour) self->_defaultPatternBehaviour->Show({shown});
                },
                false));
        }
    }

    // Repeated for each pattern, because DefaultSuccessFinisher completes the shooting at the end
    // of the one before.
    if (_shootingComponent) _shootingComponent->StartShootingMode();
    // The duration is practically endless; the check ends when it reaches a decision and stops
    // itself, or when ResetPatternState stops it as a kept task.
    _checkTask = Scheduler::Instance().StartContinous(
        FLT_MAX,
        [self](float) {
            if (!self) return;
            auto result = self->PerFrameCheck();
            if (!result) return;
            Platform::Ref<OffensiveActionZone> zone = self;
            ShootingTargetPatternResult decided = *result;
            // The finish is delayed and the check is stopped right after scheduling it, so one
            // decision leads to one FinishStep. The result is copied into the task because the
            // local one is gone by then.
            self->Keep(Scheduler::Instance().StartAfter(
                c_finisherDelay,
                [zone, decided] {
                    if (zone) zone->FinishStep(decided);
                },
                false));
            if (self->_checkTask) self->_checkTask->Stop();
        },
        false);
    Keep(_checkTask);
}

void OffensiveActionZone::BuildTargets(TargetPattern* pattern) {
    _currentTargets.clear();
    auto enemies = pattern->GetRealEnemies();
    std::set<const Platform::SceneObject*> distinct;
    for (const auto& enemy : enemies) distinct.insert(enemy.Enemy.Get());
    // The set drops repeated enemies, so a smaller size means a duplicate. The target list then
    // stays empty, and the first check decides success and lets the zone go on without this
    // pattern.
    if (distinct.size() < enemies.size()) {
        Debug::LogError("The pattern: " + ComponentExtensions::GetFullName(pattern) + " contains duplicate enemies... skipping");
        return;
    }
    // The hints are shown if the zone and the difficulty both ask for the tutorial, or whenever a
    // reload controller is present and does not allow reloading.
    bool tutorial = (_enableTutorial && _difficultyController && _difficultyController->EnableTutorial()) ||
                    (_reloadController && !_reloadController->IsReloadingAllowed());
    float factor = _difficultyController ? _difficultyController->OffensiveTimeFactor() : 1.0f;
    for (const auto& enemy : enemies) {
        // Shapes decide the kind of target: an enemy with any must be drawn at, one without is
        // tapped.
        if (!enemy.Shapes.empty())
            _currentTargets.push_back(std::make_shared<Patterns::ShapeShootingTarget>(
                _graphicsController.Get(), enemy.Enemy.Get(), enemy.Shapes, tutorial, factor));
        else
            _currentTargets.push_back(std::make_shared<Patterns::DotShootingTarget>(
                _graphicsController.Get(), _audioController.Get(), enemy.Enemy.Get(), tutorial, factor));
    }
}

// Returns nothing while the pattern is undecided. Results of this tick are handled in a fixed
// order: a plain failure first, then the shots, then a dangerous failure, and last the test
// whether anything is left to shoot.
std::optional<ShootingTargetPatternResult> OffensiveActionZone::PerFrameCheck() {
    if (!_defaultPatternBehaviour) return std::nullopt;
    TargetPattern* pattern = CurrentPattern();
    _defaultPatternBehaviour->OnUpdate();
    std::vector<Patterns::TargetCheckResult> results;
    for (auto& result : _defaultPatternBehaviour->GetStatusAndReset())
        if (result) results.push_back(std::move(*result));

    if (!results.empty()) {
        Platform::Ref<::Zephon::Graphics::GraphicsController> graphics = _graphicsController;
        std::vector<std::pair<ShootingTargetStatus, Platform::Ref<Platform::SceneObject>>> sprites;
        for (const auto& result : results) sprites.emplace_back(result.Result(), result.Target()->Enemy());
        // Not kept with the pattern's tasks, so ResetPatternState does not stop it and the marks
        // are still drawn. It therefore captures its own Refs and skips enemies destroyed during
        // the delay.
        Scheduler::Instance().StartAfter(
            c_finisherSpriteDelay,
            [graphics, sprites] {
                if (!graphics) return;
                for (const auto& [status, enemy] : sprites) {
                    if (!enemy) continue;
                    auto at = TransformExtensions::GetDisplacedTransform(enemy->GetTransform())->Position();
                    if (status == ShootingTargetStatus::Succeeded || status == ShootingTargetStatus::SucceededPartial)
                        graphics->DrawTargetSuccessAnimation(at, 2.0f);
                    else graphics->DrawTargetFailedAnimation(at, 1.0f);
                }
            },
            false);
        // A failure wins over successes from the same tick: with one hit and one failure together,
        // no shot is fired and the pattern fails.
        for (const auto& result : results)
            if (result.Result() == ShootingTargetStatus::Failed)
                return ShootingTargetPatternResult{ShootingTargetStatus::Failed, result.Target()->Enemy()};
        bool destroyTargets = pattern ? pattern->DestroyEnemies() : true;
        for (const auto& result : results) {
            // Every result left at this point is shot at, including FailedDangerous, whose failure
            // is returned after the loop.
            if (_shootingComponent) _shootingComponent->Shoot(result, destroyTargets);
            // A partial success keeps its target in the list, so the pattern goes on until that
            // target reports full success.
            if (result.Result() == ShootingTargetStatus::Succeeded)
                std::erase(_currentTargets, result.Target());
        }
        // The behaviour must get the shortened list, otherwise it would go on working with targets
        // that are already done.
        _defaultPatternBehaviour->SetTargets(_currentTargets);
        for (const auto& result : results)
            if (result.Result() == ShootingTargetStatus::FailedDangerous)
                return ShootingTargetPatternResult{ShootingTargetStatus::FailedDangerous, result.Target()->Enemy()};
    }

    // Targets remain, so the pattern can still succeed in just one way: all of them are dangerous,
    // none has its shield up, and the player has held back long enough.
    if (!_currentTargets.empty()) {
        bool anyShieldedDangerous = false;
        bool allDangerousUnshielded = true;
        for (const auto& target : _currentTargets) {
            if (target->IsDangerous() && target->IsShielded()) anyShieldedDangerous = true;
            if (!target->IsDangerous() || target->IsShielded()) allDangerousUnshielded = false;
        }
        // Time is added in each tick that gets here without a shielded dangerous target, also
        // while ordinary targets remain. It is unscaled, so a lowered time scale does not stretch
        // the wait, and ResetPatternState sets it back to zero.
        if (!anyShieldedDangerous) _elapsedSinceAllDangerousShot += Platform::Time::UnscaledDeltaTime();
        if (!(allDangerousUnshielded && _elapsedSinceAllDangerousShot > c_waitTimeWhenOnlyDangerousLeft))
            return std::nullopt;
    }
    return ShootingTargetPatternResult{ShootingTargetStatus::Succeeded, nullptr};
}

void OffensiveActionZone::RunFinisher(Finisher* finisher, const ShootingTargetPatternResult& result) {
    if (!finisher) return;
    TargetPattern* pattern = CurrentPattern();
    // Finishers get the real enemies and not their holders, so they work on the same objects as
    // the targets did.
    finisher->Finish(result, pattern, pattern ? pattern->GetRealEnemies() : std::vector<EnemyWithShapes>{});
}

// The result is taken by value, so it does not depend on the task that delivered it, which the
// reset below stops and releases.
void OffensiveActionZone::FinishStep(ShootingTargetPatternResult result) {
    ResetPatternState();
    // Without a behaviour, input and checks are ignored until the next TargetingStep builds a new
    // one.
    _defaultPatternBehaviour.reset();
    // Both failures end the chain here: no next pattern is scheduled and the finished action is
    // not called, because the finisher stages the end of the attempt.
    if (result.OverallResult == ShootingTargetStatus::FailedDangerous) {
        RunFinisher(FailDangerousFinisher(), result);
        return;
    }
    if (result.OverallResult == ShootingTargetStatus::Failed) {
        RunFinisher(FailFinisher(), result);
        return;
    }
    TargetPattern* pattern = CurrentPattern();
    // A warp-only pattern just brings enemies in, so it gets no success text, sound or finisher.
    if (pattern && !pattern->IsWarpOnly()) {
        auto* follower = MainFollower::Instance();
        if (_graphicsController && follower && follower->Player())
            _graphicsController->DrawShootSuccessText(follower->Player()->GetTransform(),
                                                      _railController ? _railController->RailTimeScale() : 1.0f);
        if (_audioController) _audioController->PlayShootSuccessSound();
        RunFinisher(SuccessFinisher(), result);
    }
    if (pattern && pattern->DestroyEnemies()) {
        // Works on the enemies as placed, so for a holder it is the holder that is switched off.
        // An active shield is broken first, while its object is still active, so that its burst
        // can play.
        for (const auto& entry : pattern->EnemiesToDestroy()) {
            if (!entry.Enemy) continue;
            if (auto* shield = entry.Enemy->GetComponent<IShieldedEnemy>(); shield && shield->IsShieldActive())
                shield->DeactivateShield();
            entry.Enemy->SetActive(false);
        }
    }
    Platform::Ref<OffensiveActionZone> self = this;
    // A pattern that was destroyed in the meantime counts as waiting zero, so the zone still moves
    // on.
    Scheduler::Instance().StartAfter(
        pattern ? pattern->WaitAfterPattern() : 0.0f,
        [self] {
            if (self) self->NextPatternStep();
        },
        true);
}

void OffensiveActionZone::NextPatternStep() {
    ++_currentPatternIndex;
    auto* follower = MainFollower::Instance();
    if (follower && follower->Player()) follower->Player()->GetPlayerData().CameraOffset = Platform::Vector3(0.0f);
    // With three patterns the index goes 1, 2 and then 3, which is past the end and finishes the
    // zone.
    if (static_cast<size_t>(_currentPatternIndex) < _patterns.size()) {
        ScheduleTargeting(c_timeBetweenPatterns);
        return;
    }
    _isStarted = false;
    if (_shootingComponent) _shootingComponent->EndShootingMode();
    // Called through a copy, so the running function stays intact even if it starts the zone again
    // and replaces _zoneFinishedAction.
    if (auto done = _zoneFinishedAction) done();
}

void OffensiveActionZone::OnAsyncTouch(Platform::Vector2 touchPoint) {
    // Input counts only between StartAction and the end of the zone, and while a pattern behaviour
    // exists. Touches during the pauses between patterns are dropped here.
    if (!GetSceneObject() || !Enabled() || !_isStarted || !_defaultPatternBehaviour) return;
    _defaultPatternBehaviour->OnAsyncTouch(touchPoint);
}

void OffensiveActionZone::OnAsyncShape(const std::vector<ShapeKind>& possibleShapes,
                                       const std::vector<Platform::Vector2>& touchSamples) {
    if (!GetSceneObject() || !Enabled() || !_isStarted || !_defaultPatternBehaviour) return;
    _defaultPatternBehaviour->OnAsyncShape(possibleShapes, touchSamples);
}

// Looks up the ship and the patterns itself, so it does not need PrepareActionForTime to have run.
// Each pattern's needs are those of the shooting plus those of the shields on its enemies and
// extra objects.
std::vector<OffensiveActionZone::SpecificPoolUserInfo> OffensiveActionZone::GetPoolInfos() {
    _shootingComponent = FindShootingComponent();
    GatherPatterns();
    auto declare = [this](TargetPattern* pattern) {
        std::vector<SpecificPoolUserInfo> out;
        if (!pattern) return out;
        auto enemies = pattern->EnemiesToDestroy();
        if (_shootingComponent)
            for (auto& need : _shootingComponent->GetPoolInfos(enemies)) out.push_back(std::move(need));
        std::vector<SpecificPoolUserInfo> shields;
        auto addShields = [&shields](Platform::SceneObject* root) {
            if (!root) return;
            for (auto* shield : root->GetComponentsInChildren<IShieldedEnemy>(true))
                if (auto* user = dynamic_cast<::Thornquill::StageCore::ObjectPooling::IPoolUser*>(shield))
                    for (auto& need : user->GetPoolInfos()) shields.push_back(std::move(need));
        };
        for (const auto& enemy : enemies) addShields(enemy.Enemy.Get());
        for (const auto& extra : pattern->DestroyAfterPattern()) addShields(extra.Get());
        if (!shields.empty())
            for (auto& need : PoolUserUtility::CombineParallel(shields, 2)) out.push_back(std::move(need));
        return out;
    };
    std::vector<SpecificPoolUserInfo> out;
    // Patterns are combined in neighbouring pairs. With five patterns the groups are the first
    // two, the next two and the last alone, and each group is combined separately.
    for (size_t i = 0; i < _patterns.size(); i += 2) {
        auto group = declare(_patterns[i].Get());
        if (i + 1 < _patterns.size())
            for (auto& need : declare(_patterns[i + 1].Get())) group.push_back(std::move(need));
        for (auto& need : PoolUserUtility::CombineParallel(group, 0)) out.push_back(std::move(need));
    }
    return out;
}

// -- trigger

void OffensiveActionZoneTrigger::Fields(Platform::FieldVisitor& v) { v("_autoPositionEnemies", _autoPositionEnemies); }

void OffensiveActionZoneTrigger::Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) {
    if (!scriptContainer) return;
    scriptContainer->Take(_railController, _difficultyController);
}

float OffensiveActionZoneTrigger::TargetTimeScale() const {
    // In the tutorial the rail comes to a full stop. The trigger has its own _enableTutorial,
    // which has to be set together with the difficulty's setting.
    return _enableTutorial && _difficultyController && _difficultyController->EnableTutorial() ? 0.0f
                                                                                              : c_offensiveTimeScale;
}

void OffensiveActionZoneTrigger::OnInit() {
    auto* zone = GetSceneObject()->GetComponent<OffensiveActionZone>();
    auto* follower = GetSceneObject()->GetComponent<::Thornquill::CurveRuntime::CustomFollower>();
    if (!zone) return;
    // Without a follower the zone is prepared for the start of the rail, time zero.
    float startTime = follower ? follower->StartTime() : 0.0f;
    zone->PrepareActionForTime(startTime);
    // Comes after the preparation and is optional, so patterns placed by hand keep their positions
    // until their turn comes.
    if (_autoPositionEnemies) zone->UpdatePositions(MainFollower::Instance(), startTime);
}

// Slowing the rail and starting the zone happen side by side, tied together by the shared
// TimeToStopRailInSeconds. Without a zone or a rail controller nothing is started.
void OffensiveActionZoneTrigger::OnEvent() {
    auto* zone = GetSceneObject()->GetComponent<OffensiveActionZone>();
    if (!zone || !_railController) return;
    _railController->StopAccelerating();
    Platform::Ref<OffensiveActionZoneTrigger> self = this;
    auto rail = _railController;
    Scheduler::Instance().StartContinous(
        OffensiveActionZone::TimeToStopRailInSeconds,
        [self, rail](float p) {
            // Read again at each step and with a fallback, because the trigger may be destroyed
            // while the rail is still changing speed.
            float target = self ? self->TargetTimeScale() : c_offensiveTimeScale;
            // Runs from full speed at p = 0 to the target at p = 1; with a target of 0 the rail is
            // at 0.5 halfway.
            rail->SetRailTimeScale(glm::mix(1.0f, target, p));
        },
        true);
    // The zone calls this after its last pattern succeeded. It blends from the same target back to
    // 1, so the rail speeds up without a jump; after a failure it is not called and the finisher
    // deals with the rail.
    zone->StartAction([self, rail] {
        Scheduler::Instance().StartContinous(
            c_railRestoreTime,
            [self, rail](float p) {
                float target = self ? self->TargetTimeScale() : c_offensiveTimeScale;
                rail->SetRailTimeScale(glm::mix(target, 1.0f, p));
            },
            true);
    });
}

}  // namespace Zephon::Logic::ActionZones::OffensiveAction
