/*
 * Sets the engine's global time scale and freezes play by also stopping animators, ship movement
 * and the scheduler. Pause and Resume write the scale directly, while ordinary changes go through
 * a setter that does nothing during a pause. Slow motion is built from scheduler tasks that read
 * the shared pause flag, so they too leave the scale alone while paused.
 */
#include "level/controllers/TimeController.h"

#include "foundation/stagecore/timers/Scheduler.h"
#include "level/ship/PlayerBehaviour.h"
#include "level/rail/MainFollower.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Animator.h"
#include "platform/runtime/Time.h"

namespace Zephon::Logic::Controllers {

using ::Thornquill::StageCore::Timers::Scheduler;
using Platform::Time;

namespace {
void SetMovementEnabled(bool enabled) {
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    if (follower && follower->Player()) follower->Player()->GetPlayerData().IsMovementEnabled = enabled;
}
}  // namespace

TimeController::TimeController() { Time::SetTimeScale(1.0f); }

float TimeController::TimeScale() const { return Time::TimeScale(); }

void TimeController::SetTimeScale(float value) {
    if (!_isPaused) Time::SetTimeScale(value);
}

void TimeController::ResetTimeScale() { SetTimeScale(1.0f); }

void TimeController::EnableAnimators(bool enabled) {
    for (auto* animator : Platform::FindAllOfType<Platform::Animator>(false)) animator->SetEnabled(enabled);
}

void TimeController::Pause() {
    EnableAnimators(false);
    SetMovementEnabled(false);
    Scheduler::Instance().Pause();
    // Read before the scale drops to 0, because Resume puts this value back: a pause at 0.3 in
    // slow motion resumes at 0.3.
    _timeScaleWhenPaused = Time::TimeScale();
    if (!_isPaused) Time::SetTimeScale(0.0f);
    _isPaused = true;
}

void TimeController::Resume() {
    _isPaused = false;
    Time::SetTimeScale(_timeScaleWhenPaused);
    EnableAnimators(true);
    SetMovementEnabled(true);
    Scheduler::Instance().Resume();
}

void TimeController::SlowMotion(float timeScale, float initDuration, float duration, float exitDuration) {
    if (_slowMotionTask) _slowMotionTask->Stop();
    if (_endSlowMotionTask) _endSlowMotionTask->Stop();
    ResetTimeScale();
    std::shared_ptr<bool> paused = _isPausedFlag;
    _slowMotionTask = Scheduler::Instance().StartContinous(
        initDuration,
        [paused, timeScale](float t) {
            // Linear in t, from 1 at t = 0 to timeScale at t = 1: with timeScale 0.2, t = 0.5
            // gives 1 - 0.8 * 0.5 = 0.6.
            if (!*paused) Time::SetTimeScale(1.0f - (1.0f - timeScale) * t);
        },
        false);
    // The delay counts from the start of the ramp down, so an initDuration of 0.5 and a duration
    // of 2 begin the way back at 2.5.
    _endSlowMotionTask = Scheduler::Instance().StartAfter(
        initDuration + duration,
        [paused, timeScale, exitDuration] {
            Scheduler::Instance().StartContinous(
                exitDuration,
                [paused, timeScale](float t) {
                    // Runs the ramp in reverse: with timeScale 0.2, t = 0.5 gives 0.2 + 0.8 * 0.5
                    // = 0.6, and t = 1 is back at 1.
                    if (!*paused) Time::SetTimeScale(timeScale + (1.0f - timeScale) * t);
                },
                false);
        },
        false);
}

}  // namespace Zephon::Logic::Controllers
