#pragma once
#include <memory>

#include "foundation/stagecore/persistence/IPersistentObject.h"
#include "progression/saves/GalaxySaveSlot.h"

namespace Zephon::Logic::SaveSystem {

// The current save slot and the selection that survives restarts under
// "SaveManager.SelectedSlot". The current slot is slot 1 until a slot is restored or selected.
// Main thread only.
class SaveManager {
public:
    SaveManager() = delete;

    // Never empty.
    static std::shared_ptr<GalaxySaveSlot> CurrentSaveSlot();

    // Makes the stored slot current when it holds progress; false (current slot unchanged) when
    // none is stored or that slot is new.
    static bool LoadLastSaveSlot();
    // Stores the number and makes a new slot object of it current. Not flushed: the caller saves.
    static void SelectSlot(int slotIndex);
    // A new slot object, not the current one.
    static std::shared_ptr<GalaxySaveSlot> GetSlotAt(int slotIndex);
    // Removes every key of the slot; the selection stays. When the slot is the current one, a
    // fresh object of it becomes current so that nothing cached of the deleted slot is played on.
    static void DeleteSlotSave(int slotIndex);
    // Flushes the preferences store to storage.
    static void SaveNow();

    // Forgets the current slot and the stored selection's binding (tests that restart the engine).
    static void Reset();

private:
    static Thornquill::StageCore::SaveSystem::IPersistentObject<int>& LastSelectedSlot();

    static std::shared_ptr<Thornquill::StageCore::SaveSystem::IPersistentObject<int>> _lastSelectedSlot;
    static std::shared_ptr<GalaxySaveSlot> _currentSaveSlot;
};

}  // namespace Zephon::Logic::SaveSystem
