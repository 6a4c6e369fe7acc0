#pragma once
#include <optional>
#include <string>

#include "progression/progress/UnlockedLevel.h"
#include "progression/saves/GalaxySaveSlot.h"
#include "progression/saves/LevelInfo.h"

namespace Zephon::Logic::SaveSystem {

// After a completed level: reports its achievements and unlocks what comes next in the slot.
// The unlocks are written through; the caller flushes. No state of its own.
class ProgressionCoordinator {
public:
    ProgressionCoordinator() = delete;

    // For the level whose scene is active. Nothing when the active scene is not a level of the
    // table; then nothing is unlocked or reported.
    static std::optional<UnlockedLevel> UnlockNextLevel(GalaxySaveSlot& saveSlot, bool isUltraHard);
    static void CheckLevelAchievements(const LevelInfo& currentLevel, bool isUltraHard);
    // The single level of the galaxy centre completed in the current slot.
    static bool HasSuperweapon();

private:
    static UnlockedLevel UnlockLevel(const std::string& world, const std::string& level,
                                     LevelUnlockType levelUnlockType, GalaxySaveSlot& saveSlot);
    static std::optional<UnlockedLevel> UnlockFirstLevel(const std::string& world, GalaxySaveSlot& saveSlot);
    static bool HandleSpecialWorlds(GalaxySaveSlot& saveSlot, const std::string& currentWorld,
                                    std::optional<UnlockedLevel>& unlockNextLevel);
    static bool IsPreFinalWorld(const std::string& world);
    static bool IsFinalWorld(const std::string& world);
    static bool IsFarOuterSpace(const std::string& world);
    static bool IsGalaxyCenter(const std::string& world);
    static UnlockedLevel UnlockGameFinishedNormal();
    static UnlockedLevel UnlockGameFinishedUltraHard();
    static void UnlockForLevel(const LevelInfo& currentLevel, bool isUltraHard, const char* levelName,
                               const std::string& normalAchievement, const std::string& ultraHardAchievement);
};

}  // namespace Zephon::Logic::SaveSystem
