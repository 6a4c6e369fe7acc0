#pragma once
// The levels of the level table, read from the content before any engine runs so that tests can
// be made per level, and a level loaded and played as a player meets it.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/stagecore/persistence/Persistence.h"
#include "level/collectibles/Shardlets.h"
#include "level/controllers/LevelControllers.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/TransitionController.h"
#include "level/controllers/WarpBehaviours.h"
#include "level/controllers/ZephonLevel.h"
#include "level/screens/LevelCompletionMenu.h"
#include "platform/testing/World.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "progression/options/OptionsPersistence.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"

namespace TableLevels {

struct Row {
    std::string world, level;
    int collectibles = 0;
};

inline void PrintTo(const Row& r, std::ostream* os) { *os << r.world << ";" << r.level << ";" << r.collectibles; }

inline std::vector<Row> Rows() {
    std::vector<Row> rows;
    std::ifstream in(std::string(VELKORIA_SOURCE_DIR) + "/content/Resources/scenes.txt");
    for (std::string line; std::getline(in, line);) {
        std::stringstream fields(line);
        Row r;
        std::string count;
        if (std::getline(fields, r.world, ';') && std::getline(fields, r.level, ';') && std::getline(fields, count))
            rows.push_back({r.world, r.level, std::stoi(count)});
    }
    return rows;
}

// The rows of the game's own levels, each named after its world ("stationx_level2"); the table
// still lists development scenes beside them.
inline std::vector<Row> GameRows() {
    std::vector<Row> rows;
    for (auto& row : Rows()) {
        std::string prefix;
        for (char c : row.world) prefix += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (row.level.rfind(prefix + "_", 0) == 0) rows.push_back(row);
    }
    return rows;
}

inline bool HasScene(const std::string& level) {
    return std::filesystem::exists(std::string(VELKORIA_SOURCE_DIR) + "/content/scenes/" + level + ".json");
}

enum class Difficulty { Beginner, Normal, UltraHard };

inline const char* Name(Difficulty d) {
    return d == Difficulty::Beginner ? "Beginner" : d == Difficulty::Normal ? "Normal" : "UltraHard";
}

// Chooses the difficulty as the options and the galaxy map would, then loads the level.
inline Zephon::Logic::Controllers::ZephonLevel* Load(Platform::Testing::World& w, const std::string& level, Difficulty d) {
    Zephon::MenuLogic::Options::OptionsPersistence::Options().SetIsBeginner(d == Difficulty::Beginner);
    Thornquill::StageCore::SaveSystem::Persistence::Load<bool>("Zephon.UltraHardMode", false)
        ->SetValue(d == Difficulty::UltraHard);
    // The final world's conversion ends the game unless the slot holds the galaxy centre's
    // superweapon: a pilot who wins the final world has completed the centre.
    using Zephon::Logic::SaveSystem::WorldLevelManager;
    if (auto info = WorldLevelManager::GetLevelInfo(level); info && info->WorldName() == WorldLevelManager::GetFinalLevelWorld())
        if (const auto* centre = WorldLevelManager::GetLevelInfos(WorldLevelManager::GetGalaxyCenterWorld()); centre && !centre->empty())
            Zephon::Logic::SaveSystem::SaveManager::CurrentSaveSlot()
                ->GetLevelSaveFor(centre->front()->WorldName(), centre->front()->LevelName())
                ->SetCompletionPercentage(100);
    w.LoadScene(level);
    w.Step();
    return Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
}

// The completion screen of the level, once its exit has built it.
inline Zephon::MenuLogic::LevelCompletion::LevelCompletionMenu* Completion(Zephon::Logic::Controllers::ZephonLevel* level) {
    auto* exit = level ? level->ScriptContainer()->TransitionController()->ExitTransition() : nullptr;
    auto* warp = exit ? exit->GetComponent<Zephon::Logic::Behaviours::WarpExitLevelBehaviour>() : nullptr;
    return warp ? warp->CompletionMenu() : nullptr;
}

// The same for the level now loaded, found by a walk over the scene (not for every frame).
inline Zephon::MenuLogic::LevelCompletion::LevelCompletionMenu* Completion() {
    return Completion(Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>());
}

// The shards the loaded level's crates and enemies release when destroyed; the inactive copy of
// its dynamic part that a reload rebuilds from is not counted again.
inline int ReleasableShards() {
    int shards = 0;
    for (auto* spawner : Platform::FindAllOfType<Zephon::Logic::Behaviours::ShardletSpawner>(true)) {
        bool copy = false;
        for (auto* t = spawner->GetTransform(); t && !copy; t = t->Parent())
            copy = t->GetSceneObject()->Name() == Zephon::Logic::Controllers::ReloadableLevel::c_copyName;
        if (!copy) shards += spawner->Amount();
    }
    return shards;
}

inline bool CompletionShown(Zephon::Logic::Controllers::ZephonLevel* level) {
    auto* menu = Completion(level);
    return menu && menu->IsShown();
}

// Whether the completion screen of the loaded level shows, asked every frame: the level is
// looked up in the scene once, not on each call.
class CompletionWatch {
public:
    bool operator()() {
        if (!_level) _level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
        return CompletionShown(_level.Get());
    }

private:
    Platform::Ref<Zephon::Logic::Controllers::ZephonLevel> _level;
};

}  // namespace TableLevels
