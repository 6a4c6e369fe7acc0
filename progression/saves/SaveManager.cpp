/*
 * Holds the slot being played and remembers its number in the preferences store. LoadLastSaveSlot
 * checks the stored number and passes a usable one to SelectSlot, which writes it back and
 * replaces the current slot object. Slot objects come new from GalaxySaveSlot::At, so code that
 * must see the same cached records has to go through CurrentSaveSlot.
 */
#include "progression/saves/SaveManager.h"

#include "foundation/stagecore/persistence/Persistence.h"
#include "platform/math/ProcessState.h"

namespace Zephon::Logic::SaveSystem {

using Thornquill::StageCore::SaveSystem::IPersistentObject;
using Thornquill::StageCore::SaveSystem::Persistence;

std::shared_ptr<IPersistentObject<int>> SaveManager::_lastSelectedSlot;
std::shared_ptr<GalaxySaveSlot> SaveManager::_currentSaveSlot;

std::shared_ptr<GalaxySaveSlot> SaveManager::CurrentSaveSlot() {
    if (!_currentSaveSlot) _currentSaveSlot = GalaxySaveSlot::At(1);
    return _currentSaveSlot;
}

// Bound by whichever of LoadLastSaveSlot and SelectSlot runs first.
IPersistentObject<int>& SaveManager::LastSelectedSlot() {
    if (!_lastSelectedSlot) _lastSelectedSlot = Persistence::Load<int>("SaveManager.SelectedSlot", -1);
    return *_lastSelectedSlot;
}

bool SaveManager::LoadLastSaveSlot() {
    int slotIndex = LastSelectedSlot().Value();
    // Covers the default -1 as well as a stored 0 or other negative number.
    if (slotIndex <= 0) return false;
    // The check runs on a separate object, so a new slot leaves the current one untouched.
    if (GalaxySaveSlot::At(slotIndex)->IsNew()) return false;
    SelectSlot(slotIndex);
    return true;
}

void SaveManager::SelectSlot(int slotIndex) {
    LastSelectedSlot().SetValue(slotIndex);
    _currentSaveSlot = GalaxySaveSlot::At(slotIndex);
}

std::shared_ptr<GalaxySaveSlot> SaveManager::GetSlotAt(int slotIndex) { return GalaxySaveSlot::At(slotIndex); }

void SaveManager::DeleteSlotSave(int slotIndex) {
    // The keys go first, so the replacement object made below can only read the emptied store.
    GalaxySaveSlot::At(slotIndex)->Delete();
    if (CurrentSaveSlot()->SlotIndex() == slotIndex) _currentSaveSlot = GalaxySaveSlot::At(slotIndex);
}

void SaveManager::SaveNow() { Persistence::PersistNow(); }

void SaveManager::Reset() {
    _lastSelectedSlot.reset();
    _currentSaveSlot.reset();
}
VELKORIA_PROCESS_STATE("Zephon.Logic.SaveSystem.SaveManager", &SaveManager::Reset);

}  // namespace Zephon::Logic::SaveSystem
