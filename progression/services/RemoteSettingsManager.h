#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "progression/services/DifficultySettings.h"

namespace Zephon::MenuLogic::RemoteSettings {

// Keeps the difficulty factors in one process-wide record backed by the preferences store and
// overwrites all of them whenever the remote settings service reports an update.
class RemoteSettingsManager : public Platform::Behaviour {
public:
    static constexpr float c_defaultBeginnerSpeedFactor = 0.75f;
    static constexpr float c_defaultBeginnerOffensiveTimeFactor = 1.25f;
    static constexpr float c_defaultBeginnerBeamRotationSpeedFactor = 0.5f;
    static constexpr float c_defaultNormalSpeedFactor = 1.0f;
    static constexpr float c_defaultNormalOffensiveTimeFactor = 1.0f;
    static constexpr float c_defaultNormalBeamRotationSpeedFactor = 0.75f;
    static constexpr float c_defaultUltraHardSpeedFactor = 1.25f;
    static constexpr float c_defaultUltraHardOffensiveTimeFactor = 0.75f;
    static constexpr float c_defaultUltraHardBeamRotationSpeedFactor = 1.0f;

    void Awake() override;

    // Never empty; built on first use, nothing is read from the store before a property is.
    static ::Zephon::MenuLogic::RemoteSettings::DifficultySettings& DifficultySettings();
    static void HandleRemoteUpdate();

    // Engine and test side: a new record (reading the store afresh) and no subscription made.
    static void Reset();

private:
    static bool s_isInitialized;
    static std::unique_ptr<::Zephon::MenuLogic::RemoteSettings::DifficultySettings> s_difficultySettings;
};

}  // namespace Zephon::MenuLogic::RemoteSettings
