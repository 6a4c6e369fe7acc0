#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "progression/saves/LevelInfo.h"
#include "progression/saves/LevelSave.h"

namespace Zephon::Logic::SaveSystem {

// The level records of one save slot. Each slot object binds a level's keys once and keeps the
// record; two objects of one slot number share nothing but the preferences store.
class LevelSaveSlot {
public:
    explicit LevelSaveSlot(int slotIndex) : _slotIndex(slotIndex) {}
    virtual ~LevelSaveSlot() = default;
    LevelSaveSlot(const LevelSaveSlot&) = delete;
    LevelSaveSlot& operator=(const LevelSaveSlot&) = delete;

    int SlotIndex() const { return _slotIndex; }

    // The cached record, else a new one bound to the level's keys; never empty.
    std::shared_ptr<LevelSave> GetLevelSaveFor(const std::string& worldName, const std::string& levelName);
    // The record of the level whose scene is active; nothing when the active scene is not a level
    // of the table (a developer scene keeps no progress).
    std::shared_ptr<LevelSave> GetCurrentLevelSave();
    // Removes the level's five keys. This object forgets its record of the level, so its next
    // lookup reads the store again; records already handed out keep what they cached.
    void DeleteLevelSave(const std::string& worldName, const std::string& levelName);

protected:
    std::string KeyPrefix(const std::string& worldName, const std::string& levelName) const;

    int _slotIndex;
    std::unordered_map<LevelKey, std::shared_ptr<LevelSave>> _levelSaves;
};

}  // namespace Zephon::Logic::SaveSystem
