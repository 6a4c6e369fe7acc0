// The rules the menu screens keep on the player's road: which loads the loading screen refuses
// and in which mode it loads, where Continue leads, and the delete confirmation of a slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/screens/LoadingScreenMenu.h"
#include "menus/screens/MenuBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Preferences.h"
#include "platform/runtime/Time.h"
#include "platform/services/Popups.h"
#include "progression/options/OptionsPersistence.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/World.h"
#include "platform/ui/Canvas.h"
#include "tests/support/ContentWithout.h"
#include "tests/support/TestLevelContent.h"
#include "tests/e2e/menus/MenusFixture.h"

using namespace MenusTest;
using Zephon::MenuLogic::MenuBehaviour;
using Zephon::MenuLogic::LoadingScreen::LoadingCircle;
using Zephon::MenuLogic::LoadingScreen::LoadingScreenMenu;

namespace {

// The menu of a started game with slot 1 chosen (its first level unlocked by the main menu).
MenuBehaviour* StartInSlot1(World& w) {
    // The game has to be running before the button can be pressed. A failed press is only recorded
    // and the helper goes on, and the returned menu may be null, so callers assert it before use.
    StartGame(w);
    EXPECT_TRUE(w.Press("MenuRoot/SaveSlotSelection/Slot1/SelectButton"));
    return Platform::FindFirstOfType<MenuBehaviour>();
}

}  // namespace

// The first level of the table, unlocked in a new slot, on TestLevel's short content.
const std::string c_first = "frozenzone_level1";

// Each row states the whole outcome of one ShowAndLoad call: its return value, the log line, the
// flag left in the preferences and the scene that is active afterwards. A refusal must leave all
// of these as they were, apart from the log.
TEST(MenuRulesTest, TheLoadingScreenRefusesLockedAndUnknownLevelsAndLoadsUltraHardOnlyAfterANormalCompletion) {
    // A load writes 0 or 1 to the key, so finding 7 there afterwards proves that a refused load
    // returned before it wrote the mode.
    const int untouched = 7;  // no flag written
    const struct {
        std::string level;
        // The rows use -1 for a level not completed, 99 for one just short of it and 100 for the
        // one value here that opens ultra hard.
        int completion;  // normal completion of the first level
        bool ultraHard;
        bool loads;
        int flag;
        std::string log;
    } cases[] = {
        {"frozenzone_level2", -1, false, false, untouched, "Level frozenzone_level2 is not unlocked but tried to load!"},
        {"no_such_level", -1, false, false, untouched, "Level info for scene no_such_level could not be found"},
        // A developer scene is no level of the table: the menus do not load it.
        {"TestLevel", -1, false, false, untouched, "Level info for scene TestLevel could not be found"},
        {c_first, 99, true, true, 0,
         "Tried to load level " + c_first + " in ultra hard mode but was not completed in normal mode - loading normal mode!"},
        {c_first, 100, true, true, 1, "Loading scene: " + c_first},
        {c_first, -1, false, true, 0, "Loading scene: " + c_first},
    };
    // One registration ahead of the loop serves all the rows, so the three that do load run on the
    // short content.
    TestLevelContent::RegisterAs(c_first);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level + " " + std::to_string(c.completion) + (c.ultraHard ? " ultra hard" : ""));
        // Every row starts in a world of its own with slot 1 chosen anew, because a row that loads
        // leaves the menu scene and would give the next one nothing to start from.
        World w;
        auto* root = StartInSlot1(w);
        ASSERT_NE(root, nullptr);
        // This has to be set before ShowAndLoad, which picks the mode from it: asking for ultra
        // hard at 99 still loads, but with flag 0, while at 100 the flag becomes 1.
        SaveManager::CurrentSaveSlot()->GetLevelSaveFor("FrozenZone", c_first)->SetCompletionPercentage(c.completion);
        Platform::Preferences::SetInt(LoadingScreenMenu::c_ultraHardModeKey, untouched);
        EXPECT_EQ(root->ShowAndLoad(c.level, c.ultraHard), c.loads);
        EXPECT_TRUE(w.HasLog(c.log));
        // The default of -1 matches none of the expected values 7, 0 and 1, so a key that was
        // removed fails the check as well.
        EXPECT_EQ(Platform::Preferences::GetInt(LoadingScreenMenu::c_ultraHardModeKey, -1), c.flag);
        // Checked before any step is taken: the loading screen is up as soon as the call returns,
        // and a refused call puts none up.
        EXPECT_EQ(LoadingScreenMenu::CurrentLoadingScreen() != nullptr, c.loads);
        // The scene changes during the steps, not inside the call. A refused row takes the same
        // two steps, to show that nothing was queued and the main menu stays.
        w.Step(2);
        EXPECT_EQ(Platform::SceneManager::GetActiveScene()->Name(), c.loads ? c.level : "mainmenu");
    }
}

// The refusal must be without side effects: the second call may neither start another load nor
// cancel the running one, so the level still becomes the active scene.
TEST(MenuRulesTest, ASecondLoadWhileOneRunsIsRefusedAndTheFirstGoesOn) {
    TestLevelContent::RegisterAs(c_first);
    World w;
    auto* root = StartInSlot1(w);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->ShowAndLoad(c_first, false));
    // No step lies between the two calls, so the first load is certain to be unfinished here.
    EXPECT_FALSE(root->ShowAndLoad(c_first, false));
    EXPECT_TRUE(w.HasLog("Tried to show 2 loading screens at the same time."));
    // Both calls name the same level, so a single line in the log shows that the second call never
    // got as far as loading.
    EXPECT_EQ(w.CountLogs("Loading scene: " + c_first), 1);
    w.Step(2);
    EXPECT_EQ(Platform::SceneManager::GetActiveScene()->Name(), c_first);
}

TEST(MenuRulesTest, TheSpinnerTurnsOnRealTimeWhileTheGameIsStopped) {
    World w;
    auto* spinner = SceneObject::Create("Spinner");
    auto* rect = spinner->AddComponent<Platform::UI::RectTransform>();
    spinner->AddComponent<LoadingCircle>();
    // With the time scale at zero, a rotation driven by scaled time would stay at 0 and miss the
    // expected range.
    Platform::Time::SetTimeScale(0.0f);
    w.StepSeconds(0.5f);
    // 300 degrees a second for 0.5 seconds makes 150, negative for clockwise. The tolerance of 6
    // degrees equals 0.02 seconds of turning, which leaves room for about one frame more or less.
    EXPECT_NEAR(rect->rotation, -150.0f, 6.0f) << "300 degrees a second, clockwise";
}

// The two blocks cover the two outcomes of Continue: a level to load when the progress has a gap,
// and the galaxy map when every level is done.
TEST(MenuRulesTest, ContinueTakesTheLastPlayableLevelBeforeTheFirstLockedOneOrTheMapInTheLastWorlds) {
    {
        // Declared before the world that reads from its path, so it is destroyed after that world.
        const TestSupport::ContentWithout pack({"frozenzone_level2"});
        World::Options options;
        options.contentPath = pack.Path();
        World w(options);
        StartInSlot1(w);
        auto slot = SaveManager::CurrentSaveSlot();
        // The slot now has level 1 completed, level 2 unlocked but without a scene, and nothing
        // set for level 3. Of the levels before the gap only level 1 can be played.
        slot->GetLevelSaveFor("FrozenZone", "frozenzone_level1")->SetCompletionPercentage(100);
        slot->GetLevelSaveFor("FrozenZone", "frozenzone_level2")->SetIsUnlocked(true);
        // Level 3 is not unlocked here, so an unlocked level 4 behind it must not draw Continue
        // past the gap.
        slot->GetLevelSaveFor("FrozenZone", "frozenzone_level4")->SetIsUnlocked(true);  // out of order
        ASSERT_TRUE(w.Press("MenuRoot/MainMenu/ContinueButton"));
        // frozenzone_level2 has no scene in this pack: the last one that can be played.
        EXPECT_TRUE(w.HasLog("Try load level @ frozenzone_level1")) << "at once, without the galaxy zoom";
        EXPECT_FALSE(w.HasLog("Try load level @ frozenzone_level4"));
        // Level 2 has to be passed over while choosing. Trying it first and falling back after a
        // failure would leave this message in the log.
        EXPECT_FALSE(w.HasLogContaining("is missing and cannot be loaded"));
    }
    {
        World w;
        StartInSlot1(w);
        auto slot = SaveManager::CurrentSaveSlot();
        // With every level unlocked and at 100 there is no locked level to stop before and none
        // left to finish, so Continue has no level to offer.
        for (const auto& level : WorldLevelManager::GetAllLevelInfos()) {
            auto save = slot->GetLevelSaveFor(level->WorldName(), level->LevelName());
            save->SetIsUnlocked(true);
            save->SetCompletionPercentage(100);
        }
        ASSERT_TRUE(w.Press("MenuRoot/MainMenu/ContinueButton"));
        // The absent log line and the map as the one shown screen belong together: the map must
        // appear instead of a load, not on the way to one.
        EXPECT_FALSE(w.HasLogContaining("Try load level @"));
        EXPECT_EQ(ShownScreens(), std::vector<std::string>{"GalaxyMap"});
    }
}

TEST(MenuRulesTest, DeletingASlotAsksFirstAndDecliningChangesNothing) {
    World w;
    // Filled before the game starts, so the slot screen already finds progress in slot 2 when it
    // is first drawn.
    UnlockEverything(2);
    StartGame(w);
    ASSERT_EQ(ShownScreens(), std::vector<std::string>{"SaveSlotSelection"});
    const std::string slot = "MenuRoot/SaveSlotSelection/Slot2/";
    const std::string dialog = "MenuRoot/SaveSlotSelection/YesNoDialog/Panel/";
    // Kept as the reference for the declined delete. The check against the empty label makes sure
    // that there is progress to lose, without which the later comparison would prove nothing.
    const std::string progress = TextAt(slot + "SelectButton/Label");
    EXPECT_NE(progress, "Empty slot");

    ASSERT_TRUE(w.Press(slot + "DeleteButton"));
    ASSERT_TRUE(Shown(dialog + "Title"));
    ASSERT_TRUE(w.Press(dialog + "NoButton"));
    EXPECT_FALSE(Shown(dialog + "Title"));
    // The save and its label are checked separately, since a slot could be cleared without its
    // label being redrawn, or the other way round.
    EXPECT_FALSE(SaveManager::GetSlotAt(2)->IsNew());
    EXPECT_EQ(TextAt(slot + "SelectButton/Label"), progress);

    // The same button opens the dialog a second time, which also shows that declining left it
    // usable.
    ASSERT_TRUE(w.Press(slot + "DeleteButton"));
    ASSERT_TRUE(w.Press(dialog + "YesButton"));
    EXPECT_FALSE(Shown(dialog + "Title"));
    EXPECT_TRUE(SaveManager::GetSlotAt(2)->IsNew());
    EXPECT_EQ(TextAt(slot + "SelectButton/Label"), "Empty slot");
    // An empty slot has nothing to delete, so its delete button goes away, while the player stays
    // on the slot screen.
    EXPECT_FALSE(Shown(slot + "DeleteButton"));
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"SaveSlotSelection"});
}

TEST(MenuRulesTest, TheFirstStartAsksTheBeginnerQuestionOnceAndAnAnswerIsKept) {
    World w;
    StartGame(w);
    // Counts by the localized title, so other messages that happen to be open do not disturb the
    // result, and a question asked twice shows up as 2.
    auto asked = [] {
        int count = 0;
        for (const auto& popup : Platform::Services::PopupHost::OpenMessages())
            count += popup->Title() == Zephon::Localization::LocalizationManager::GetStaticText("beginnerdialog_title");
        return count;
    };
    ASSERT_EQ(asked(), 1);
    // Loading the menu again without answering must not stack a second question on the one still
    // open.
    w.LoadScene("mainmenu");
    EXPECT_EQ(asked(), 1) << "once a run";
    auto popup = Platform::Services::PopupHost::OpenMessage();
    // The assertion covers both a missing popup and a popup without such a button; the null test
    // comes first, so Press is never called on null.
    ASSERT_TRUE(popup && popup->Press("Yes"));
    EXPECT_FALSE(Zephon::MenuLogic::Options::OptionsPersistence::Options().IsBeginner());

    // The restart separates what was stored from what was held in memory: the answer must be read
    // back, and the question must not return.
    w.Restart();
    StartGame(w);
    EXPECT_EQ(asked(), 0);
    EXPECT_FALSE(Zephon::MenuLogic::Options::OptionsPersistence::Options().IsBeginner());
}
