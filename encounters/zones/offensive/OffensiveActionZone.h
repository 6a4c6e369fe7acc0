/*
 * Holds the data and the two components of a shooting encounter on rails. A TargetPattern carries
 * the settings and enemies of one wave, and the zone keeps an ordered list of them with an index
 * to the current one. For that pattern it holds a list of shared targets and a
 * DefaultPatternBehaviour, the object that turns taps and strokes into hits on them. A per-frame
 * check yields a result once there is one, and a result is what the finishing step and the
 * finishers take. The trigger is a separate component with its own references to the rail and
 * difficulty controllers.
 */
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "encounters/zones/offensive/AbstractBattleAction.h"
#include "encounters/zones/offensive/EnemyWithShapes.h"
#include "encounters/zones/offensive/Finishers.h"
#include "encounters/zones/offensive/PatternBehaviour.h"
#include "encounters/zones/offensive/ShootingTargets.h"
#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/input/IAsyncInputReceiver.h"
#include "foundation/stagecore/pooling/IPoolUser.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Ref.h"
#include "spline/curves/CustomFollowerInterfaces.h"

namespace Zephon::Logic::Behaviours::ShipComponents {
// Forward declarations are enough here, because ShootingComponent appears only as a returned
// pointer and inside a Ref, and MainFollower only as a pointer parameter. Code that calls into
// either class has to include its real header.
class ShootingComponent;
}
namespace Zephon::RailRuntime {
class MainFollower;
}

namespace Zephon::Logic::ActionZones::OffensiveAction {

// One pattern of an offensive zone: its enemies, how they appear and what follows its success.
class TargetPattern : public Platform::Behaviour {
public:
    bool UseChildren() const { return _useChildren; }
    bool WarpEnemies() const { return _warpEnemies; }
    bool DestroyEnemies() const { return _destroyEnemies; }
    bool IsWarpOnly() const { return _isWarpOnly; }
    float WaitAfterPattern() const { return _waitAfterPattern; }
    const std::vector<Platform::Ref<Platform::SceneObject>>& DestroyAfterPattern() const { return _destroyAfterPattern; }
    // Gives the stored list itself, unfiltered, so edits change the pattern and entries without an
    // enemy are still in it. EnemiesToDestroy() returns a new vector instead, and changing that
    // one leaves the pattern as it was.
    std::vector<EnemyWithShapes>& EnemiesToDestroyList() { return _enemiesToDestroy; }
    std::vector<Platform::Ref<Platform::SceneObject>>& DestroyAfterPatternList() { return _destroyAfterPattern; }

    // With children: one entry per direct child, inactive ones included, with the list's shapes
    // by index. Without: the list's entries whose enemy is set.
    std::vector<EnemyWithShapes> EnemiesToDestroy() const;
    // A LoadedEnemy holder stands for its first child.
    std::vector<EnemyWithShapes> GetRealEnemies() const;
    void Fields(Platform::FieldVisitor& v) override;

    // Each setter writes one flag and checks nothing against the others. Calling
    // SetIsWarpOnly(true) on a new pattern, for example, leaves _warpEnemies false and
    // _destroyEnemies true until they are set as well.
    void SetUseChildren(bool value) { _useChildren = value; }
    void SetWarpEnemies(bool value) { _warpEnemies = value; }
    void SetDestroyEnemies(bool value) { _destroyEnemies = value; }
    void SetIsWarpOnly(bool value) { _isWarpOnly = value; }
    void SetWaitAfterPattern(float value) { _waitAfterPattern = value; }

private:
    // Decides what _enemiesToDestroy means. When true, the enemies come from the child objects and
    // the list only lends its shapes by position, so the second child takes the shapes of the
    // second entry and reordering children pairs them differently. When false, the list names the
    // enemies itself.
    bool _useChildren = true;
    std::vector<EnemyWithShapes> _enemiesToDestroy;
    bool _warpEnemies = false;
    bool _destroyEnemies = true;
    bool _isWarpOnly = false;
    std::vector<Platform::Ref<Platform::SceneObject>> _destroyAfterPattern;
    float _waitAfterPattern = 0.0f;
};

// The encounter in which the rail almost stops and the player shoots the enemies in front of
// the ship, one pattern at a time.
class OffensiveActionZone : public ::Zephon::Logic::ActionZones::BattleActions::AbstractBattleAction,
                            public ::Thornquill::StageCore::IResetableBehaviour,
                            public ::Thornquill::StageCore::ObjectPooling::IPoolUser,
                            public ::Zephon::Logic::Controllers::IZephonBehavior,
                            public ::Thornquill::StageCore::Input::IAsyncInputReceiver {
public:
    using Platform::Component::GetComponent;
    using ShapeKind = ::Thornquill::StageCore::Input::Shapes::ShapeKind;
    using TargetPtr = Patterns::TargetPtr;
    using TaskPtr = Patterns::TaskPtr;
    using SpecificPoolUserInfo = ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
    using Finisher = Finishers::OffensiveActionZoneFinisher;

    static constexpr float TimeToStopRailInSeconds = 0.2f;
    static constexpr float c_timeBetweenPatterns = 0.3f;
    static constexpr float c_patternDistance = 18.0f;
    static constexpr float c_finisherDelay = 0.2f;
    static constexpr float c_finisherSpriteDelay = 0.2f;
    static constexpr float c_waitTimeWhenOnlyDangerousLeft = 0.5f;

    void PrepareActionForTime(float startTimeOnRail) override;
    // The encounter spans many frames, so its end is reported through the callback and not by this
    // call returning.
    void StartAction(std::function<void()> actionFinishedAction) override;
    void OnReset() override;
    std::vector<SpecificPoolUserInfo> GetPoolInfos() override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;
    // The point has to be a viewport position by the time it reaches DefaultPatternBehaviour,
    // which measures it against the viewport positions of the targets.
    void OnAsyncTouch(Platform::Vector2 touchPoint) override;
    void OnAsyncShape(const std::vector<ShapeKind>& possibleShapes,
                      const std::vector<Platform::Vector2>& touchSamples) override;
    void Fields(Platform::FieldVisitor& v) override;

    void UpdatePositions(::Zephon::RailRuntime::MainFollower* mainFollower, float startTimeOnRail);
    // One-way switch: there is no public call that turns the flag off again.
    void EnableTutorial() { _enableTutorial = true; }

    Finisher* SuccessFinisher() const { return _successFinisher.Get(); }
    Finisher* FailFinisher() const { return _failFinisher.Get(); }
    Finisher* FailDangerousFinisher() const { return _failDangerousFinisher.Get(); }
    bool IsStarted() const { return _isStarted; }
    int CurrentPatternIndex() const { return _currentPatternIndex; }
    const std::vector<Platform::Ref<TargetPattern>>& Patterns() const { return _patterns; }
    // The pattern behaviour keeps its own vector of the same shared targets. Adding or removing an
    // entry in the zone's list therefore does not reach it until SetTargets is called.
    const std::vector<TargetPtr>& CurrentTargets() const { return _currentTargets; }
    // Null while the zone holds no behaviour. The zone stays the owner through its unique_ptr, so
    // the pointer must not be kept past the moment that one is reset or replaced.
    Patterns::DefaultPatternBehaviour* PatternBehaviour() const { return _defaultPatternBehaviour.get(); }
    float ElapsedSinceAllDangerousShot() const { return _elapsedSinceAllDangerousShot; }

private:
    void GatherPatterns();
    void FillFinishers();
    ::Zephon::Logic::Behaviours::ShipComponents::ShootingComponent* FindShootingComponent() const;
    void ResetPatternState();
    void ScheduleTargeting(float after);
    TargetPattern* CurrentPattern() const;
    void TargetingStep();
    void BuildTargets(TargetPattern* pattern);
    // An empty optional means there is no result yet; a value has the type that FinishStep takes.
    std::optional<ShootingTargetPatternResult> PerFrameCheck();
    void FinishStep(ShootingTargetPatternResult result);
    void NextPatternStep();
    void RunFinisher(Finisher* finisher, const ShootingTargetPatternResult& result);
    // Only appends. A task that has finished stays in the list until the list itself is cleared,
    // so an entry here does not mean that the task is still running.
    void Keep(TaskPtr task) { _allTasks.push_back(std::move(task)); }

    Platform::Ref<Finisher> _successFinisher;
    Platform::Ref<Finisher> _failFinisher;
    Platform::Ref<Finisher> _failDangerousFinisher;

    std::vector<Platform::Ref<TargetPattern>> _patterns;
    // Zero-based index into _patterns. 0 is also the value before anything has run, so the index
    // alone does not tell whether the first pattern is active.
    int _currentPatternIndex = 0;
    std::vector<TargetPtr> _currentTargets;
    std::unique_ptr<Patterns::DefaultPatternBehaviour> _defaultPatternBehaviour;
    std::vector<TaskPtr> _allTasks;
    TaskPtr _checkTask;
    std::function<void()> _zoneFinishedAction;
    Platform::Ref<::Zephon::Logic::Behaviours::ShipComponents::ShootingComponent> _shootingComponent;
    float _elapsedSinceAllDangerousShot = 0.0f;
    bool _enableTutorial = false;
    bool _isStarted = false;

    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    Platform::Ref<::Zephon::Audio::AudioController> _audioController;
    Platform::Ref<::Zephon::Logic::Controllers::LogicController> _logicController;
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> _railController;
    std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> _difficultyController;
    std::shared_ptr<::Zephon::Logic::Controllers::ReloadController> _reloadController;
};

// On the zone's object beside its rail follower: slows the rail and starts the zone when the
// rail reaches it, and brings the rail back when the zone is done.
class OffensiveActionZoneTrigger : public Platform::Behaviour,
                                   public ::Zephon::Logic::Controllers::IZephonBehavior,
                                   public ::Thornquill::CurveRuntime::ICustomFollowerEvent {
public:
    // Taken as a plain factor, 0.05 leaves one twentieth of the normal speed: 20 seconds of
    // encounter move the rail as far as 1 second usually does. It is above zero, so the rail
    // creeps on and does not freeze.
    static constexpr float c_offensiveTimeScale = 0.05f;
    static constexpr float c_railRestoreTime = 0.5f;

    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;
    void OnInit() override;
    void OnEvent() override;
    void Fields(Platform::FieldVisitor& v) override;
    bool AutoPositionEnemies() const { return _autoPositionEnemies; }
    void EnableTutorial() { _enableTutorial = true; }
    float TargetTimeScale() const;

private:
    bool _autoPositionEnemies = true;
    bool _enableTutorial = false;
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> _railController;
    std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> _difficultyController;
};

}  // namespace Zephon::Logic::ActionZones::OffensiveAction
