/*
 * Places an object on a spline by turning local time into seconds since the start, seconds into
 * distance through the speed, and distance into a fraction of the spline. Changes to the curve,
 * its compiled data, the speed or the timing lead to AdjustValues, which derives a new end for
 * Once and Twice and places the follower again. Without a curve nothing is derived or placed, and
 * without a controller there is no current time to place it at.
 */
#include "spline/curves/CurveFollower.h"

#include <algorithm>
#include <cmath>

#include "foundation/stagecore/math/MathfExtensions.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Application.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "spline/curves/FollowerController.h"

VELKORIA_COMPONENT(Thornquill::CurveRuntime::CurveFollower);

namespace Thornquill::CurveRuntime {

using ::Thornquill::StageCore::MathfExtensions;

CurveFollower::CurveFollower() : BasicFollower(::Thornquill::CurveRuntime::CycleMode::Once) {}

CurveFollower::~CurveFollower() = default;

void CurveFollower::OnDestroy() { _subscription.Reset(); }

void CurveFollower::Subscribe() {
    // Dropped before the curve is looked at, so the previous spline stops calling back and
    // repeated loads leave one subscription.
    _subscription.Reset();
    SplineBehaviour* curve = Curve();
    if (!curve) return;
    _subscription = curve->Spline()->Compiled.AddScoped([this](const auto&, auto&) {
        if (IsAlive()) AdjustValues(true);
    });
}

// Callers must have checked Curve(), which is dereferenced here.
float CurveFollower::SplineLength() const { return Curve()->Spline()->GetTotalLength(); }

void CurveFollower::SetCurve(SplineBehaviour* value) {
    if (!value || value == Curve()) return;
    // Stored before Subscribe, which reads the new spline through Curve().
    _curve = value;
    Subscribe();
    AdjustValues(true);
}

void CurveFollower::SetSpeed(float value) {
    if (MathfExtensions::IsEqual(value, _speed) || value < 0.0f || MathfExtensions::IsZero(value)) return;
    _speed = value;
    AdjustValues(true);
}

void CurveFollower::SetFollowMode(Mode value) {
    if (value == _followMode) return;
    _followMode = value;
    if (FollowerController()) ApplyCurrentTime();
}

void CurveFollower::SetContinous(bool value) {
    if (_followMode == Mode::PingPong || _followMode == Mode::PongPing ||
        CycleMode() == ::Thornquill::CurveRuntime::CycleMode::Once)
        return;
    _continous = value;
    if (FollowerController()) ApplyCurrentTime();
}

float CurveFollower::Cycles() const {
    if (!Curve()) return 0.0f;
    const float length = SplineLength();
    // An empty spline would give an endless number of passes.
    if (!(length > 0.0f)) return 0.0f;
    // Ten seconds at speed 20 on a length of 100 are 2 passes, so CycleDuration gives 5 seconds.
    // With _continous the count stops at 1, because the object runs on past the end instead of
    // repeating.
    const float c = (EndTime() - StartTime()) * _speed / length;
    return c > 1.0f && _continous ? 1.0f : c;
}

float CurveFollower::CycleDuration() const {
    const float cycles = Cycles();
    return cycles == 0.0f ? 0.0f : (EndTime() - StartTime()) / cycles;
}

void CurveFollower::OnInit() {
    if (Curve()) Subscribe();
    if (_hideBeforeStarted) Show(false);
}

void CurveFollower::OnPropertyChanged() { AdjustValues(true); }

void CurveFollower::AdjustValues(bool updateEndTime) {
    if (!Curve()) return;
    const auto mode = CycleMode();
    if (mode == ::Thornquill::CurveRuntime::CycleMode::Once || mode == ::Thornquill::CurveRuntime::CycleMode::Twice) {
        const float passes = mode == ::Thornquill::CurveRuntime::CycleMode::Once ? 1.0f : 2.0f;
        // With start 2, length 100 and speed 20, Once ends at 7 and Twice at 12.
        const float end = StartTime() + passes * SplineLength() / _speed;
        // A stored speed that the setter refuses (0, negative, not a number, or so small that the
        // end is endless) derives no end: that end would never equal itself or would sit below
        // the start, and setting it re-times the follower, which would set it again without end.
        if (_speed > 0.0f && std::isfinite(end)) SetEndTime(end);
    }
    Controller* controller = FollowerController();
    if (!controller) return;
    // The flag covers the controller's timeline end; the follower's own end was already derived
    // above regardless.
    if (updateEndTime) controller->UpdateGlobalEndTime();
    ApplyCurrentTime();
}

float CurveFollower::CalculateOffset(float s) const {
    if (!Curve()) return 0.0f;  // no spline to measure the distance against
    // Distance counted in spline lengths: 7.5 seconds at speed 20 on a length of 100 give 1.5.
    const float d = _speed * s / SplineLength();
    // The small bias keeps a pass at its end point instead of jumping to the next pass's start.
    const float k = _continous ? 0.0f : std::trunc(d - 0.00001f);
    float off = MathfExtensions::Wrap01(std::clamp(d - k, 0.0f, 1.0f) + StartOffset());
    // The wrap leaves values just above 1, and evaluation past 1 reads past the last point.
    off = std::clamp(off, 0.0f, 1.0f);
    const bool odd = std::fmod(k, 2.0f) != 0.0f;
    if (_followMode == Mode::Backward || _followMode == Mode::PongPing) off = 1.0f - off;
    // Odd passes run the other way. At 1.25 lengths without a start offset, PingPong turns 0.25
    // into 0.75, while PongPing is flipped twice and stays at 0.25.
    if ((_followMode == Mode::PingPong || _followMode == Mode::PongPing) && odd) off = 1.0f - off;
    // A spline of zero length makes the quotient NaN or infinite, and std::clamp lets NaN through.
    return std::isnan(off) ? 0.0f : off;
}

void CurveFollower::UpdateFollower(float time) {
    SplineBehaviour* curve = Curve();
    if (!curve || curve->Spline()->Nodes().Count() == 0) return;
    Controller* controller = FollowerController();
    if (!controller) return;
    const float global = controller->GlobalTime();
    // The two tests do not fight: before the start just this one acts, after the end just the next
    // one, and in between both show the object. At the exact start or end time it is hidden.
    if (_hideBeforeStarted && global < EndTime()) Show(global > StartTime());
    if (_hideAfterFinished && global > StartTime()) Show(global < EndTime());

    // Back from the fraction to seconds; as the fraction stops at 1, s does not pass the span.
    const float s = (EndTime() - StartTime()) * time;
    _currentLocalOffset = CalculateOffset(s);
    const float length = SplineLength();
    const bool forward = _followMode == Mode::Forward;
    // The offset at which a pass ends. A start offset of 0.25 ends at 0.25 going forward and at
    // 0.75 going backward.
    const float endOffset = forward ? MathfExtensions::Wrap01(StartOffset() + 1.0f) : MathfExtensions::Wrap01(-StartOffset());
    const float travelled = s * _speed;

    Platform::Vector3 position;
    Platform::Quaternion rotation;
    if (_continous && travelled > length && MathfExtensions::IsEqual(_currentLocalOffset, endOffset)) {
        // Past the end: straight on along the end point's forward axis, keeping its rotation.
        if (!_targetIp || !MathfExtensions::IsEqual(_targetIpOffset, endOffset)) {
            _targetIp.emplace(curve->Calculate(_currentLocalOffset));
            _targetIpOffset = _currentLocalOffset;
        }
        // Travelling 120 on a length of 100 puts the object 20 units beyond the end, against the
        // forward axis when not in Forward mode.
        const float sign = forward ? 1.0f : -1.0f;
        position = _targetIp->Position() + _targetIp->Forward() * ((travelled - length) * sign);
        rotation = _targetIp->Rotation();
    } else {
        _targetIp.emplace(curve->Calculate(_currentLocalOffset));
        _targetIpOffset = _currentLocalOffset;
        position = _targetIp->Position();
        rotation = _targetIp->Rotation();
    }
    // The override is moved in place of the own transform, but Show still acts on the follower's
    // own object.
    Platform::Transform* target = OverrideTransform() ? OverrideTransform() : GetTransform();
    target->SetPositionAndRotation(position, rotation);
}

void CurveFollower::Show(bool visible) {
    // Outside play mode neither the objects nor the remembered state change.
    if (visible == _isVisible || !Platform::Application::IsPlaying()) return;
    _isVisible = visible;
    // The own object stays active; its renderer and collider are switched instead, while children
    // are deactivated whole.
    if (auto* renderer = GetComponent<Platform::Renderer>()) renderer->SetEnabled(visible);
    if (auto* collider = GetComponent<Platform::Collider>()) collider->SetEnabled(visible);
    // By index: activation hooks may add children.
    const auto& children = GetSceneObject()->Children();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]->IsAlive()) children[i]->SetActive(visible);
}

void CurveFollower::Fields(Platform::FieldVisitor& v) {
    BasicFollower::Fields(v);
    v("_overrideTransform", _overrideTransform);
    v("_isEditable", _isEditable);
    v("_hideBeforeStarted", _hideBeforeStarted);
    v("_hideAfterFinished", _hideAfterFinished);
    v("_curve", _curve);
    v("_speed", _speed);
    v("_followMode", _followMode);
    v("_continous", _continous);
}

}  // namespace Thornquill::CurveRuntime
