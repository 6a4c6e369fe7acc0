#pragma once
#include <string>

namespace Zephon::MenuLogic::Achievements {

// Achievements reported to the games service while the player is signed in.
class AchievementManager {
public:
    AchievementManager() = delete;

    // Reports the achievement as complete when signed in; while signed out the unlock is dropped.
    static void UnlockAchievement(const std::string& achievement);
    // Signs in first when needed; opens the service's achievements screen only when signed in.
    static void ShowAchievementsUI();
};

}  // namespace Zephon::MenuLogic::Achievements
