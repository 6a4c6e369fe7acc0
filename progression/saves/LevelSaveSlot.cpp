/*
 * Hands out the level records of one slot, creating each on first request and returning the same
 * object after that. Lookup and deletion build their keys through KeyPrefix, so both address the
 * same stored values.
 */
#include "progression/saves/LevelSaveSlot.h"

#include "platform/scene/SceneManager.h"
#include "progression/saves/WorldLevelManager.h"

namespace Zephon::Logic::SaveSystem {

// Slot 2, world "StationX" and level "A" give "2_StationX_A", to which LevelSave adds its
// suffixes.
std::string LevelSaveSlot::KeyPrefix(const std::string& worldName, const std::string& levelName) const {
    return std::to_string(_slotIndex) + "_" + worldName + "_" + levelName;
}

std::shared_ptr<LevelSave> LevelSaveSlot::GetLevelSaveFor(const std::string& worldName, const std::string& levelName) {
    auto [it, added] = _levelSaves.try_emplace(LevelKey(worldName, levelName));
    // A newly added entry holds an empty pointer, so it must be filled before it is returned.
    if (added) it->second = std::make_shared<LevelSave>(KeyPrefix(worldName, levelName));
    return it->second;
}

std::shared_ptr<LevelSave> LevelSaveSlot::GetCurrentLevelSave() {
    Platform::Scene* scene = Platform::SceneManager::GetActiveScene();
    auto info = WorldLevelManager::FindLevelInfo(scene ? scene->Name() : std::string());
    if (!info) return nullptr;
    return GetLevelSaveFor(info->WorldName(), info->LevelName());
}

void LevelSaveSlot::DeleteLevelSave(const std::string& worldName, const std::string& levelName) {
    // A temporary record does the removal, so it also works for a level this object has never
    // looked up.
    LevelSave(KeyPrefix(worldName, levelName)).Delete();
    _levelSaves.erase(LevelKey(worldName, levelName));
}

}  // namespace Zephon::Logic::SaveSystem
