/*
 * Adds a cheat flag and galaxy-wide totals to a slot's per-world saves. Totals are not stored
 * here: GetGalaxySave computes them from the worlds on each call, and IsNew relies on that sum.
 */
#include "progression/saves/GalaxySaveSlot.h"

#include <cstdint>

#include "foundation/stagecore/persistence/Persistence.h"
#include "progression/saves/SaveSums.h"
#include "progression/saves/WorldLevelManager.h"

namespace Zephon::Logic::SaveSystem {

using Thornquill::StageCore::SaveSystem::IPersistentObject;
using Thornquill::StageCore::SaveSystem::Persistence;

// The base is constructed first, which matters because BindCheatsEnabled builds its key from
// _slotIndex; slot 2 uses "2_CheatsEnabled".
GalaxySaveSlot::GalaxySaveSlot(int slotIndex) : WorldSaveSlot(slotIndex), _cheatsEnabled(BindCheatsEnabled()) {}

std::shared_ptr<IPersistentObject<bool>> GalaxySaveSlot::BindCheatsEnabled() const {
    return Persistence::Load<bool>(std::to_string(_slotIndex) + "_CheatsEnabled", false);
}

std::shared_ptr<GalaxySaveSlot> GalaxySaveSlot::At(int slotIndex) {
    return std::make_shared<GalaxySaveSlot>(slotIndex);
}

bool GalaxySaveSlot::IsNew() { return GetGalaxySave().IsNew(); }

std::vector<WorldSave> GalaxySaveSlot::GetWorldSaves() {
    std::vector<WorldSave> saves;
    const auto& worlds = WorldLevelManager::GetWorldNames();
    saves.reserve(worlds.size());
    for (auto& world : worlds) saves.push_back(GetWorldSave(world));
    return saves;
}

// With 8 worlds and a progress sum of 300, the result is 300 / 6 = 50. A sum of 5 truncates to 0
// and is raised to 1.
GalaxySave GalaxySaveSlot::GetGalaxySave() {
    auto worlds = GetWorldSaves();
    // Summed in 64 bits so that large world values cannot overflow before the final clamp to int.
    int64_t progress = 0, shards = 0, novas = 0;
    for (auto& world : worlds) {
        // Negative values are left out, so worlds with 100, 50 and -1 sum to 150, though each
        // still counts in the divisor.
        if (world.Progress() >= 0) progress += world.Progress();
        if (world.ShardsCollected() >= 0) shards += world.ShardsCollected();
        if (world.NovasCollected() >= 0) novas += world.NovasCollected();
    }
    // The two special worlds add to the sum but not to the divisor.
    int q = Detail::TruncatedQuotient(progress, static_cast<int64_t>(worlds.size()) - 2);
    // Any progress at all shows as at least 1 %, so that the slot does not read as new.
    if (q == 0 && progress > 0) q = 1;
    return GalaxySave(q, Detail::ClampToInt(shards), Detail::ClampToInt(novas));
}

void GalaxySaveSlot::Delete() {
    _cheatsEnabled->Delete();
    // Bound anew so that later reads do not go through the deleted object.
    _cheatsEnabled = BindCheatsEnabled();
    for (auto& world : WorldLevelManager::GetWorldNames()) DeleteWorldSave(world);
}

}  // namespace Zephon::Logic::SaveSystem
