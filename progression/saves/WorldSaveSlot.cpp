/*
 * Sums the level records of a world into one summary, and deletes a world by deleting its levels.
 * The level table decides which levels belong to the world, and the records come from the slot's
 * own cache, so a summary reflects values set through those records even before they are flushed.
 */
#include "progression/saves/WorldSaveSlot.h"

#include <cstdint>

#include "progression/saves/SaveSums.h"
#include "progression/saves/WorldLevelManager.h"

namespace Zephon::Logic::SaveSystem {

WorldSave WorldSaveSlot::GetWorldSave(const std::string& worldKey) {
    const auto* levels = WorldLevelManager::GetLevelInfos(worldKey);
    if (!levels || levels->empty()) return WorldSave(false, 0, 0, 0, 0);

    bool isUnlocked = false;
    int64_t completion = 0, completionUltraHard = 0, shards = 0, novas = 0;
    // -1 (never played) adds nothing, but the level still counts in the divisor.
    auto played = [](int value) { return value >= 0 ? value : 0; };
    for (auto& info : *levels) {
        auto save = GetLevelSaveFor(info->WorldName(), info->LevelName());
        // One unlocked level is enough to unlock the world.
        isUnlocked = isUnlocked || save->IsUnlocked();
        completion += played(save->CompletionPercentage());
        completionUltraHard += played(save->CompletionPercentageUltraHard());
        shards += played(save->ShardsCollected());
        novas += played(save->NovasCollected());
    }
    // Completions of 100, 100 and -1 sum to 200 over three levels, and 66.67 is cut to 66.
    auto count = static_cast<int64_t>(levels->size());
    // Worlds without shardlets report 0 collected, whatever their level records hold.
    bool hasShardlets = WorldLevelManager::HasShardlets(worldKey);
    return WorldSave(
        isUnlocked, Detail::TruncatedQuotient(completion, count), hasShardlets ? Detail::ClampToInt(shards) : 0,
        Detail::TruncatedQuotient(completionUltraHard, count), hasShardlets ? Detail::ClampToInt(novas) : 0);
}

void WorldSaveSlot::DeleteWorldSave(const std::string& worldKey) {
    if (const auto* levels = WorldLevelManager::GetLevelInfos(worldKey))
        for (auto& info : *levels) DeleteLevelSave(info->WorldName(), info->LevelName());
}

}  // namespace Zephon::Logic::SaveSystem
