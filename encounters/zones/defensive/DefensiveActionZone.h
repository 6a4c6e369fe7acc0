#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "encounters/zones/defensive/ShootingPatterns.h"
#include "encounters/zones/offensive/AbstractBattleAction.h"
#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/pooling/IPoolUser.h"
#include "foundation/stagecore/pooling/ReservedObject.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "level/grid/GridCalculator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "spline/curves/CustomFollowerInterfaces.h"

namespace Platform {
class BoxCollider;
class SceneObject;
}  // namespace Platform
namespace Thornquill::StageCore::Timers {
class SchedulerTask;
}
namespace Zephon::Graphics {
class GraphicsObject;
}  // namespace Zephon::Graphics
namespace Zephon::RailRuntime {
class MainFollower;
}
namespace Zephon::Logic::Behaviours {
class PlayerBehaviour;
}

namespace Zephon::Logic::ActionZones::DefensiveAction {

// An encounter whose clock weapons may hold, e.g. while their own tutorial hint shows.
class ITutorializableActionZone {
public:
    virtual ~ITutorializableActionZone() = default;
    virtual void StopForTutorial() = 0;
    virtual void ContinueForTutorial() = 0;
};

// A weapon that wants to hold the zone that fires it.
class ITutorializableActionZoneWeapon {
public:
    virtual ~ITutorializableActionZoneWeapon() = default;
    virtual void Init(ITutorializableActionZone* tutorializableActionZone) = 0;
};

// The dodging encounter: volleys compiled at preparation, fired on the zone's own clock at the
// cells of the ship's grid; a shot hits through an invisible collider the ship flies into.
class DefensiveActionZone : public ::Zephon::Logic::ActionZones::BattleActions::AbstractBattleAction,
                            public ::Thornquill::StageCore::IResetableBehaviour,
                            public ::Thornquill::StageCore::ObjectPooling::IPoolUser,
                            public ::Zephon::Logic::Controllers::IZephonBehavior,
                            public ITutorializableActionZone {
public:
    using SpecificPoolUserInfo = ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
    using Platform::Component::GetComponent;

    static constexpr float c_indicationTimeInSeconds = 1.0f;
    static constexpr float c_slowMotionTimeScale = 0.3f;
    static constexpr float c_slowMotionOffsetBegin = 0.5f;
    static constexpr float c_slowMotionOffsetEnd = 0.1f;
    static constexpr float c_distanceFromStart = 80.0f;
    static constexpr float c_tutorialDelay = 2.0f;
    static constexpr const char* c_patternBorderTemplate = "PatternBorder";
    static constexpr float c_fireTimeAfterEndInSeconds = 0.4f;
    static constexpr float c_movingPlayerSpeed = 15.0f;
    static constexpr float c_endAfterLastShotInSeconds = 0.1f;

    void Fields(Platform::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void PrepareActionForTime(float startTimeOnRail) override;
    void StartAction(std::function<void()> actionFinishedAction) override;
    void PositionTo(::Zephon::RailRuntime::MainFollower* mainFollower, float startTimeOnRail);
    void EnableTutorial() { _enableTutorial = true; }
    void StopForTutorial() override { _stoppedByWeapon = true; }
    void ContinueForTutorial() override { _stoppedByWeapon = false; }
    void OnReset() override;
    std::vector<SpecificPoolUserInfo> GetPoolInfos() override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* container) override;

    const std::vector<ShootingPattern>& ShootingPatterns() const { return _shootingPatterns; }
    float GapOffsetInSeconds() const { return _gapOffsetInSeconds; }
    bool IsPlayerMoving() const { return _isPlayerMoving; }
    bool WarpEnemies() const { return _warpEnemies; }
    float StartOffsetInSeconds() const { return _startOffsetInSeconds; }
    float RealDuration() const;
    float SlowMotionBegin() const { return _slowMotionBegin; }
    float SlowMotionEnd() const { return _slowMotionEnd; }
    float ElapsedTime() const { return _elapsedTime; }
    bool IsActive() const { return _isActive; }
    bool IsStoppedForTutorial() const { return _stoppedForTutorial || _stoppedByWeapon; }
    bool IsCompiled() const { return _compiled; }
    // The dodge hint on screen; empty while none is shown.
    const ::Zephon::Graphics::GraphicsObject* SwipeTutorial() const { return _swipeTutorial.get(); }
    const CompiledShots& CompiledShootingPatterns() const { return _compiledShootingPatterns; }
    // The shot's flight progress at the zone's present time.
    float FireFraction(const CompiledShootingPattern& shot) const;

    // Editor-set; public so that zones put together in code can be set up.
    std::vector<ShootingPattern> _shootingPatterns;
    float _gapOffsetInSeconds = 0.5f;
    bool _isPlayerMoving = true;
    bool _warpEnemies = true;

private:
    void CompileShootingPatterns(float startTimeOnRail);
    void CreateColliders();
    std::vector<Platform::SceneObject*> Enemies() const;
    void SetRailForZone();
    void ExecutePattern(CompiledShootingPattern& shot, float zoneTime, float zoneSeconds);
    void DrawBorder(const CompiledShootingPattern& shot);
    void LightThreatenedCells(Platform::SceneObject& border, const CompiledShootingPattern& shot);
    void DrawTutorial(const CompiledShootingPattern& shot);
    void RemoveSwipeTutorial();
    void ReleaseBorder();
    void EndAllPatterns();
    void Finish();
    void CatchSkippedHits();

    float _startOffsetInSeconds = 0.0f;
    std::optional<ZoneBoundWeaponTrailTimingCalculator> _zoneBoundWeaponTrailTimingCalculator;
    CompiledShots _compiledShootingPatterns;
    // The flight progress each shot had at the previous frame, to catch an arming window that a
    // long frame stepped over.
    std::vector<float> _previousFireFractions;
    float _slowMotionBegin = 0.0f;
    float _slowMotionEnd = 0.0f;
    float _elapsedTime = 0.0f;
    std::function<void()> _actionFinishedAction;
    bool _isActive = false;
    bool _compiled = false;
    // The zone's own dodge hint and a weapon's hold are separate, so neither lifts the other.
    bool _stoppedForTutorial = false;
    bool _stoppedByWeapon = false;
    bool _enableTutorial = false;
    Platform::Ref<::Zephon::Logic::Controllers::LogicController> _logicController;
    std::shared_ptr<::Zephon::Logic::Controllers::TimeController> _timeController;
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> _railController;
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    Platform::Ref<::Thornquill::StageCore::ObjectPooling::ObjectPool> _objectPool;
    std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> _difficultyController;
    std::optional<::Zephon::Logic::Grid::GridCalculator> _gridCalculator;
    std::shared_ptr<::Zephon::Graphics::GraphicsObject> _swipeTutorial;
    std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _startTutorialTask;
    std::vector<std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask>> _warpTasks;
    ::Thornquill::StageCore::ObjectPooling::ReservedObjectPtr _patternBorderReserved;
    // The shot whose threatened cells the held border lights.
    const CompiledShootingPattern* _borderShot = nullptr;
    // Where the ship's collider stood at the end of the previous frame.
    std::optional<Platform::Vector3> _lastShipCenter;
};

// Starts its zone when the rail reaches the follower it sits on.
class DefensiveActionZoneTrigger : public Platform::Behaviour, public ::Thornquill::CurveRuntime::ICustomFollowerEvent {
public:
    bool AutoPositionEnemies() const { return _autoPositionEnemies; }
    void Fields(Platform::FieldVisitor& v) override;
    void Start() override;
    void OnInit() override {}
    void OnEvent() override;

    bool _autoPositionEnemies = true;
};

}  // namespace Zephon::Logic::ActionZones::DefensiveAction
