#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "progression/saves/LevelInfo.h"

namespace Zephon::Logic::SaveSystem {

// The level table of the seven worlds, read once from the text resource "scenes" on the first
// lookup and kept for the run. Main thread only.
class WorldLevelManager {
public:
    WorldLevelManager() = delete;

    using LevelInfoList = std::vector<std::shared_ptr<const LevelInfo>>;

    static const std::vector<std::string>& GetWorldNames();
    static const std::string& GetFreeWorld();
    static const std::string& GetPreFinalLevelWorld();
    static const std::string& GetFinalLevelWorld();
    static const std::string& GetGalaxyCenterWorld();
    static const std::string& GetFarOuterSpaceWorld();

    // Nothing (logged) when the name or world is not in the table.
    static std::shared_ptr<const LevelInfo> GetLevelInfo(std::string_view levelName);
    // The same lookup without a word, for callers that only ask whether a scene is a level of the
    // table: a developer scene played on purpose is not one, and that is no fault.
    static std::shared_ptr<const LevelInfo> FindLevelInfo(std::string_view levelName);
    static const LevelInfoList* GetLevelInfos(std::string_view worldKey);
    static const LevelInfoList& GetAllLevelInfos();
    // The first level of the first world, where a new game begins; nothing when it lists none.
    static std::shared_ptr<const LevelInfo> GetFirstLevel();

    static bool HasShardlets(std::string_view worldKey);
    static int GetWorldShardletCount(std::string_view worldKey);
    static int GetGalaxyShardletCount();

    // Forgets the loaded table so that the next lookup reads it again (tests).
    static void Reset();

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    template <class V> using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

    static void EnsureLoaded();

    static NameMap<LevelInfoList> s_worldToLevelMapping;
    static NameMap<std::shared_ptr<const LevelInfo>> s_nameToLevelMapping;
    static LevelInfoList s_allLevelInfos;
    static const std::vector<std::string> _worlds;
};

}  // namespace Zephon::Logic::SaveSystem
