#pragma once
#include <chrono>

namespace Platform {

// Where frame time comes from: a fixed step (tests, headless runs) or the wall clock.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the previous frame: game time and real time.
    virtual void NextFrame(float& unscaledDelta, float& realDelta) = 0;
};

class FixedStepClock : public Clock {
public:
    explicit FixedStepClock(float step = 1.0f / 60.0f) : _step(step), _realStep(step) {}
    void SetStep(float step) { _step = step; }
    float Step() const { return _step; }
    // Real time may run at another pace than game frames (tests of real-time waits).
    void SetRealStep(float step) { _realStep = step; }
    void NextFrame(float& unscaledDelta, float& realDelta) override {
        unscaledDelta = _step;
        realDelta = _realStep;
    }

private:
    float _step, _realStep;
};

class WallClock : public Clock {
public:
    WallClock() : _last(std::chrono::steady_clock::now()) {}
    void NextFrame(float& unscaledDelta, float& realDelta) override {
        auto now = std::chrono::steady_clock::now();
        float d = std::chrono::duration<float>(now - _last).count();
        _last = now;
        unscaledDelta = realDelta = d;
    }

private:
    std::chrono::steady_clock::time_point _last;
};

}  // namespace Platform
