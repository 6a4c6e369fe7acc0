/*
 * Maps global time to a local time 0..1 and hands it to UpdateFollower. Edits to start, end or
 * cycle mode run through PropertyChangedStep, which settles the stored end, notifies and then
 * places the follower. Playback goes through Recalculate, which skips unchanged times.
 */
#include "spline/curves/BasicFollower.h"

#include "foundation/stagecore/math/MathfExtensions.h"
#include "platform/scene/FieldVisitor.h"
#include "spline/curves/FollowerController.h"

namespace Thornquill::CurveRuntime {

using ::Thornquill::StageCore::MathfExtensions;

void BasicFollower::SetStartOffset(float value) {
    if (MathfExtensions::IsEqual(value, _startOffset)) return;
    _startOffset = value;
    if (FollowerController()) ApplyCurrentTime();
}

void BasicFollower::SetStartTime(float value) {
    if (MathfExtensions::IsEqual(value, _startTime)) return;
    if (value < 0.0f) value = 0.0f;
    _startTime = value;
    // Written directly rather than through SetEndTime, so that one edit causes one
    // PropertyChangedStep.
    if (value > _endTime) _endTime = value;
    PropertyChangedStep();
}

float BasicFollower::EndTime() const {
    if (_cycleMode == CycleMode::Max) {
        const Controller* controller = FollowerController();
        return controller ? controller->GlobalEndTime() : 0.0f;
    }
    return _endTime;
}

void BasicFollower::SetEndTime(float value) {
    // Also ends recursion: OnPropertyChanged may derive the same end and call this setter again.
    if (MathfExtensions::IsEqual(value, _endTime)) return;
    // With Max this value does not last, as PropertyChangedStep replaces it with the controller's
    // end.
    _endTime = value < _startTime ? _startTime : value;
    PropertyChangedStep();
}

void BasicFollower::SetCycleMode(::Thornquill::CurveRuntime::CycleMode value) {
    if (value == _cycleMode) return;
    _cycleMode = value;
    PropertyChangedStep();
}

void BasicFollower::Load(Controller* followerController) {
    // Set first so that OnInit can already reach the controller.
    SetFollowerController(followerController);
    OnInit();
}

void BasicFollower::Recalculate(float globalTime, bool force) {
    const float local = CalculateLocalTime(globalTime);
    // Before the start and after the end the local time stays 0 or 1, so repeated calls do no
    // work.
    if (!force && local == _localTime) return;
    _localTime = local;
    UpdateFollower(local);
}

float BasicFollower::CalculateLocalTime(float globalTime) const {
    if (globalTime <= _startTime) return 0.0f;
    if (globalTime >= _endTime) return 1.0f;
    const float span = EndTime() - _startTime;
    if (MathfExtensions::IsZero(span)) return 0.0f;
    // From 2 to 6, a global time of 3 gives 0.25.
    return (globalTime - _startTime) / span;
}

void BasicFollower::GlobalEndTimeChanged() {
    if (_cycleMode != CycleMode::Max) return;
    const Controller* controller = FollowerController();
    _endTime = controller ? controller->GlobalEndTime() : 0.0f;
}

void BasicFollower::OnPropertyChanged() {
    if (Controller* controller = FollowerController()) controller->UpdateGlobalEndTime();
}

void BasicFollower::PropertyChangedStep() {
    // Comes first because the later steps read the stored end.
    GlobalEndTimeChanged();
    OnPropertyChanged();
    if (FollowerController()) ApplyCurrentTime();
}

void BasicFollower::ApplyCurrentTime() {
    // The caller must have tested for a controller.
    _localTime = CalculateLocalTime(FollowerController()->GlobalTime());
    UpdateFollower(_localTime);
}

void BasicFollower::Fields(Platform::FieldVisitor& v) {
    v("_startOffset", _startOffset);
    v("_startTime", _startTime);
    v("_endTime", _endTime);
    v("_cycleMode", _cycleMode);
}

}  // namespace Thornquill::CurveRuntime
