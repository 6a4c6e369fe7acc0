/*
 * Decides what a finished level opens, starting from the name of the active scene. UnlockNextLevel
 * first reports the level's achievements, then tries the next level of the same world, then the
 * special worlds, and last the first level of the next world in the list. Unlocks are written into
 * the slot passed in, and the result tells the caller what to present. HasSuperweapon stands apart
 * and reads the current slot instead.
 */
#include "progression/progress/ProgressionCoordinator.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"
#include "progression/services/Achievement.h"
#include "progression/services/AchievementManager.h"

namespace Zephon::Logic::SaveSystem {

using Zephon::MenuLogic::Achievements::Achievement;
using Zephon::MenuLogic::Achievements::AchievementManager;

// The active scene must still be the completed level's, so call this before loading another one.
// With levels a, b and c in a world, finishing b opens c, and finishing c moves on to the world
// rules.
std::optional<UnlockedLevel> ProgressionCoordinator::UnlockNextLevel(GalaxySaveSlot& saveSlot, bool isUltraHard) {
    Platform::Scene* scene = Platform::SceneManager::GetActiveScene();
    auto currentLevel = WorldLevelManager::FindLevelInfo(scene ? scene->Name() : std::string());
    if (!currentLevel) return std::nullopt;

    // Done before any search for a successor, so the last level of the game still earns its
    // achievements.
    CheckLevelAchievements(*currentLevel, isUltraHard);

    const std::string& world = currentLevel->WorldName();
    const auto* levels = WorldLevelManager::GetLevelInfos(world);
    if (!levels) return std::nullopt;
    // Levels are matched by name and their order in the table is the order of play, so reordering
    // the table changes what gets unlocked.
    auto it = std::find_if(levels->begin(), levels->end(),
                           [&](const auto& info) { return info->LevelName() == currentLevel->LevelName(); });
    if (it != levels->end() && std::next(it) != levels->end())
        return UnlockLevel(world, (*std::next(it))->LevelName(), LevelUnlockType::NewLevel, saveSlot);

    // From here on the level was the last of its world, or was not found in the world's list.
    std::optional<UnlockedLevel> unlocked;
    // Must come before the world list is consulted; otherwise the pre-final world would open only
    // its direct successor, and the end worlds would not report their endings.
    if (HandleSpecialWorlds(saveSlot, world, unlocked)) return unlocked;

    const auto& worlds = WorldLevelManager::GetWorldNames();
    auto w = std::find(worlds.begin(), worlds.end(), world);
    if (w == worlds.end() || std::next(w) == worlds.end()) {
        // A world outside the fixed world list has no successor to open.
        Platform::Debug::LogError("World " + world + " has no following world to unlock");
        return std::nullopt;
    }
    return UnlockFirstLevel(*std::next(w), saveSlot);
}

// True means the world was handled and unlockNextLevel has been filled; false leaves it untouched
// and the caller goes on with the list order.
bool ProgressionCoordinator::HandleSpecialWorlds(GalaxySaveSlot& saveSlot, const std::string& currentWorld,
                                                 std::optional<UnlockedLevel>& unlockNextLevel) {
    // Three worlds open at once, but the result can name only one level, so the individual results
    // are dropped and a NewWorld without names or save is returned. Callers must check Save before
    // using it.
    if (IsPreFinalWorld(currentWorld)) {
        UnlockFirstLevel(WorldLevelManager::GetGalaxyCenterWorld(), saveSlot);
        UnlockFirstLevel(WorldLevelManager::GetFarOuterSpaceWorld(), saveSlot);
        UnlockFirstLevel(WorldLevelManager::GetFinalLevelWorld(), saveSlot);
        unlockNextLevel.emplace(LevelUnlockType::NewWorld, "", "", nullptr);
        return true;
    }
    // The end worlds, here and below, write no unlock into the slot; they report an achievement
    // and a result with empty names. This ending does not depend on the ultra-hard flag, which is
    // not passed in.
    if (IsFinalWorld(currentWorld)) {
        AchievementManager::UnlockAchievement(Achievement::EpicWin());
        unlockNextLevel = UnlockGameFinishedNormal();
        return true;
    }
    if (IsFarOuterSpace(currentWorld)) {
        AchievementManager::UnlockAchievement(Achievement::ASuprsingEnemy());
        unlockNextLevel = UnlockGameFinishedUltraHard();
        return true;
    }
    // Finishing this world opens nothing further, yet the result is the same nameless NewWorld
    // that the pre-final world gives.
    if (IsGalaxyCenter(currentWorld)) {
        AchievementManager::UnlockAchievement(Achievement::SuperweaponDiscovered());
        unlockNextLevel.emplace(LevelUnlockType::NewWorld, "", "", nullptr);
        return true;
    }
    return false;
}

// Does not look at the earlier state: a replayed level unlocks its successor again and reports it
// as if it were new.
UnlockedLevel ProgressionCoordinator::UnlockLevel(const std::string& world, const std::string& level,
                                                  LevelUnlockType levelUnlockType, GalaxySaveSlot& saveSlot) {
    auto save = saveSlot.GetLevelSaveFor(world, level);
    save->SetIsUnlocked(true);
    return UnlockedLevel(levelUnlockType, world, level, std::move(save));
}

// An unknown world or one without levels yields nothing and leaves the slot unchanged.
std::optional<UnlockedLevel> ProgressionCoordinator::UnlockFirstLevel(const std::string& world,
                                                                      GalaxySaveSlot& saveSlot) {
    const auto* levels = WorldLevelManager::GetLevelInfos(world);
    if (!levels || levels->empty()) return std::nullopt;
    return UnlockLevel(world, levels->front()->LevelName(), LevelUnlockType::NewWorld, saveSlot);
}

bool ProgressionCoordinator::IsPreFinalWorld(const std::string& world) {
    return world == WorldLevelManager::GetPreFinalLevelWorld();
}
bool ProgressionCoordinator::IsFinalWorld(const std::string& world) {
    return world == WorldLevelManager::GetFinalLevelWorld();
}
bool ProgressionCoordinator::IsFarOuterSpace(const std::string& world) {
    return world == WorldLevelManager::GetFarOuterSpaceWorld();
}
bool ProgressionCoordinator::IsGalaxyCenter(const std::string& world) {
    return world == WorldLevelManager::GetGalaxyCenterWorld();
}

UnlockedLevel ProgressionCoordinator::UnlockGameFinishedNormal() {
    return UnlockedLevel(LevelUnlockType::FinishedNormal, "", "", nullptr);
}

UnlockedLevel ProgressionCoordinator::UnlockGameFinishedUltraHard() {
    return UnlockedLevel(LevelUnlockType::FinsihedUltraHard, "", "", nullptr);
}

// The names differ from each other, so at most one entry applies to a level. They are compared
// exactly, and a level renamed in the table would silently stop earning its achievement.
void ProgressionCoordinator::CheckLevelAchievements(const LevelInfo& currentLevel, bool isUltraHard) {
    using A = Achievement;
    UnlockForLevel(currentLevel, isUltraHard, "frozenzone_level1", A::MissionStarted(), A::MissionStartedUltraHard());
    UnlockForLevel(currentLevel, isUltraHard, "frozenzone_level4", A::ResearchAndDestroy(),
                   A::ResearchAndDestroyUltraHard());
    UnlockForLevel(currentLevel, isUltraHard, "frozenzone_boss", A::Titanfall(), A::TitanfallUltraHard());
    UnlockForLevel(currentLevel, isUltraHard, "stationx_level2", A::PrisonBreak(), A::PrisonBreakUltraHard());
    UnlockForLevel(currentLevel, isUltraHard, "stationx_level3", A::ExplosiveEscape(), A::ExplosiveEscapeUltraHard());
    UnlockForLevel(currentLevel, isUltraHard, "stationx_boss", A::Titanfall2(), A::Titanfall2UltraHard());
    UnlockForLevel(currentLevel, isUltraHard, "meltingpoint_level4", A::TrapDefused(), A::TrapDefusedUltraHard());
    UnlockForLevel(currentLevel, isUltraHard, "meltingpoint_boss", A::RocketsEverywhere(),
                   A::RocketsEverywhereUltraHard());
    UnlockForLevel(currentLevel, isUltraHard, "mysterygoo_level1", A::SpaceBattle(), A::SpaceBattleUltraHard());
    UnlockForLevel(currentLevel, isUltraHard, "mysterygoo_level2", A::AsteroidInfiltration(),
                   A::AsteroidInfiltrationUltraHard());
    UnlockForLevel(currentLevel, isUltraHard, "mysterygoo_level3_and_boss", A::AlienPlanet(),
                   A::AlientPlanetUltraHard());
}

void ProgressionCoordinator::UnlockForLevel(const LevelInfo& currentLevel, bool isUltraHard, const char* levelName,
                                            const std::string& normalAchievement,
                                            const std::string& ultraHardAchievement) {
    if (currentLevel.LevelName() != levelName) return;
    AchievementManager::UnlockAchievement(normalAchievement);
    // Ultra-hard comes on top of the normal achievement, so one ultra-hard run earns both.
    if (isUltraHard) AchievementManager::UnlockAchievement(ultraHardAchievement);
}

// Only the first level of the world is examined. A completion of 99 is not enough, 100 is; without
// level data the answer is false.
bool ProgressionCoordinator::HasSuperweapon() {
    const auto* levels = WorldLevelManager::GetLevelInfos(WorldLevelManager::GetGalaxyCenterWorld());
    if (!levels || levels->empty()) return false;
    auto slot = SaveManager::CurrentSaveSlot();
    const auto& center = levels->front();
    int completion = slot->GetLevelSaveFor(center->WorldName(), center->LevelName())->CompletionPercentage();
    // Written on each call that gets this far, so calling this every frame would flood the log.
    Platform::Debug::Log("Get center level completion: " + std::to_string(completion) +
                         " @slot: " + std::to_string(slot->GetGalaxySave().Progress()));
    return completion >= 100;
}

}  // namespace Zephon::Logic::SaveSystem
