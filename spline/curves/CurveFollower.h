#pragma once
#include <memory>
#include <optional>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "spline/curves/BasicFollower.h"
#include "spline/curves/FollowMode.h"
#include "spline/model/SplineBehaviour.h"

namespace Thornquill::CurveRuntime {

// Moves a scene object along a spline component as the timeline advances. With Once or Twice
// its end time follows from the spline's length and its speed, and it re-times itself whenever
// the spline is recompiled.
class CurveFollower : public BasicFollower {
public:
    using SplineBehaviour = ::Orvane::Core::Spline::SplineBehaviour;
    using SplinePoint = ::Orvane::Core::Spline::Data::SplinePoint;
    using Mode = ::Thornquill::CurveRuntime::FollowMode;

    CurveFollower();
    ~CurveFollower() override;

    Platform::Transform* OverrideTransform() const { return _overrideTransform.Get(); }
    void SetOverrideTransform(Platform::Transform* value) { _overrideTransform = value; }
    bool IsEditable() const { return _isEditable; }
    void SetIsEditable(bool value) { _isEditable = value; }
    bool HideBeforeStarted() const { return _hideBeforeStarted; }
    void SetHideBeforeStarted(bool value) { _hideBeforeStarted = value; }
    bool HideAfterFinished() const { return _hideAfterFinished; }
    void SetHideAfterFinished(bool value) { _hideAfterFinished = value; }

    SplineBehaviour* Curve() const { return _curve.Get(); }
    // A follower cannot be detached: a missing spline is ignored.
    void SetCurve(SplineBehaviour* value);
    float Speed() const { return _speed; }
    // Zero, negative and unchanged values are ignored.
    void SetSpeed(float value);
    Mode FollowMode() const { return _followMode; }
    void SetFollowMode(Mode value);
    bool Continous() const { return _continous; }
    // Ignored while going back and forth or with cycle mode Once.
    void SetContinous(bool value);
    // The position as a fraction 0..1 of the spline.
    float CurrentLocalOffset() const { return _currentLocalOffset; }

    float Cycles() const;
    float CycleDuration() const override;

    void UpdateFollower(float time) override;
    void OnPropertyChanged() override;
    void OnInit() override;
    void OnDestroy() override;

    // The fraction of the spline reached s seconds after the start.
    float CalculateOffset(float s) const;
    // Derives the end time from the spline and places the follower again.
    void AdjustValues(bool updateEndTime);
    // Renderer and collider of the own object and the direct children follow visibility.
    void Show(bool visible);

    void Fields(Platform::FieldVisitor& v) override;

private:
    float SplineLength() const;
    void Subscribe();

    Platform::Ref<Platform::Transform> _overrideTransform;
    bool _isEditable = true;
    bool _hideBeforeStarted = false;
    bool _hideAfterFinished = false;
    Platform::Ref<SplineBehaviour> _curve;
    float _speed = 20.0f;
    Mode _followMode = Mode::Forward;
    bool _continous = false;
    float _currentLocalOffset = 0.0f;
    std::optional<SplinePoint> _targetIp;
    float _targetIpOffset = 0.0f;
    bool _isVisible = true;

    // Our one subscription to the spline's Compiled; the spline may outlive a destroyed follower.
    Platform::ScopedSubscription _subscription;
};

}  // namespace Thornquill::CurveRuntime
