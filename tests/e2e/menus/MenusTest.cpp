// The menus as a player goes through them, from the start of the game into a level.
#include <gtest/gtest.h>

#include <string>

#include "foundation/stagecore/input/AsyncInput.h"
#include "foundation/stagecore/input/AsyncInputHandler.h"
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
#include "platform/prefs/Preferences.h"
#include "platform/runtime/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "progression/options/OptionsPersistence.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"
#include "tests/support/ContentWithout.h"
#include "tests/support/TestLevelContent.h"
#include "tests/e2e/menus/MenusFixture.h"

using namespace MenusTest;
using Zephon::Logic::SaveSystem::SaveManager;
using Zephon::Logic::SaveSystem::WorldLevelManager;
using Zephon::MenuLogic::MenuBehaviour;
using Zephon::MenuLogic::TargetScene;
using Zephon::MenuLogic::LoadingScreen::LoadingScreenMenu;


// Goes through one run from start-up to the intro scene with no save written beforehand, so every
// expectation rests on the press before it. The ASSERT lines stand where the steps after them need
// the result, such as a button that must exist to be pressed; the EXPECT lines let the run go on
// and report more than one difference.
TEST(MenusTest, AFreshGameStartsOnTheSaveSlotsAndAChosenSlotLeadsToTheMainMenu) {
    World w;
    StartGame(w);
    EXPECT_EQ(Platform::SceneManager::GetSceneByName("startup"), nullptr) << "the start-up scene is unloaded";
    ASSERT_EQ(Platform::SceneManager::GetActiveScene()->Name(), "mainmenu");
    // The whole list is compared, so a second screen left active fails here just as a missing one
    // does.
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"SaveSlotSelection"}) << ::testing::PrintToString(w.Errors());
    EXPECT_EQ(TextAt("MenuRoot/SaveSlotSelection/Slot1/SelectButton/Label"), "Empty slot");
    EXPECT_FALSE(Shown("MenuRoot/SaveSlotSelection/Slot1/DeleteButton"));

    ASSERT_TRUE(w.Press("MenuRoot/SaveSlotSelection/Slot2/SelectButton"));
    // The press itself stores the choice under the key that the other tests write by hand to have
    // a slot restored. The fallback of 0 differs from 2, so a missing key fails too.
    EXPECT_EQ(Platform::Preferences::GetInt("SaveManager.SelectedSlot", 0), 2);
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(TextAt("MenuRoot/MainMenu/ContinueButton/Label"), "New game");
    // A brand-new slot: the first level is unlocked at once; map and store wait for the second.
    EXPECT_TRUE(SaveManager::CurrentSaveSlot()->GetLevelSaveFor("FrozenZone", "frozenzone_level1")->IsUnlocked());
    EXPECT_FALSE(SaveManager::CurrentSaveSlot()->GetLevelSaveFor("FrozenZone", "frozenzone_level2")->IsUnlocked());
    // The result is dereferenced without a check, so asking for a name outside the level table
    // must still give back a save, and that save must be locked.
    EXPECT_FALSE(SaveManager::CurrentSaveSlot()->GetLevelSaveFor("FrozenZone", "TestLevel")->IsUnlocked())
        << "the developer scene is no level of the table";
    EXPECT_FALSE(Shown("MenuRoot/MainMenu/GalaxyMapButton"));
    EXPECT_FALSE(Shown("MenuRoot/MainMenu/StoreButton"));
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());

    // A new game begins with the intro scene.
    ASSERT_TRUE(w.Press("MenuRoot/MainMenu/ContinueButton"));
    // No frame is stepped between the press and these checks: the request and the start of loading
    // are logged within the press, while the scene is expected to be active after two more frames.
    EXPECT_TRUE(w.HasLog("Try load level @ intro_cinematic"));
    EXPECT_TRUE(w.HasLog("Loading scene: intro_cinematic"));
    w.Step(2);
    EXPECT_EQ(Platform::SceneManager::GetActiveScene()->Name(), "intro_cinematic");
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

// Follows the longer way into a level: main menu, map, level pages, zoom, then the level itself.
// Level 1 is registered from the test content so that it can be entered, while the pack leaves out
// level 2 to give the second page a completed level that still cannot be started.
TEST(MenusTest, TheGalaxyMapLeadsThroughTheLevelPagesIntoTheFirstLevel) {
    TestLevelContent::RegisterAs("frozenzone_level1");
    // Declared before the world, so it outlives it: locals are destroyed in reverse order, and the
    // world's content path comes from this pack.
    const TestSupport::ContentWithout pack({"frozenzone_level2"});
    World::Options options;
    options.contentPath = pack.Path();
    World w(options);
    // Progress and slot choice must be written before StartGame, because start-up decides from
    // them between the slot selection and the main menu. Set afterwards, they would come too late
    // for the screen expected below.
    UnlockEverything(1);
    Platform::Preferences::SetInt("SaveManager.SelectedSlot", 1);
    StartGame(w);
    ASSERT_EQ(ShownScreens(), std::vector<std::string>{"MainMenu"}) << "a stored slot with progress is restored";
    EXPECT_EQ(TextAt("MenuRoot/MainMenu/ContinueButton/Label"), "Continue");

    ASSERT_TRUE(w.Press("MenuRoot/MainMenu/GalaxyMapButton"));
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"GalaxyMap"});
    // Animated: the last world fades in 3.5 s after the first; a tap shows everything at once,
    // but not the tap that opened the map.
    w.StepSeconds(0.2f);
    using Zephon::MenuLogic::GalaxyMap::GalaxyMapMenu;
    // At 0.2 s the last world is still fully hidden, which shows that the press that opened the
    // map did not also count as the tap that ends the fade-in.
    EXPECT_EQ(GalaxyMapMenu::GetRendererOpacity(Find("MenuRoot/GalaxyMap/Worlds/FarOuterSpace")), 0.0f);
    // Positions are fractions of the view, so 0.02 lies at the far left edge. The tap has to end
    // the fade-in without opening a world, since a marker is pressed right after it.
    w.Tap(Platform::Vector2(0.02f, 0.5f));
    EXPECT_EQ(GalaxyMapMenu::GetRendererOpacity(Find("MenuRoot/GalaxyMap/Worlds/FarOuterSpace")), 1.0f);
    ASSERT_TRUE(w.Press("MenuRoot/GalaxyMap/Worlds/FrozenZone/Button"));

    ASSERT_EQ(ShownScreens(), std::vector<std::string>{"LevelSelect"});
    const std::string pages = "MenuRoot/LevelSelect/Pagination/";
    auto title = [&](int index) {
        // Pages are picked by child index, because a path names an object and cannot ask for the
        // second page as such. Nothing is checked for null, so the index must be below the number
        // of pages.
        SceneObject* page = Find(pages + "Content")->GetTransform()->GetChild(index)->GetSceneObject();
        return page->GetTransform()->Find("Title")->GetSceneObject()->GetComponent<Platform::UI::Text>()->GetText();
    };
    EXPECT_EQ(title(0), "First Contact");
    // The expected width is worked out from the level table instead of being fixed: five levels,
    // for instance, would give 5 * 66 = 330 at a height of 66.
    EXPECT_EQ(Find(pages + "Header")->GetComponent<Platform::UI::RectTransform>()->sizeDelta,
              Platform::Vector2(static_cast<float>(WorldLevelManager::GetLevelInfos("FrozenZone")->size()) * 66, 66))
        << "one tab per level";
    // UnlockEverything stores -1 for the first level to mark it as never played, and the page must
    // turn that into 0% instead of printing the -1.
    EXPECT_EQ(TextAt(pages + "Content/Page/Progress"), "Progress: <#961A00>0%") << "never completed shows 0";
    EXPECT_FALSE(Shown("MenuRoot/LevelSelect/StartUltraHardButton")) << "not completed in normal mode";
    EXPECT_FALSE(Shown("MenuRoot/LevelSelect/PreviousButton"));
    ASSERT_TRUE(w.Press("MenuRoot/LevelSelect/NextButton"));
    EXPECT_TRUE(Shown("MenuRoot/LevelSelect/PreviousButton"));
    EXPECT_EQ(title(1), "Glacier Run");
    // The save holds 100% for this level, so progress alone would offer the button. The missing
    // scene has to win over it, and the first page showed the opposite case: a scene, but no
    // completion.
    EXPECT_FALSE(Shown("MenuRoot/LevelSelect/StartUltraHardButton")) << "completed, but the content has no scene for it";
    ASSERT_TRUE(w.Press("MenuRoot/LevelSelect/PreviousButton"));
    EXPECT_FALSE(Shown("MenuRoot/LevelSelect/PreviousButton"));

    ASSERT_TRUE(w.Press("MenuRoot/LevelSelect/StartButton"));
    // Checked before a frame is stepped: the press may start the zoom but not the load. The 2.1 s
    // below carry the world past the zoom's end, where the same message must have appeared.
    EXPECT_TRUE(w.HasLog("Try load level @ frozenzone_level1") == false) << "the galaxy zoom plays first";
    w.StepSeconds(2.1f);
    EXPECT_TRUE(w.HasLog("Try load level @ frozenzone_level1"));
    EXPECT_TRUE(w.HasLog("Loading scene: frozenzone_level1"));
    w.Step(2);
    EXPECT_EQ(Platform::SceneManager::GetActiveScene()->Name(), "frozenzone_level1");
    EXPECT_NE(Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>(), nullptr);
    // An ASSERT, because the next line dereferences the instance.
    ASSERT_NE(Zephon::RailRuntime::MainFollower::Instance(), nullptr);
    EXPECT_NE(Zephon::RailRuntime::MainFollower::Instance()->Player(), nullptr);
    // The fallback is 1, so a key that was not written would read as ultra-hard and fail. A stored
    // 0 is what passes.
    EXPECT_FALSE(Platform::Preferences::GetInt(LoadingScreenMenu::c_ultraHardModeKey, 1)) << "normal mode stored";
}

// The test above cuts the fade-in short with a tap; here it runs out by itself during the 4.5 s
// that OpenTheWholeGalaxy waits. Either way the fade must be finished with the markers, or it
// would make them visible again while the zoom hides them.
TEST(MenusTest, TheMarkersStayHiddenDuringTheZoomAfterAFadeInThatRanToItsEnd) {
    World w;
    // A failed ASSERT inside a helper leaves just that helper. The wrapper ends the test as well,
    // so the presses below do not run on a menu that was not opened.
    ASSERT_NO_FATAL_FAILURE(OpenTheWholeGalaxy(w));
    ASSERT_TRUE(w.Press("MenuRoot/GalaxyMap/Worlds/FrozenZone/Button"));
    ASSERT_TRUE(w.Press("MenuRoot/LevelSelect/StartButton"));
    // One second lies within the zoom, since the level is not requested at the press and the test
    // above waits 2.1 s for it.
    w.StepSeconds(1.0f);
    using Zephon::MenuLogic::GalaxyMap::GalaxyMapMenu;
    EXPECT_EQ(GalaxyMapMenu::GetRendererOpacity(Find("MenuRoot/GalaxyMap/Worlds/FrozenZone")), 0.0f);
}

namespace {

// The texts and buttons of the level select's selected page.
struct PageView {
    // The raw text with its colour tag, so 100% reads "Progress: <#961A00>100%".
    std::string progress;
    // The lock is the page's own active flag, while the two start flags tell whether the screen's
    // shared buttons are visible, parents included.
    bool locked, start, startUltraHard;
    // Compares all four fields, so a single expectation covers text, lock and both buttons at
    // once.
    bool operator==(const PageView&) const = default;
};
// Reads the page at the pagination's selected index, so the result follows the next and previous
// buttons. The level select must be open already: neither the pagination nor the page is checked
// for null.
PageView SelectedPage() {
    auto* pagination = Platform::FindFirstOfType<Zephon::MenuLogic::Controls::Pagination::PaginationComponent>();
    SceneObject* page = Find("MenuRoot/LevelSelect/Pagination/Content")
                            ->GetTransform()
                            ->GetChild(pagination->SelectedIndex())
                            ->GetSceneObject();
    auto* lock = page->GetTransform()->Find("Screenshot/Lock")->GetSceneObject();
    return {page->GetTransform()->Find("Progress")->GetSceneObject()->GetComponent<Platform::UI::Text>()->GetText(),
            lock->ActiveSelf(), Shown("MenuRoot/LevelSelect/StartButton"),
            Shown("MenuRoot/LevelSelect/StartUltraHardButton")};
}

}  // namespace

// UnlockEverything marks both missing levels as unlocked and completed, so the save gives no
// reason to lock them. What the pages show can then come from the missing scenes alone, and
// MeltingPoint sets such a page next to one that can be started.
TEST(MenusTest, ALevelWithoutASceneIsShownAsNotYetAvailableWithNothingToStart) {
    const TestSupport::ContentWithout pack({"stationx_level1", "meltingpoint_level1"});
    World::Options options;
    options.contentPath = pack.Path();
    World w(options);
    ASSERT_NO_FATAL_FAILURE(OpenTheWholeGalaxy(w));
    // In the order of the fields: text, lock shown, no normal start, no ultra-hard start.
    const PageView unavailable{"Not yet available", true, false, false};
    ASSERT_TRUE(w.Press("MenuRoot/GalaxyMap/Worlds/StationX/Button"));
    ASSERT_EQ(ShownScreens(), std::vector<std::string>{"LevelSelect"});
    EXPECT_EQ(SelectedPage(), unavailable) << "unlocked and completed, but stationx_level1 has no scene";

    // A world that has both: its levels with a scene can be started in either mode.
    ASSERT_TRUE(w.Press("MenuRoot/LevelSelect/BackButton"));
    ASSERT_TRUE(w.Press("MenuRoot/GalaxyMap/Worlds/MeltingPoint/Button"));
    EXPECT_EQ(SelectedPage(), unavailable);
    ASSERT_TRUE(w.Press("MenuRoot/LevelSelect/NextButton"));
    // The extra parentheses are needed: a macro splits its arguments at commas, and braces do not
    // protect them.
    EXPECT_EQ(SelectedPage(), (PageView{"Progress: <#961A00>100%", false, true, true})) << "meltingpoint_level2";

    // A start asked for by other means is still refused and leads back to the level select.
    Platform::FindFirstOfType<MenuBehaviour>()->StartLevelDirectly("stationx_level1", false, true);
    // The same time that carries a normal start past its zoom, so a refusal that comes after the
    // zoom has been logged by now.
    w.StepSeconds(2.1f);
    EXPECT_TRUE(w.HasLog("The scene of stationx_level1 is missing and cannot be loaded"));
    // A refused start must leave nothing behind: no loading screen, the level select back in place
    // and the menu scene still active.
    EXPECT_EQ(LoadingScreenMenu::CurrentLoadingScreen(), nullptr);
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"LevelSelect"});
    EXPECT_EQ(Platform::SceneManager::GetActiveScene()->Name(), "mainmenu");
}

// Six levels are unlocked and completed, yet one of them can be entered. The map and Continue must
// both look at the content as well as the save, each with its own answer: the map opens the level
// select, Continue goes back to an earlier level.
TEST(MenusTest, ContinueAndTheGalaxyMapOfferOnlyLevelsThatCanBePlayed) {
    TestLevelContent::RegisterAs("frozenzone_level1");
    const TestSupport::ContentWithout pack({"frozenzone_level2", "frozenzone_level3", "frozenzone_level4", "frozenzone_boss",
                                            "stationx_level1"});
    World::Options options;
    options.contentPath = pack.Path();
    World w(options);
    // The whole first world and the first level of the second are unlocked; of them only the
    // first level has a scene in this pack.
    auto slot = SaveManager::GetSlotAt(1);
    for (const auto& level : WorldLevelManager::GetAllLevelInfos()) {
        // Skips a level when both parts hold. frozenzone_boss fails the first part and
        // stationx_level1 the second, so both are kept; a level of a third world meets both and
        // stays locked.
        if (level->WorldName() != "FrozenZone" && level->LevelName() != "stationx_level1") continue;
        auto save = slot->GetLevelSaveFor(level->WorldName(), level->LevelName());
        save->SetIsUnlocked(true);
        save->SetCompletionPercentage(100);
    }
    SaveManager::SaveNow();
    Platform::Preferences::SetInt("SaveManager.SelectedSlot", 1);
    StartGame(w);
    ASSERT_EQ(ShownScreens(), std::vector<std::string>{"MainMenu"});

    // The galaxy map's marker of a world whose one unlocked level has no scene opens its level
    // select instead of zooming into the level and dropping back.
    ASSERT_TRUE(w.Press("MenuRoot/MainMenu/GalaxyMapButton"));
    w.StepSeconds(4.5f);
    ASSERT_TRUE(w.Press("MenuRoot/GalaxyMap/Worlds/StationX/Button"));
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"LevelSelect"});
    EXPECT_EQ(SelectedPage(), (PageView{"Not yet available", true, false, false}));
    // Longer than the 2.1 s that a zoom into a level needs, so a start that was merely delayed
    // would have shown up in the log.
    w.StepSeconds(2.5f);
    EXPECT_FALSE(w.HasLog("Try load level @ stationx_level1"));

    // Continue takes the last unlocked level that can be played, at once.
    ASSERT_TRUE(w.Press("MenuRoot/LevelSelect/BackButton"));
    ASSERT_TRUE(w.Press("MenuRoot/GalaxyMap/BackButton"));
    ASSERT_TRUE(w.Press("MenuRoot/MainMenu/ContinueButton"));
    // No time is stepped here, unlike a start from the level select. Going back from
    // stationx_level1, Continue has to pass the boss and levels 4, 3 and 2 before it finds a
    // scene.
    EXPECT_TRUE(w.HasLog("Try load level @ frozenzone_level1"));
    // Matches the message for whichever level it names, so this covers the whole run, the visit to
    // the map included.
    EXPECT_FALSE(w.HasLogContaining("is missing and cannot be loaded"));
    w.Step(2);
    EXPECT_EQ(Platform::SceneManager::GetActiveScene()->Name(), "frozenzone_level1");
}

// Changes one thing of each kind, the chosen slot, level progress and an option, then looks for
// all three after a restart. They are read back through the menu as well as from the saves, so
// both must agree.
TEST(MenusTest, QuittingAndStartingAgainKeepsTheSlotItsProgressAndTheOptions) {
    World w;
    StartGame(w);
    ASSERT_TRUE(w.Press("MenuRoot/SaveSlotSelection/Slot3/SelectButton"));
    SaveManager::CurrentSaveSlot()->GetLevelSaveFor("FrozenZone", "frozenzone_level1")->SetCompletionPercentage(100);
    SaveManager::CurrentSaveSlot()->GetLevelSaveFor("FrozenZone", "frozenzone_level2")->SetIsUnlocked(true);
    Zephon::MenuLogic::Options::OptionsPersistence::Options().SetMusicVolume(0.25f);
    // Progress is written out before the restart, which is what the second start has to read it
    // from.
    SaveManager::SaveNow();

    w.Restart();
    StartGame(w);
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(SaveManager::CurrentSaveSlot()->SlotIndex(), 3);
    // The button depends on the second level being unlocked; on a new slot it is hidden.
    EXPECT_TRUE(Shown("MenuRoot/MainMenu/GalaxyMapButton")) << "the second level stayed unlocked";
    EXPECT_FLOAT_EQ(Zephon::MenuLogic::Options::OptionsPersistence::Options().MusicVolume(), 0.25f);
    ASSERT_TRUE(w.Press("MenuRoot/MainMenu/SaveSlotButton"));
    EXPECT_TRUE(Shown("MenuRoot/SaveSlotSelection/Slot3/DeleteButton"));
    EXPECT_NE(TextAt("MenuRoot/SaveSlotSelection/Slot3/SelectButton/Label"), "Empty slot");
}

// Where the menu scene starts, by the target the last writer left.
TEST(MenusTest, TheMenuSceneRoutesByTheTarget) {
    // Each row gives the target, whether a slot with progress is stored, and the screens expected.
    // The target SaveSlotSelection appears twice because a stored slot turns it into the main
    // menu. The value 7 has no name in this table and must show no screen at all.
    const struct {
        TargetScene target;
        bool storedSlot;
        std::vector<std::string> screens;
    } cases[] = {
        {TargetScene::SaveSlotSelection, false, {"SaveSlotSelection"}},
        {TargetScene::SaveSlotSelection, true, {"MainMenu"}},
        {TargetScene::MainMenu, false, {"MainMenu"}},
        {TargetScene::GalaxyMap, true, {"GalaxyMap"}},
        {TargetScene::Credits, true, {"CreditsScreen"}},
        {TargetScene::CreditsForFail, true, {"CreditsScreen"}},
        {TargetScene::CreditsForSuccess, true, {"CreditsScreen"}},
        {TargetScene::CreditsForUltraHard, true, {"CreditsScreen"}},
        {static_cast<TargetScene>(7), true, {}},
    };
    // Each case builds its own world, and the row's values go into the failure text to tell which
    // one failed.
    for (const auto& c : cases) {
        World w;
        if (c.storedSlot) {
            UnlockEverything(2);
            Platform::Preferences::SetInt("SaveManager.SelectedSlot", 2);
        }
        // Set before the load, because the menu scene picks its screen while loading: the check
        // below follows without a single frame stepped.
        MenuBehaviour::SetTargetScene(c.target);
        w.LoadScene("mainmenu");
        EXPECT_EQ(ShownScreens(), c.screens) << static_cast<int>(c.target) << " " << c.storedSlot;
    }
}

// A level leaves a stopped clock, a routine host and a rail follower behind, and loading the menu
// must clear all three. The clean-up must be over when LoadScene returns: if part of it ran later
// in the frame, it would also take the new host that the menu had just begun to use.
TEST(MenusTest, ReturningFromALevelClearsWhatItLeftAndAHostStartedLaterInTheFrameIsFresh) {
    World w;
    UnlockEverything(1);
    Platform::Preferences::SetInt("SaveManager.SelectedSlot", 1);
    w.LoadScene("TestLevel");
    w.Step(5);
    ASSERT_NE(Zephon::RailRuntime::MainFollower::Instance(), nullptr);
    Platform::Time::SetTimeScale(0.0f);  // left paused
    auto* oldHost = Thornquill::StageCore::Timers::StaticRoutine::Instance();
    // A Ref tests false once its object is destroyed. The raw pointer would keep its old value and
    // could not show that.
    Platform::Ref<Thornquill::StageCore::Timers::StaticRoutine> old(oldHost);
    MenuBehaviour::SetTargetScene(TargetScene::GalaxyMap);
    w.LoadScene("mainmenu");
    EXPECT_FALSE(old) << "the level's routine host is gone at once";
    auto* fresh = Thornquill::StageCore::Timers::StaticRoutine::Instance();
    bool ran = false;
    // The flag is passed as a parameter, which a coroutine keeps in its own frame, whereas a
    // capture would stay in the lambda object. Waiting for the next frame moves the write past the
    // end of this one, so a host destroyed late would leave the flag false.
    auto body = [](bool* flag) -> Platform::Routine {
        co_await Platform::Wait::NextFrame();
        *flag = true;
    };
    fresh->StartRoutine(body(&ran));
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
    w.Step(2);
    EXPECT_TRUE(ran) << "a routine started on the host after the clean-up runs";
    EXPECT_EQ(Zephon::RailRuntime::MainFollower::Instance(), nullptr);
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"GalaxyMap"});
    // The map's fade-in runs on the menu's clock, untouched.
    w.StepSeconds(1.6f);
    EXPECT_EQ(Zephon::MenuLogic::GalaxyMap::GalaxyMapMenu::GetRendererOpacity(Find("MenuRoot/GalaxyMap/Worlds/FrozenZone")),
              1.0f);
}

// The menu is loaded while the start-up scene is still there, so a helper made at that moment
// could end up in the scene about to be unloaded and vanish with it. The gesture handler stands
// for such helpers.
TEST(MenusTest, HelpersTheMenuCreatesInTheActiveSceneSurviveTheStartUpScene) {
    World w;
    UnlockEverything(1);
    Platform::Preferences::SetInt("SaveManager.SelectedSlot", 1);
    StartGame(w);
    ASSERT_EQ(ShownScreens(), std::vector<std::string>{"MainMenu"});
    // The main menu registered for gestures when it was shown during the additive load.
    auto* handler = Thornquill::StageCore::Input::AsyncInput::CheckBehaviourInstance();
    ASSERT_NE(handler, nullptr);
    EXPECT_NE(handler->GetSceneObject()->GetScene()->Name(), "startup");
    // Having the object is not enough: the tap shows that it still receives input after the
    // start-up scene has gone.
    w.Tap(Platform::Vector2(0.5f, 0.95f));
    EXPECT_TRUE(w.HasLogContaining("Touch point: ("));
}

// Follows the ending through its fixed order: story, scrolling credits, thanks screen, main menu.
// The skip button marks the change from story to credits, so it is checked on both sides of it.
TEST(MenusTest, CreditsAfterTheLastWorldEndOnTheThanksScreenThenTheMainMenu) {
    World w;
    UnlockEverything(1);
    Platform::Preferences::SetInt("SaveManager.SelectedSlot", 1);
    MenuBehaviour::SetTargetScene(TargetScene::CreditsForSuccess);
    w.LoadScene("mainmenu");
    ASSERT_EQ(ShownScreens(), std::vector<std::string>{"CreditsScreen"});
    EXPECT_FALSE(Shown("MenuRoot/CreditsScreen/SkipButton"));
    // This call also moves the world on while the story is told, up to its limit of 120 s, so the
    // checks below see the screen after the story.
    EXPECT_FALSE(ToldParts(w).empty()) << "the ending's story first";
    // One more frame lets the credits screen notice that the story has ended and bring up its
    // button.
    w.Step();
    EXPECT_TRUE(Shown("MenuRoot/CreditsScreen/SkipButton")) << ::testing::PrintToString(w.Errors());
    auto* credits = Platform::FindFirstOfType<CreditsScreen>();
    // The null check comes first in the condition, so a missing screen fails the test instead of
    // being dereferenced.
    ASSERT_TRUE(credits && credits->IsScrolling());
    ASSERT_TRUE(w.Press("MenuRoot/CreditsScreen/SkipButton"));
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"ThanksScreen"});
    ASSERT_TRUE(w.Press("MenuRoot/ThanksScreen/OkButton"));
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"MainMenu"});
}
