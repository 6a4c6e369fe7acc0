#pragma once
#include <compare>
#include <cstddef>
#include <functional>
#include <string>

namespace Zephon::Logic::SaveSystem {

// One playable level of the level table; shared read-only by everyone who looks it up.
class LevelInfo {
public:
    LevelInfo(std::string worldName, std::string levelName, int shardletCount)
        : _worldName(std::move(worldName)), _levelName(std::move(levelName)), _shardletCount(shardletCount) {}

    const std::string& WorldName() const { return _worldName; }
    // Also the level's scene name.
    const std::string& LevelName() const { return _levelName; }
    // Collectibles placed in the level: Shards in normal mode, Novas in ultra-hard mode.
    int ShardletCount() const { return _shardletCount; }

private:
    std::string _worldName;
    std::string _levelName;
    int _shardletCount;
};

// A level by its world and name, compared by value.
class LevelKey {
public:
    LevelKey(std::string worldName, std::string levelName)
        : _worldName(std::move(worldName)), _levelName(std::move(levelName)) {}

    const std::string& WorldName() const { return _worldName; }
    const std::string& LevelName() const { return _levelName; }

    bool operator==(const LevelKey&) const = default;
    auto operator<=>(const LevelKey&) const = default;

private:
    std::string _worldName;
    std::string _levelName;
};

}  // namespace Zephon::Logic::SaveSystem

template <> struct std::hash<Zephon::Logic::SaveSystem::LevelKey> {
    size_t operator()(const Zephon::Logic::SaveSystem::LevelKey& key) const noexcept {
        size_t h = std::hash<std::string>{}(key.WorldName());
        return h ^ (std::hash<std::string>{}(key.LevelName()) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    }
};
