/*
 * Builds the four difficulty presets. Each factory reads its speed, offensive time and beam
 * rotation factors from the remote settings when it is called and passes them on with fixed flags,
 * so a later change in the settings does not reach a controller that already exists. The three
 * flags at the end of each call are, in order, tutorial, story and ultra hard.
 */
#include "presentation/controllers/DifficultyController.h"

#include "progression/services/RemoteSettingsManager.h"

namespace Zephon::Logic::Controllers {

using ::Zephon::MenuLogic::RemoteSettings::RemoteSettingsManager;

std::shared_ptr<DifficultyController> DifficultyController::CreateForBeginnerDifficulty() {
    auto& s = RemoteSettingsManager::DifficultySettings();
    return std::make_shared<DifficultyController>(s.BeginnerSpeedFactor(), s.BeginnerOffensiveTimeFactor(),
                                                  s.BeginnerBeamRotationSpeedFactor(), true, true, false);
}

// Has the same flags as the beginner preset; the two differ only in which factors they read.
std::shared_ptr<DifficultyController> DifficultyController::CreateForNormalDifficulty() {
    auto& s = RemoteSettingsManager::DifficultySettings();
    return std::make_shared<DifficultyController>(s.NormalSpeedFactor(), s.NormalOffensiveTimeFactor(),
                                                  s.NormalBeamRotationSpeedFactor(), true, true, false);
}

std::shared_ptr<DifficultyController> DifficultyController::CreateForUltraHardDifficulty() {
    auto& s = RemoteSettingsManager::DifficultySettings();
    return std::make_shared<DifficultyController>(s.UltraHardSpeedFactor(), s.UltraHardOffensiveTimeFactor(),
                                                  s.UltraHardBeamRotationSpeedFactor(), false, false, true);
}

// Reads the same factors as the other ultra hard preset. The one difference is the story flag,
// which is on here.
std::shared_ptr<DifficultyController> DifficultyController::CreateForFinalUltraHardDifficulty() {
    auto& s = RemoteSettingsManager::DifficultySettings();
    return std::make_shared<DifficultyController>(s.UltraHardSpeedFactor(), s.UltraHardOffensiveTimeFactor(),
                                                  s.UltraHardBeamRotationSpeedFactor(), false, true, true);
}

}  // namespace Zephon::Logic::Controllers
