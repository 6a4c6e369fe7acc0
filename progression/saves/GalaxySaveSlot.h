#pragma once
#include <memory>
#include <vector>

#include "foundation/stagecore/persistence/IPersistentObject.h"
#include "progression/saves/SaveSummaries.h"
#include "progression/saves/WorldSaveSlot.h"

namespace Zephon::Logic::SaveSystem {

// One save slot: its level records, world and galaxy summaries and the cheats flag.
class GalaxySaveSlot : public WorldSaveSlot {
public:
    explicit GalaxySaveSlot(int slotIndex);

    // A new object; nothing is shared with other objects of the same number but the store.
    static std::shared_ptr<GalaxySaveSlot> At(int slotIndex);

    // No progress at all; computed anew on each call.
    bool IsNew();
    GalaxySave GetGalaxySave();
    // The seven worlds in world order.
    std::vector<WorldSave> GetWorldSaves();

    bool AreCheatsEnabled() { return _cheatsEnabled->Value(); }
    void EnableCheats() { _cheatsEnabled->SetValue(true); }

    // Removes the cheats flag and every level's keys; this object reads the store afresh after.
    void Delete();

private:
    std::shared_ptr<Thornquill::StageCore::SaveSystem::IPersistentObject<bool>> BindCheatsEnabled() const;

    std::shared_ptr<Thornquill::StageCore::SaveSystem::IPersistentObject<bool>> _cheatsEnabled;
};

}  // namespace Zephon::Logic::SaveSystem
