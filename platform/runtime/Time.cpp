/*
 * Keeps the engine's clock in one function-local state that TimeInternal advances and Time reads.
 * BeginFrame moves the frame clocks; BeginFixedStep and EndFixedStep must come in pairs, because
 * between them DeltaTime, UnscaledDeltaTime and TimeSinceStart answer from the fixed clock
 * instead.
 */
#include "platform/runtime/Time.h"

#include <algorithm>
#include <cmath>

#include "platform/math/ProcessState.h"
#include "platform/runtime/TimeInternal.h"

namespace Platform {

namespace {
struct TimeState {
    float delta = 0, unscaledDelta = 0, time = 0, unscaledTime = 0, realtime = 0;
    float levelLoadTime = 0;
    int frame = 0;
    float timeScale = 1, fixedDelta = 0.02f, maxDelta = 1.0f / 3.0f;
    bool inFixed = false;
    float fixedTime = 0;
};
TimeState& S() {
    static TimeState s;
    return s;
}
}  // namespace

float Time::DeltaTime() { return S().inFixed ? S().fixedDelta : S().delta; }
float Time::UnscaledDeltaTime() { return S().inFixed ? S().fixedDelta : S().unscaledDelta; }
float Time::TimeSinceStart() { return S().inFixed ? S().fixedTime : S().time; }
float Time::UnscaledTime() { return S().unscaledTime; }
float Time::RealtimeSinceStartup() { return S().realtime; }
// Stays on the frame clock even inside a fixed step, since that is the clock MarkLevelLoaded
// stamps.
float Time::TimeSinceLevelLoad() { return S().time - S().levelLoadTime; }
int Time::FrameCount() { return S().frame; }
float Time::TimeScale() { return S().timeScale; }
void Time::SetTimeScale(float scale) {
    // NaN < 0 is false, so without the isfinite test a NaN would pass and spoil the accumulated
    // time for good.
    if (!std::isfinite(scale) || scale < 0.0f) return;
    S().timeScale = scale;
}
float Time::FixedDeltaTime() { return S().fixedDelta; }
void Time::SetFixedDeltaTime(float step) {
    if (std::isfinite(step) && step > 0.0f) S().fixedDelta = step;
}
float Time::MaximumDeltaTime() { return S().maxDelta; }
void Time::SetMaximumDeltaTime(float cap) {
    if (std::isfinite(cap) && cap > 0.0f) S().maxDelta = cap;
}
bool Time::InFixedTimeStep() { return S().inFixed; }

void TimeInternal::Reset() { S() = TimeState{}; }
VELKORIA_PROCESS_STATE("Platform.Time", &TimeInternal::Reset);

void TimeInternal::BeginFrame(float unscaledDelta, float realDelta) {
    auto& s = S();
    s.frame += 1;
    s.unscaledDelta = std::max(0.0f, unscaledDelta);
    // The cap comes before the scale: 0.5 s with a cap of 1/3 and scale 2 gives about 0.667, while
    // unscaledTime still gains the full 0.5.
    s.delta = std::min(s.unscaledDelta, s.maxDelta) * s.timeScale;
    s.time += s.delta;
    s.unscaledTime += s.unscaledDelta;
    s.realtime += std::max(0.0f, realDelta);
}

void TimeInternal::BeginFixedStep() {
    S().inFixed = true;
    // Advanced before the step's code runs, so the first step of 0.02 already sees time 0.02.
    S().fixedTime += S().fixedDelta;
}
void TimeInternal::EndFixedStep() { S().inFixed = false; }
void TimeInternal::MarkLevelLoaded() { S().levelLoadTime = S().time; }

}  // namespace Platform
