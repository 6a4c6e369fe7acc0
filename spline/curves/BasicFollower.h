#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "spline/curves/CycleMode.h"

namespace Platform {
class FieldVisitor;
}

namespace Thornquill::CurveRuntime {

class FollowerController;

// Something placed on the level timeline between a start and an end time. Turns the global time
// into a local time 0..1 over its span and keeps its timing consistent when it is edited.
class BasicFollower : public Platform::Behaviour {
public:
    using Controller = ::Thornquill::CurveRuntime::FollowerController;

    // The controller that collected or loaded the follower; none before.
    Controller* FollowerController() const { return _followerController.Get(); }
    // Set by the controller as it collects its followers.
    void SetFollowerController(Controller* controller) { _followerController = controller; }

    float StartOffset() const { return _startOffset; }
    void SetStartOffset(float value);
    float StartTime() const { return _startTime; }
    // Never negative; pushes the end time along when it passes it.
    void SetStartTime(float value);
    // With Max, the controller's end of the timeline (0 without a controller).
    float EndTime() const;
    // Never before the start time.
    void SetEndTime(float value);
    ::Thornquill::CurveRuntime::CycleMode CycleMode() const { return _cycleMode; }
    void SetCycleMode(::Thornquill::CurveRuntime::CycleMode value);
    float LocalTime() const { return _localTime; }
    float Duration() const { return EndTime() - _startTime; }

    void Load(Controller* followerController);
    // Applies the local time of globalTime when it differs from the last one, or when forced.
    void Recalculate(float globalTime, bool force);
    float CalculateLocalTime(float globalTime) const;
    // A Max follower takes the timeline's end as its stored end time.
    void GlobalEndTimeChanged();

    // Applies a local time 0..1.
    virtual void UpdateFollower(float time) = 0;
    // After a timing value changed: the timeline's end is recomputed.
    virtual void OnPropertyChanged();
    // One pass of the follower.
    virtual float CycleDuration() const = 0;
    // When a controller collects the follower.
    virtual void OnInit() = 0;

    void Fields(Platform::FieldVisitor& v) override;

protected:
    BasicFollower() = default;
    explicit BasicFollower(::Thornquill::CurveRuntime::CycleMode cycleMode) : _cycleMode(cycleMode) {}

    // End-time adjustment, OnPropertyChanged, then the follower is placed at the current time.
    void PropertyChangedStep();
    // Recomputes the local time from the controller's time and applies it, changed or not.
    void ApplyCurrentTime();
    void SetEndTimeField(float value) { _endTime = value; }

private:
    Platform::Ref<Controller> _followerController;
    float _startOffset = 0.0f;
    float _startTime = 0.0f;
    float _endTime = 0.0f;
    ::Thornquill::CurveRuntime::CycleMode _cycleMode = ::Thornquill::CurveRuntime::CycleMode::Once;
    float _localTime = 0.0f;
};

}  // namespace Thornquill::CurveRuntime
