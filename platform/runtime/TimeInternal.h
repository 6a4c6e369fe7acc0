#pragma once
// The engine's side of Time: the frame loop and scene loads advance the clock. For the platform and
// tests only; game code reads Time.
namespace Platform::TimeInternal {

void Reset();
void BeginFrame(float unscaledDelta, float realDelta);
void BeginFixedStep();
void EndFixedStep();
void MarkLevelLoaded();

}  // namespace Platform::TimeInternal
