#pragma once
// TestLevel is a developer scene outside the level table, so it keeps no progress. A test about
// what a level of the table records plays that level's name on TestLevel's short content.
#include <string>

#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"

namespace TestLevelContent {

inline void RegisterAs(const std::string& level) {
    Platform::SceneManager::RegisterSceneBuilder(level, [](Platform::Scene& scene) {
        Platform::Content::LoadSceneFile(std::string(VELKORIA_SOURCE_DIR) + "/content/scenes/TestLevel.json", scene);
    });
}

}  // namespace TestLevelContent
