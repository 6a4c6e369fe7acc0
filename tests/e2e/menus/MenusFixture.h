#pragma once
// The menus as a player meets them: screens found by path below the menu root, a game started
// as the app starts it, and slots with progress.
#include <memory>
#include <string>
#include <vector>

#include "foundation/stagecore/persistence/Persistence.h"
#include "level/screens/LevelCompletionMenu.h"
#include "level/story/StoryCanvas.h"
#include "menus/screens/MenuBehaviour.h"
#include "menus/story/MenuStoryHandler.h"
#include "progression/localization/LocalizationManager.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Texture.h"
#include "platform/testing/World.h"
#include "platform/ui/Graphic.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"
#include "tests/e2e/levels/TableLevels.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/StoryTelling.h"

namespace MenusTest {

using Platform::SceneObject;
using Platform::Testing::World;
using Zephon::Logic::SaveSystem::SaveManager;
using Zephon::Logic::SaveSystem::WorldLevelManager;

inline SceneObject* Find(const std::string& path) { return SceneObject::Find(path); }

inline std::string PathOf(SceneObject* o) {
    std::string path = o->Name();
    for (auto* t = o->GetTransform()->Parent(); t; t = t->Parent()) path = t->GetSceneObject()->Name() + "/" + path;
    return path;
}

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
// the special worlds open; all completed but the first, which was never played.
inline void UnlockEverything(int slotIndex) {
    auto slot = SaveManager::GetSlotAt(slotIndex);
    for (const auto& level : WorldLevelManager::GetAllLevelInfos()) {
        auto save = slot->GetLevelSaveFor(level->WorldName(), level->LevelName());
        save->SetIsUnlocked(true);
        save->SetShardsCollected(level->ShardletCount());
        save->SetNovasCollected(level->ShardletCount());
        save->SetCompletionPercentage(level == WorldLevelManager::GetFirstLevel() ? -1 : 100);
    }
    SaveManager::SaveNow();
}

// Slot 1 with everything unlocked, and the galaxy map opened from the main menu and left to
// its fade-in's end.
inline void OpenTheWholeGalaxy(World& w) {
    UnlockEverything(1);
    Platform::Preferences::SetInt("SaveManager.SelectedSlot", 1);
    StartGame(w);
    ASSERT_TRUE(w.Press("MenuRoot/MainMenu/GalaxyMapButton"));
    w.StepSeconds(4.5f);
}


inline std::vector<std::string> Warnings(const World& w) {
    std::vector<std::string> out;
    for (const auto& entry : w.Logs())
        if (entry.type == Platform::LogType::Warning) out.push_back(entry.message);
    return out;
}

// The menu scene's story canvas.
inline Zephon::Story::StoryCanvas* MenuStoryCanvas() {
    auto* handler = Platform::FindFirstOfType<Zephon::MenuLogic::MenuStoryHandler>();
    return handler ? handler->StoryCanvas() : nullptr;
}

// Each part the menu's story told, as its text stood when complete.
inline std::vector<std::string> ToldParts(World& w, float limit = 120.0f) {
    return StoryTelling::ToldParts(w, MenuStoryCanvas(), limit);
}

using StoryTelling::StoryParts;

// The completion screen of the level that is loaded.
using TableLevels::Completion;

// TestLevel loaded in a normal or an ultra-hard run, and its completion screen.
inline Zephon::MenuLogic::LevelCompletion::LevelCompletionMenu* LoadTestLevel(World& w, bool ultraHard) {
    Thornquill::StageCore::SaveSystem::Persistence::Load<bool>("Zephon.UltraHardMode", false)->SetValue(ultraHard);
    w.LoadScene("TestLevel");
    w.Step(3);
    return Completion();
}

// The result shown as the warp exit shows it at the end of the rail: its canvas first.
inline void ShowCompletion(Zephon::MenuLogic::LevelCompletion::LevelCompletionMenu& menu) {
    menu.GetTransform()->Parent()->GetSceneObject()->SetActive(true);
    menu.Show([] {});
}

// The screen as the player sees it after the last frame; written to
// $VELKORIA_MENU_CAPTURE/<name>.png when that folder is given.
inline std::unique_ptr<Platform::Texture> CaptureScreen(const std::string& name) {
    return ScreenCapture::Read(name, "VELKORIA_MENU_CAPTURE");
}


}  // namespace MenusTest
