#pragma once

namespace Platform {

// Frame timing of the running engine. Inside FixedUpdate, DeltaTime is the fixed step.
class Time {
public:
    static float DeltaTime();            // scaled, after the MaximumDeltaTime cap
    static float UnscaledDeltaTime();
    static float TimeSinceStart();       // scaled ("time")
    static float UnscaledTime();
    static float RealtimeSinceStartup();
    static float TimeSinceLevelLoad();
    static int FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);  // negative or non-finite values are refused
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float cap);
    static bool InFixedTimeStep();

    // The engine advances the clock through TimeInternal.h.
};

}  // namespace Platform
