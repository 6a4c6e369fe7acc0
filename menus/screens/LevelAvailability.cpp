/*
 * Decides whether the menus may start a level, by the presence of its scene and the current save
 * slot.
 */
#include "menus/screens/LevelAvailability.h"

#include "platform/scene/SceneManager.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"

namespace Zephon::MenuLogic {

bool HasScene(std::string_view levelName) { return Platform::SceneManager::SceneExists(levelName); }

bool IsPlayable(const Logic::SaveSystem::LevelInfo& level) {
    // The scene is tested first, so a level without one is refused without reading the save.
    return HasScene(level.LevelName()) && Logic::SaveSystem::SaveManager::CurrentSaveSlot()
                                              ->GetLevelSaveFor(level.WorldName(), level.LevelName())
                                              ->IsUnlocked();
}

}  // namespace Zephon::MenuLogic
