/*
 * Loads the level table on demand and answers lookups by level name, by world or for the whole
 * list. The lookups pass through EnsureLoaded, which fills two maps and one list that share the
 * same level objects. The collectible totals build on the world lookup, while the world names and
 * their order are fixed here and do not come from the table.
 */
#include "progression/saves/WorldLevelManager.h"

#include <cstdint>

#include "platform/core/Debug.h"
#include "platform/math/ProcessState.h"
#include "platform/scene/Resources.h"
#include "progression/saves/SaveSums.h"
#include "progression/saves/SceneInfoPersistence.h"

namespace Zephon::Logic::SaveSystem {

WorldLevelManager::NameMap<WorldLevelManager::LevelInfoList> WorldLevelManager::s_worldToLevelMapping;
WorldLevelManager::NameMap<std::shared_ptr<const LevelInfo>> WorldLevelManager::s_nameToLevelMapping;
WorldLevelManager::LevelInfoList WorldLevelManager::s_allLevelInfos;
// The order is a contract: the getters below and HasShardlets pick worlds by index, so inserting
// or moving a name changes what they return.
const std::vector<std::string> WorldLevelManager::_worlds = {
    "FrozenZone", "StationX", "MeltingPoint", "MysteryGoo", "OuterSpace", "GalaxyCenter", "FarOuterSpace"};

const std::vector<std::string>& WorldLevelManager::GetWorldNames() { return _worlds; }
const std::string& WorldLevelManager::GetFreeWorld() { return _worlds[0]; }
const std::string& WorldLevelManager::GetPreFinalLevelWorld() { return _worlds[3]; }
const std::string& WorldLevelManager::GetFinalLevelWorld() { return _worlds[4]; }
const std::string& WorldLevelManager::GetGalaxyCenterWorld() { return _worlds[5]; }
const std::string& WorldLevelManager::GetFarOuterSpaceWorld() { return _worlds[6]; }

void WorldLevelManager::EnsureLoaded() {
    // The full list doubles as the loaded mark. After a failed load or a table without a valid row
    // it stays empty, and the next lookup tries again.
    if (!s_allLevelInfos.empty()) return;
    auto asset = Platform::Resources::Load<Platform::TextAsset>("scenes");
    if (!asset) {
        Platform::Debug::LogError("The level table \"scenes\" could not be loaded");
        return;
    }
    // Everything is built before anything is replaced.
    auto table = SceneInfoPersistence::LoadFromString(asset->Text());
    LevelInfoList all;
    for (auto& row : table.SceneInfos())
        all.push_back(std::make_shared<const LevelInfo>(row.WorldName(), row.LevelName(), row.CollectableCount()));

    s_worldToLevelMapping.clear();
    s_nameToLevelMapping.clear();
    for (auto& info : all) {
        // Only the name lookup loses the earlier row. Both rows stay in their world's list and in
        // the full list, so both still count in the sums.
        s_nameToLevelMapping.insert_or_assign(info->LevelName(), info);  // a repeated name keeps the later row
        s_worldToLevelMapping[info->WorldName()].push_back(info);
    }
    // Set last, because a non-empty list tells EnsureLoaded that the maps are ready too.
    s_allLevelInfos = std::move(all);
}

std::shared_ptr<const LevelInfo> WorldLevelManager::GetLevelInfo(std::string_view levelName) {
    if (auto info = FindLevelInfo(levelName)) return info;
    Platform::Debug::LogError("Level info for scene " + std::string(levelName) + " could not be found");
    return nullptr;
}

std::shared_ptr<const LevelInfo> WorldLevelManager::FindLevelInfo(std::string_view levelName) {
    EnsureLoaded();
    auto it = s_nameToLevelMapping.find(levelName);
    return it != s_nameToLevelMapping.end() ? it->second : nullptr;
}

// The returned pointer refers to the list inside the map, so it must not be kept across Reset.
const WorldLevelManager::LevelInfoList* WorldLevelManager::GetLevelInfos(std::string_view worldKey) {
    EnsureLoaded();
    if (auto it = s_worldToLevelMapping.find(worldKey); it != s_worldToLevelMapping.end()) return &it->second;
    Platform::Debug::LogError("Level infos for world " + std::string(worldKey) + " could not be found");
    return nullptr;
}

// Empty when the table could not be loaded.
const WorldLevelManager::LevelInfoList& WorldLevelManager::GetAllLevelInfos() {
    EnsureLoaded();
    return s_allLevelInfos;
}

std::shared_ptr<const LevelInfo> WorldLevelManager::GetFirstLevel() {
    // A missing world comes back as null and has already been logged by GetLevelInfos.
    const auto* levels = GetLevelInfos(GetFreeWorld());
    return levels && !levels->empty() ? levels->front() : nullptr;
}

// Excludes the last three worlds by index. An unknown name yields true, so GetWorldShardletCount
// goes on to look it up, logs the miss and returns 0.
bool WorldLevelManager::HasShardlets(std::string_view worldKey) {
    return worldKey != _worlds[4] && worldKey != _worlds[5] && worldKey != _worlds[6];
}

// The counts come from a table people edit: the sums run in 64 bits and saturate.
int WorldLevelManager::GetWorldShardletCount(std::string_view worldKey) {
    if (!HasShardlets(worldKey)) return 0;
    int64_t sum = 0;
    if (auto* levels = GetLevelInfos(worldKey))
        for (auto& info : *levels) sum += info->ShardletCount();
    return Detail::ClampToInt(sum);
}

int WorldLevelManager::GetGalaxyShardletCount() {
    int64_t sum = 0;
    // Each world's count is already clamped to int, so the 64-bit sum of seven cannot overflow.
    // The worlds without shardlets add 0.
    for (auto& world : _worlds) sum += GetWorldShardletCount(world);
    return Detail::ClampToInt(sum);
}

// Level infos already handed out stay alive through their shared pointers.
void WorldLevelManager::Reset() {
    s_worldToLevelMapping.clear();
    s_nameToLevelMapping.clear();
    s_allLevelInfos.clear();
}
VELKORIA_PROCESS_STATE("Zephon.Logic.SaveSystem.WorldLevelManager", &WorldLevelManager::Reset);

}  // namespace Zephon::Logic::SaveSystem
