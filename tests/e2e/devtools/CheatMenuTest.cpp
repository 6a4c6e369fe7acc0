/*
 * Walks a simulated game from its title to the main menu, enters the hidden shape sequence there,
 * and checks what the cheat menu writes into the current save slot. Two tests draw the strokes;
 * the others open the menu directly through OpenCheatMenu, which builds on NewSlotMainMenu.
 * Developer mode is a static setting, so each test sets it before the game starts. The slot is
 * read back after the menu has been closed or hidden, as the close button is what applies a
 * choice.
 */
#include <gtest/gtest.h>

#include "devtools/cheats/CheatMenu.h"
#include "menus/screens/MainMenu.h"
#include "platform/runtime/Application.h"
#include "platform/ui/Widgets.h"
#include "progression/saves/GalaxySaveSlot.h"
#include "progression/saves/LevelSave.h"
#include "tests/e2e/menus/MenusFixture.h"

using namespace MenusTest;
using Thornquill::StageCore::Input::Shapes::ShapeKind;
using Zephon::MenuLogic::MainMenu;
using Zephon::MenuLogic::MenuBehaviour;
using Zephon::MenuLogic::Cheats::CheatMenu;

namespace {

// The main menu of a new slot 2.
MainMenu* NewSlotMainMenu(World& w) {
    StartGame(w);
    EXPECT_TRUE(w.Press("MenuRoot/SaveSlotSelection/Slot2/SelectButton"));
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"MainMenu"});
    return Find("MenuRoot/MainMenu")->GetComponent<MainMenu>();
}

// Hands the menu shapes as if already recognised, so the same two points serve for every stroke,
// whatever its shape.
void Draw(MainMenu& menu, std::vector<ShapeKind> shapes) { menu.OnAsyncShape(shapes, {{0.5f, 0.5f}, {0.5f, 0.6f}}); }

// The cheat menu opened from the main menu of a new slot, past its first frame.
CheatMenu* OpenCheatMenu(World& w) {
    NewSlotMainMenu(w);
    Find("MenuRoot")->GetComponent<MenuBehaviour>()->ShowCheatMenu();
    w.Step(2);
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"CheatMenu"});
    // The check above does not stop the helper, so callers assert on this pointer before using it.
    return Platform::FindFirstOfType<CheatMenu>();
}

void DrawSequence(MainMenu& menu) {
    // Flash stands before the wanted shape in each list, so the sequence advances only if the menu
    // looks through all the shapes of a stroke and not just the first.
    for (ShapeKind shape : MainMenu::c_cheatSequence) Draw(menu, {ShapeKind::Flash, shape});
}

}  // namespace

TEST(CheatMenuTest, TheHiddenSequenceAdvancesResetsAndOpensTheCheatMenuAtTen) {
    World w;
    Platform::Application::SetDeveloperMode(true);
    MainMenu* menu = NewSlotMainMenu(w);
    ASSERT_TRUE(menu);
    const auto& seq = MainMenu::c_cheatSequence;
    Draw(*menu, {seq[0]});
    Draw(*menu, {seq[1]});
    EXPECT_EQ(menu->CodeIndex(), 2);
    // A stroke that misses goes back to the start and is not tried as the first shape again.
    ASSERT_NE(seq[2], seq[0]);
    // The index is 2 and seq[2] is due, so this stroke misses. A menu that tried it again as a
    // first shape would end at 1, not 0.
    Draw(*menu, {seq[0]});
    EXPECT_EQ(menu->CodeIndex(), 0);
    Draw(*menu, {ShapeKind::Flash});
    EXPECT_EQ(menu->CodeIndex(), 0);

    // The failed strokes left the index at 0, so the whole sequence fits from here. Its last shape
    // opens the menu and also puts the index back to 0.
    DrawSequence(*menu);
    EXPECT_EQ(menu->CodeIndex(), 0);
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"CheatMenu"});
}

TEST(CheatMenuTest, TheSequenceIsIgnoredWithoutDeveloperModeAndOnASlotWithProgress) {
    // Each pass has a single reason to ignore the strokes: first a new slot without developer
    // mode, then developer mode on a slot with progress.
    for (bool developer : {false, true}) {
        World w;
        Platform::Application::SetDeveloperMode(developer);
        if (developer) {
            UnlockEverything(1);
            // The progress and the selected slot must be in place before StartGame, which then
            // comes up on the main menu without a press on the slot selection.
            Platform::Preferences::SetInt("SaveManager.SelectedSlot", 1);
            StartGame(w);
        } else {
            NewSlotMainMenu(w);
        }
        ASSERT_EQ(ShownScreens(), std::vector<std::string>{"MainMenu"});
        MainMenu* menu = Find("MenuRoot/MainMenu")->GetComponent<MainMenu>();
        DrawSequence(*menu);
        EXPECT_EQ(ShownScreens(), std::vector<std::string>{"MainMenu"}) << developer;
        // Calling this directly goes round the sequence. Progress on the slot does not stop it, so
        // the second pass finds a cheat menu and the first finds none.
        Find("MenuRoot")->GetComponent<MenuBehaviour>()->ShowCheatMenu();
        EXPECT_EQ(Platform::FindFirstOfType<CheatMenu>(true) != nullptr, developer) << "the template is loaded in developer mode only";
        Platform::Application::SetDeveloperMode(false);
    }
}

namespace {

struct Target {
    // A level of -1 leaves both dropdowns untouched and tests the menu's default choice; otherwise
    // it is the index within the world.
    std::string world;
    int level;
};

}  // namespace

TEST(CheatMenuTest, ClosingAppliesTheProgressOfAPlayerWhoReachedTheChosenLevel) {
    const std::vector<Target> targets = {{"", -1}, {"StationX", 2}, {"GalaxyCenter", 0}, {"FarOuterSpace", 0}};
    for (const auto& target : targets) {
        World w;
        Platform::Application::SetDeveloperMode(true);
        CheatMenu* cheat = OpenCheatMenu(w);
        ASSERT_TRUE(cheat);
        const auto& worlds = WorldLevelManager::GetWorldNames();
        std::shared_ptr<const Zephon::Logic::SaveSystem::LevelInfo> chosen = WorldLevelManager::GetLevelInfos(worlds[0])->front();
        if (target.level >= 0) {
            // A name that is not in the list gives an index equal to the list's size, which the
            // next line catches.
            const int world = static_cast<int>(std::find(worlds.begin(), worlds.end(), target.world) - worlds.begin());
            ASSERT_LT(world, static_cast<int>(worlds.size()));
            // The world is set before the level because the level index counts within the chosen
            // world.
            Find("MenuRoot/CheatMenu/WorldDropdown")->GetComponent<Platform::UI::Dropdown>()->SetValue(world);
            Find("MenuRoot/CheatMenu/LevelDropdown")->GetComponent<Platform::UI::Dropdown>()->SetValue(target.level);
            chosen = (*WorldLevelManager::GetLevelInfos(target.world))[static_cast<size_t>(target.level)];
        }
        cheat->OnLevelSelected(99);  // outside the list: ignored
        // Compares addresses: the menu must hold the very object that WorldLevelManager lists,
        // still unchanged after the index 99.
        ASSERT_EQ(cheat->SelectedLevelInfo(), chosen.get());
        ASSERT_TRUE(w.Press("MenuRoot/CheatMenu/CloseButton"));
        EXPECT_EQ(ShownScreens(), std::vector<std::string>{"MainMenu"});

        auto slot = SaveManager::CurrentSaveSlot();
        EXPECT_TRUE(slot->AreCheatsEnabled());
        const bool farOuterSpace = chosen->WorldName() == "FarOuterSpace";
        const bool special = farOuterSpace || chosen->WorldName() == "OuterSpace" || chosen->WorldName() == "GalaxyCenter";
        // Stays true until the walk meets the chosen level. With StationX and index 2, the levels
        // listed before its third are complete, the third is only unlocked and the later ones are
        // untouched. For a special world it never turns false, so the levels after the target must
        // be complete as well.
        bool reached = true;
        for (const auto& level : WorldLevelManager::GetAllLevelInfos()) {
            auto save = slot->GetLevelSaveFor(level->WorldName(), level->LevelName());
            const std::string at = level->LevelName() + " for " + chosen->LevelName();
            if (level->LevelName() == chosen->LevelName()) {
                EXPECT_TRUE(save->IsUnlocked()) << at;
                // An unfinished level may hold zero or a negative percentage, so both pass.
                EXPECT_LE(save->CompletionPercentage(), 0) << at;
                if (!special) reached = false;
                continue;
            }
            if (!reached) {
                // Past the target nothing changed.
                EXPECT_FALSE(save->IsUnlocked()) << at;
                EXPECT_NE(save->CompletionPercentage(), 100) << at;
                continue;
            }
            EXPECT_TRUE(save->IsUnlocked()) << at;
            EXPECT_EQ(save->CompletionPercentage(), 100) << at;
            EXPECT_EQ(save->ShardsCollected(), level->ShardletCount()) << at;
            // Only a target in FarOuterSpace also fills the novas, up to the shardlet count, and
            // the ultra hard percentage.
            EXPECT_EQ(save->NovasCollected(), farOuterSpace ? level->ShardletCount() : 0) << at;
            EXPECT_EQ(save->CompletionPercentageUltraHard(), farOuterSpace ? 100 : 0) << at;
        }
        Platform::Application::SetDeveloperMode(false);
    }
}

TEST(CheatMenuTest, ASwitchOfScreensOnlyHidesTheCheatMenu) {
    World w;
    Platform::Application::SetDeveloperMode(true);
    ASSERT_TRUE(OpenCheatMenu(w));
    Find("MenuRoot")->GetComponent<MenuBehaviour>()->ShowOptions();
    EXPECT_FALSE(Shown("MenuRoot/CheatMenu"));
    // The flag is written on closing, so a menu that was merely hidden leaves the slot as it was.
    EXPECT_FALSE(SaveManager::CurrentSaveSlot()->AreCheatsEnabled());
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"OptionsMenu"});
}
