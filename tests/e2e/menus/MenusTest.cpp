// The menus as a player goes through them, from the start of the game into a level.
#include <gtest/gtest.h>

#include <string>

#include "foundation/stagecore/timers/Scheduler.h"
#include "foundation/stagecore/timers/StaticRoutine.h"
#include "level/controllers/ZephonLevel.h"
#include "level/rail/MainFollower.h"
#include "menus/screens/CreditsScreen.h"
#include "menus/screens/GalaxyMapMenu.h"
#include "menus/screens/LevelSelectMenu.h"
#include "menus/screens/LoadingScreenMenu.h"
#include "menus/screens/MainMenu.h"
#include "menus/screens/MenuBehaviour.h"
#include "menus/screens/Pagination.h"
#include "menus/screens/SaveSlotMenu.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/runtime/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "progression/options/OptionsPersistence.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"

using Platform::SceneObject;
using Platform::Testing::World;
using Zephon::Logic::SaveSystem::SaveManager;
using Zephon::Logic::SaveSystem::WorldLevelManager;
using Zephon::MenuLogic::MenuBehaviour;
using Zephon::MenuLogic::TargetScene;
using Zephon::MenuLogic::LoadingScreen::LoadingScreenMenu;

namespace {

SceneObject* Find(const std::string& path) { return SceneObject::Find(path); }

bool Shown(const std::string& path) {
    SceneObject* o = Find(path);
    return o && o->ActiveInHierarchy();
}

std::string TextAt(const std::string& path) {
    SceneObject* o = Find(path);
    auto* text = o ? o->GetComponent<Platform::UI::Text>() : nullptr;
    return text ? text->GetText() : "<none>";
}

// The screens shown below the menu root, by name.
std::vector<std::string> ShownScreens() {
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
void StartGame(World& w) {
    w.LoadScene("startup");
    w.Step(3);
}

// Every level of the table unlocked in the slot, with every shard and nova collected so that
// the special worlds open.
void UnlockEverything(int slotIndex) {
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

}  // namespace

TEST(MenusTest, AFreshGameStartsOnTheSaveSlotsAndAChosenSlotLeadsToTheMainMenu) {
    World w;
    StartGame(w);
    EXPECT_EQ(Platform::SceneManager::GetSceneByName("startup"), nullptr) << "the start-up scene is unloaded";
    ASSERT_EQ(Platform::SceneManager::GetActiveScene()->Name(), "mainmenu");
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"SaveSlotSelection"}) << ::testing::PrintToString(w.Errors());
    EXPECT_EQ(TextAt("MenuRoot/SaveSlotSelection/Slot1/SelectButton/Label"), "Empty slot");
    EXPECT_FALSE(Shown("MenuRoot/SaveSlotSelection/Slot1/DeleteButton"));

    ASSERT_TRUE(w.Press("MenuRoot/SaveSlotSelection/Slot2/SelectButton"));
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("SaveManager.SelectedSlot", 0), 2);
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(TextAt("MenuRoot/MainMenu/ContinueButton/Label"), "New game");
    // A brand-new slot: the first level is unlocked at once; map and store wait for the second.
    EXPECT_TRUE(SaveManager::CurrentSaveSlot()->GetLevelSaveFor("FrozenZone", "frozenzone_level1")->IsUnlocked());
    EXPECT_FALSE(Shown("MenuRoot/MainMenu/GalaxyMapButton"));
    EXPECT_FALSE(Shown("MenuRoot/MainMenu/StoreButton"));
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}
