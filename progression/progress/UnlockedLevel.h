#pragma once
#include <memory>
#include <string>

#include "progression/saves/LevelSave.h"

namespace Zephon::Logic::SaveSystem {

enum class LevelUnlockType {
    NewLevel = 0,          // the next level of the same world
    NewWorld = 1,          // the next world's first level, or the special worlds
    FinishedNormal = 2,    // the final world was finished
    FinsihedUltraHard = 3  // the ultra-hard finale was finished
};

// What a completed level opened. World, level and save are set for a new level and for a new
// world whose first level was opened; empty otherwise.
class UnlockedLevel {
public:
    UnlockedLevel(LevelUnlockType unlockType, std::string worldName, std::string levelName,
                  std::shared_ptr<LevelSave> save)
        : _unlockType(unlockType), _worldName(std::move(worldName)), _levelName(std::move(levelName)),
          _save(std::move(save)) {}

    LevelUnlockType UnlockType() const { return _unlockType; }
    const std::string& WorldName() const { return _worldName; }
    const std::string& LevelName() const { return _levelName; }
    const std::shared_ptr<LevelSave>& Save() const { return _save; }

private:
    LevelUnlockType _unlockType;
    std::string _worldName;
    std::string _levelName;
    std::shared_ptr<LevelSave> _save;
};

}  // namespace Zephon::Logic::SaveSystem
