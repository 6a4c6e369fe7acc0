/*
 * Copies nine difficulty factors from the remote settings service into a persistent record. One
 * table ties each remote key to its default and its setter; it serves both to build the record and
 * to apply an update. Awake subscribes once, an update overwrites the whole record and then
 * persists it, and other code reads the factors through the shared record.
 */
#include "progression/services/RemoteSettingsManager.h"

#include <cmath>
#include <string>

#include "foundation/stagecore/persistence/Persistence.h"
#include "platform/core/Debug.h"
#include "platform/math/ProcessState.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/RemoteSettings.h"

namespace Zephon::MenuLogic::RemoteSettings {

using Thornquill::StageCore::SaveSystem::Persistence;
using Settings = ::Zephon::MenuLogic::RemoteSettings::DifficultySettings;

namespace {

struct Factor {
    const char* remoteKey;
    float defaultValue;
    void (Settings::*set)(float);
};

// In declaration order of the record.
const Factor c_factors[] = {
    {"BeginnerSpeedFactor", RemoteSettingsManager::c_defaultBeginnerSpeedFactor, &Settings::SetBeginnerSpeedFactor},
    {"BeginnerOffensiveTimeFactor", RemoteSettingsManager::c_defaultBeginnerOffensiveTimeFactor,
     &Settings::SetBeginnerOffensiveTimeFactor},
    {"BeginnerBeamRotationSpeedFactor", RemoteSettingsManager::c_defaultBeginnerBeamRotationSpeedFactor,
     &Settings::SetBeginnerBeamRotationSpeedFactor},
    {"NormalSpeedFactor", RemoteSettingsManager::c_defaultNormalSpeedFactor, &Settings::SetNormalSpeedFactor},
    {"NormalOffensiveTimeFactor", RemoteSettingsManager::c_defaultNormalOffensiveTimeFactor,
     &Settings::SetNormalOffensiveTimeFactor},
    {"NormalBeamRotationSpeedFactor", RemoteSettingsManager::c_defaultNormalBeamRotationSpeedFactor,
     &Settings::SetNormalBeamRotationSpeedFactor},
    {"UltraHardSpeedFactor", RemoteSettingsManager::c_defaultUltraHardSpeedFactor, &Settings::SetUltraHardSpeedFactor},
    {"UltraHardOffensiveTimeFactor", RemoteSettingsManager::c_defaultUltraHardOffensiveTimeFactor,
     &Settings::SetUltraHardOffensiveTimeFactor},
    {"UltraHardBeamRotationSpeedFactor", RemoteSettingsManager::c_defaultUltraHardBeamRotationSpeedFactor,
     &Settings::SetUltraHardBeamRotationSpeedFactor},
};

// The stored key is the remote key with a prefix, for example
// RemoteSettingsManager.BeginnerSpeedFactor with 0.75 as default. Renaming a remote key therefore
// also abandons the value saved under the old name.
Settings::Value Bind(const Factor& f) {
    return Persistence::Load<float>(std::string("RemoteSettingsManager.") + f.remoteKey, f.defaultValue);
}

// The arguments are matched by position and share one type, so a reordered table would still
// compile but bind factors to the wrong properties. A new row also needs an argument here.
std::unique_ptr<Settings> BuildRecord() {
    const auto& f = c_factors;
    return std::make_unique<Settings>(Bind(f[0]), Bind(f[1]), Bind(f[2]), Bind(f[3]), Bind(f[4]), Bind(f[5]),
                                      Bind(f[6]), Bind(f[7]), Bind(f[8]));
}

}  // namespace

bool RemoteSettingsManager::s_isInitialized = false;
std::unique_ptr<Settings> RemoteSettingsManager::s_difficultySettings;

// The reference points into the static record and dangles after Reset, so fetch it anew rather
// than keep it.
Settings& RemoteSettingsManager::DifficultySettings() {
    if (!s_difficultySettings) s_difficultySettings = BuildRecord();
    return *s_difficultySettings;
}

void RemoteSettingsManager::Awake() {
    if (s_isInitialized) return;
    s_isInitialized = true;
    // The listener captures nothing and calls a static method, so it does not depend on this
    // component staying alive.
    Platform::Services::RemoteSettings::Updated().Add([] { HandleRemoteUpdate(); });
    Platform::Debug::Log("Remote Settings sucessfully initialized!");
}

void RemoteSettingsManager::HandleRemoteUpdate() {
    Platform::Debug::Log("Remote settings update");
    Settings& settings = DifficultySettings();
    for (const Factor& f : c_factors) {
        float value = Platform::Services::RemoteSettings::GetFloat(f.remoteKey, f.defaultValue);
        // A value that is not a number would poison every multiplication it enters.
        if (!std::isfinite(value)) value = f.defaultValue;
        (settings.*f.set)(value);
    }
    // Persisted once after the loop, so the whole set goes out together rather than factor by
    // factor.
    Persistence::PersistNow();
}

void RemoteSettingsManager::Reset() {
    s_isInitialized = false;
    s_difficultySettings.reset();
}
VELKORIA_PROCESS_STATE("Zephon.MenuLogic.RemoteSettings.RemoteSettingsManager", &RemoteSettingsManager::Reset);

}  // namespace Zephon::MenuLogic::RemoteSettings

VELKORIA_COMPONENT(Zephon::MenuLogic::RemoteSettings::RemoteSettingsManager);
