#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Zephon::Logic::SaveSystem {

// One row of the level table text.
class SceneInfo {
public:
    SceneInfo(std::string worldName, std::string levelName, int collectableCount)
        : _worldName(std::move(worldName)), _levelName(std::move(levelName)), _collectableCount(collectableCount) {}

    const std::string& WorldName() const { return _worldName; }
    const std::string& LevelName() const { return _levelName; }
    int CollectableCount() const { return _collectableCount; }

    bool operator==(const SceneInfo&) const = default;

private:
    std::string _worldName;
    std::string _levelName;
    int _collectableCount;
};

// The level table text: one "world;level;count" row per line.
class SceneInfoPersistence {
public:
    // Lines are separated by line feeds; a carriage return before one is dropped and lines of
    // only white space are skipped. Empty fields are dropped and fields past the third are
    // ignored. A row with fewer than three fields or a count that is not a whole number is
    // logged as an error with its line number and skipped. A leading byte-order mark is skipped.
    static SceneInfoPersistence LoadFromString(std::string_view text);
    std::string SaveToString() const;

    std::vector<SceneInfo>& SceneInfos() { return _sceneInfos; }
    const std::vector<SceneInfo>& SceneInfos() const { return _sceneInfos; }

private:
    std::vector<SceneInfo> _sceneInfos;
};

}  // namespace Zephon::Logic::SaveSystem
