/*
 * Gives named access to three factors (speed, offensive time, beam rotation speed) for each of
 * three levels (beginner, normal, ultra hard). The constructor receives the persistent values
 * ready made, and the getters and setters pass straight through to them. No number is kept here,
 * so a change made by another holder of the same value object is seen on the next read.
 */
#pragma once
#include <memory>

#include "foundation/stagecore/persistence/IPersistentObject.h"

namespace Zephon::MenuLogic::RemoteSettings {

// The nine difficulty factors, each a persistent float; reads come from the preferences store
// (cached), writes go to it at once.
class DifficultySettings {
public:
    using Value = std::shared_ptr<Thornquill::StageCore::SaveSystem::IPersistentObject<float>>;

    // All nine parameters have the same type, so the compiler does not notice swapped arguments.
    // The order is beginner, normal, ultra hard, and within each level speed, offensive time, beam
    // rotation speed. Each pointer must be set, because the accessors use it without a check.
    DifficultySettings(Value beginnerSpeedFactor, Value beginnerOffensiveTimeFactor,
                       Value beginnerBeamRotationSpeedFactor, Value normalSpeedFactor,
                       Value normalOffensiveTimeFactor, Value normalBeamRotationSpeedFactor,
                       Value ultraHardSpeedFactor, Value ultraHardOffensiveTimeFactor,
                       Value ultraHardBeamRotationSpeedFactor)
        : _beginnerSpeedFactor(std::move(beginnerSpeedFactor)),
          _beginnerOffensiveTimeFactor(std::move(beginnerOffensiveTimeFactor)),
          _beginnerBeamRotationSpeedFactor(std::move(beginnerBeamRotationSpeedFactor)),
          _normalSpeedFactor(std::move(normalSpeedFactor)),
          _normalOffensiveTimeFactor(std::move(normalOffensiveTimeFactor)),
          _normalBeamRotationSpeedFactor(std::move(normalBeamRotationSpeedFactor)),
          _ultraHardSpeedFactor(std::move(ultraHardSpeedFactor)),
          _ultraHardOffensiveTimeFactor(std::move(ultraHardOffensiveTimeFactor)),
          _ultraHardBeamRotationSpeedFactor(std::move(ultraHardBeamRotationSpeedFactor)) {}

    // Asks the value object on each call, so callers that need one steady number over a longer
    // stretch should keep their own copy.
    float BeginnerSpeedFactor() const { return _beginnerSpeedFactor->Value(); }
    // Passes the number on as given, with no range check or clamp; limits are up to the caller.
    // The other setters do the same.
    void SetBeginnerSpeedFactor(float v) { _beginnerSpeedFactor->SetValue(v); }
    float BeginnerOffensiveTimeFactor() const { return _beginnerOffensiveTimeFactor->Value(); }
    void SetBeginnerOffensiveTimeFactor(float v) { _beginnerOffensiveTimeFactor->SetValue(v); }
    float BeginnerBeamRotationSpeedFactor() const { return _beginnerBeamRotationSpeedFactor->Value(); }
    void SetBeginnerBeamRotationSpeedFactor(float v) { _beginnerBeamRotationSpeedFactor->SetValue(v); }
    float NormalSpeedFactor() const { return _normalSpeedFactor->Value(); }
    void SetNormalSpeedFactor(float v) { _normalSpeedFactor->SetValue(v); }
    float NormalOffensiveTimeFactor() const { return _normalOffensiveTimeFactor->Value(); }
    void SetNormalOffensiveTimeFactor(float v) { _normalOffensiveTimeFactor->SetValue(v); }
    float NormalBeamRotationSpeedFactor() const { return _normalBeamRotationSpeedFactor->Value(); }
    void SetNormalBeamRotationSpeedFactor(float v) { _normalBeamRotationSpeedFactor->SetValue(v); }
    float UltraHardSpeedFactor() const { return _ultraHardSpeedFactor->Value(); }
    void SetUltraHardSpeedFactor(float v) { _ultraHardSpeedFactor->SetValue(v); }
    float UltraHardOffensiveTimeFactor() const { return _ultraHardOffensiveTimeFactor->Value(); }
    void SetUltraHardOffensiveTimeFactor(float v) { _ultraHardOffensiveTimeFactor->SetValue(v); }
    float UltraHardBeamRotationSpeedFactor() const { return _ultraHardBeamRotationSpeedFactor->Value(); }
    void SetUltraHardBeamRotationSpeedFactor(float v) { _ultraHardBeamRotationSpeedFactor->SetValue(v); }

private:
    // Shared ownership: the value objects live at least as long as this object, and whoever
    // created them may keep using them.
    Value _beginnerSpeedFactor;
    Value _beginnerOffensiveTimeFactor;
    Value _beginnerBeamRotationSpeedFactor;
    Value _normalSpeedFactor;
    Value _normalOffensiveTimeFactor;
    Value _normalBeamRotationSpeedFactor;
    Value _ultraHardSpeedFactor;
    Value _ultraHardOffensiveTimeFactor;
    Value _ultraHardBeamRotationSpeedFactor;
};

}  // namespace Zephon::MenuLogic::RemoteSettings
