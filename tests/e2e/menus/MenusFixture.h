#pragma once
// The menus as a player meets them: screens found by path below the menu root, a game started
// as the app starts it, and slots with progress.
#include <string>
#include <vector>

#include "level/story/StoryCanvas.h"
#include "menus/screens/MenuBehaviour.h"
#include "menus/story/MenuStoryHandler.h"
#include "progression/localization/LocalizationManager.h"
#include "platform/core/SceneObject.h"
#include "platform/testing/World.h"
#include "platform/ui/Graphic.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"

namespace MenusTest {

using Platform::SceneObject;
using Platform::Testing::World;
using Zephon::Logic::SaveSystem::SaveManager;
using Zephon::Logic::SaveSystem::WorldLevelManager;

inline SceneObject* Find(const std::string& path) { return SceneObject::Find(path); }

inline bool Shown(const std::string& path) {
    SceneObject* o = Find(path);
    return o && o->ActiveInHierarchy();
}

inline std::string TextAt(const std::string& path) {
    SceneObject* o = Find(path);
    auto* text = o ? o->GetComponent<Platform::UI::Text>() : nullptr;
    return text ? text->GetText() : "<none>";
}

// The screens shown below the menu root, by name.
inline std::vector<std::string> ShownScreens() {
    std::vector<std::string> out;
    SceneObject* root = Find("MenuRoot");
    if (!root) return out;
    for (int i = 0; i < root->GetTransform()->ChildCount(); ++i) {
        SceneObject* child = root->GetTransform()->GetChild(i)->GetSceneObject();
        if (child->ActiveSelf() && child->GetComponent<Zephon::MenuLogic::IMenu>()) out.push_back(child->Name());
    }
    return out;
}

// Starts the game as the app does and runs until the start-up scene has gone.
inline void StartGame(World& w) {
    w.LoadScene("startup");
    w.Step(3);
}

// Every level of the table unlocked in the slot, with every shard and nova collected so that
// the special worlds open.
inline void UnlockEverything(int slotIndex) {
    auto slot = SaveManager::GetSlotAt(slotIndex);
    for (const auto& level : WorldLevelManager::GetAllLevelInfos()) {
        auto save = slot->GetLevelSaveFor(level->WorldName(), level->LevelName());
        save->SetIsUnlocked(true);
        save->SetShardsCollected(level->ShardletCount());
        save->SetNovasCollected(level->ShardletCount());
        save->SetCompletionPercentage(level->LevelName() == "TestLevel" ? -1 : 100);
    }
    SaveManager::SaveNow();
}


inline std::vector<std::string> Warnings(const World& w) {
    std::vector<std::string> out;
    for (const auto& entry : w.Logs())
        if (entry.type == Platform::LogType::Warning) out.push_back(entry.message);
    return out;
}

// The menu scene's story canvas.
inline Zephon::Story::StoryCanvas* MenuStoryCanvas() {
    auto* handler = Platform::FindObjectOfType<Zephon::MenuLogic::MenuStoryHandler>();
    return handler ? handler->StoryCanvas() : nullptr;
}

// Each part a story told, as its text stood when complete: waits up to a second for a story
// to begin, then runs until it ends.
inline std::vector<std::string> ToldParts(World& w, float limit = 120.0f) {
    std::vector<std::string> told;
    auto* canvas = MenuStoryCanvas();
    if (!canvas) return told;
    for (int i = 0; i < 60 && !canvas->IsPlaying(); ++i) w.Step();
    std::string current;
    for (float t = 0.0f; canvas->IsPlaying() && t < limit; t += 1.0f / 60.0f) {
        w.Step();
        const std::string text = canvas->TextComponent()->GetText();
        if (text.compare(0, current.size(), current) != 0 || text.empty()) {
            if (!current.empty()) told.push_back(current);
            current.clear();
        }
        if (!text.empty()) current = text;
    }
    if (!current.empty()) told.push_back(current);
    return told;
}

// The parts of the story sections in the current locale, as ToldParts sees them.
inline std::vector<std::string> StoryParts(const std::vector<std::string>& keys) {
    std::vector<std::string> parts;
    for (const auto& key : keys) {
        EXPECT_TRUE(Zephon::Localization::LocalizationManager::HasStoryText(key)) << key;
        for (const auto& part : Zephon::Localization::LocalizationManager::GetStoryText(key)->Parts()) {
            std::string text;
            for (const auto& run : part.TextParts())
                if (run.Text()) text += *run.Text();
            parts.push_back(text);
        }
    }
    return parts;
}

}  // namespace MenusTest
