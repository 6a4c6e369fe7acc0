/*
 * Passes unlocks and the achievements screen on to the games service, each only with a signed-in
 * player.
 */
#include "progression/services/AchievementManager.h"

#include "platform/core/Debug.h"
#include "platform/services/GamesService.h"
#include "progression/services/GameServiceManager.h"

namespace Zephon::MenuLogic::Achievements {

void AchievementManager::UnlockAchievement(const std::string& achievement) {
    // Without a sign-in the unlock is dropped here, neither queued nor retried.
    if (!GameServiceManager::IsAuthenticated()) return;
    // The callback holds its own copy of the identifier, since it may run after the caller's
    // string is gone.
    Platform::Services::GamesService::ReportProgress(achievement, 100.0, [achievement](bool succeeded) {
        if (!succeeded) Platform::Debug::LogWarning("Achievement '" + achievement + "' could not be unlocked!");
    });
}

void AchievementManager::ShowAchievementsUI() {
    GameServiceManager::SignIn(false, [](bool ok) {
        if (ok) Platform::Services::GamesService::ShowAchievementsUI();
    });
}

}  // namespace Zephon::MenuLogic::Achievements
