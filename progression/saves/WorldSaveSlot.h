#pragma once
#include <string>

#include "progression/saves/LevelSaveSlot.h"
#include "progression/saves/SaveSummaries.h"

namespace Zephon::Logic::SaveSystem {

// World summaries of a save slot, computed anew on every request from its level records.
class WorldSaveSlot : public LevelSaveSlot {
public:
    using LevelSaveSlot::LevelSaveSlot;

    // A world that the level table lacks, or that has no levels, is an empty world: locked,
    // progress 0, nothing collected.
    WorldSave GetWorldSave(const std::string& worldKey);
    void DeleteWorldSave(const std::string& worldKey);
};

}  // namespace Zephon::Logic::SaveSystem
