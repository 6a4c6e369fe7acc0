#pragma once
#include <string_view>

namespace Zephon::Logic::SaveSystem {
class LevelInfo;
}

namespace Zephon::MenuLogic {

// A row of the level table may name a scene the content pack does not have yet: the menus show
// such a level as not yet available and never try to start it.
bool HasScene(std::string_view levelName);
// Unlocked in the current save slot and with a scene to load.
bool IsPlayable(const Logic::SaveSystem::LevelInfo& level);

}  // namespace Zephon::MenuLogic
