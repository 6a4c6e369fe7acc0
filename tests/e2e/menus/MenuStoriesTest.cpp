// The stories the menus tell: the galaxy map's prompts at milestones and the endings before
// the credits.
#include <gtest/gtest.h>

#include <functional>

#include "menus/screens/CreditsScreen.h"
#include "menus/screens/MenuBehaviour.h"
#include "platform/prefs/Preferences.h"
#include "tests/e2e/menus/MenusFixture.h"

using namespace MenusTest;
using Zephon::MenuLogic::MenuBehaviour;
using Zephon::MenuLogic::TargetScene;

namespace {

// Slot 1 selected, with the levels of the given worlds unlocked and shaped by edit.
void Slot(const std::vector<std::string>& worlds,
          const std::function<void(const Zephon::Logic::SaveSystem::LevelInfo&,
                                   Zephon::Logic::SaveSystem::LevelSave&)>& edit = nullptr) {
    // Works on the slot directly and needs no running game, so it can prepare the save before the
    // menu scene is loaded. Levels of worlds that are not listed are left as they are.
    auto slot = SaveManager::GetSlotAt(1);
    for (const auto& level : WorldLevelManager::GetAllLevelInfos()) {
        if (std::find(worlds.begin(), worlds.end(), level->WorldName()) == worlds.end()) continue;
        auto save = slot->GetLevelSaveFor(level->WorldName(), level->LevelName());
        save->SetIsUnlocked(true);
        save->SetCompletionPercentage(100);
        // The edit runs last, so it can take back the 100 that was just set. Without an edit every
        // listed level stays unlocked and completed.
        if (edit) edit(*level, *save);
    }
    // Save and selection are both written here, so callers must load the menu afterwards for it to
    // open with this progress.
    SaveManager::SaveNow();
    Platform::Preferences::SetInt("SaveManager.SelectedSlot", 1);
}

// These lists differ only in GalaxyCenter and FarOuterSpace. Leaving a world out means that its
// levels are not unlocked by the helper.
const std::vector<std::string> c_upToFinal = {"FrozenZone", "StationX", "MeltingPoint", "MysteryGoo", "OuterSpace"};
const std::vector<std::string> c_all = {"FrozenZone", "StationX",     "MeltingPoint", "MysteryGoo",
                                        "OuterSpace", "GalaxyCenter", "FarOuterSpace"};

// Marks a level as unlocked but not completed, since only the completion is changed.
void NotPlayed(const Zephon::Logic::SaveSystem::LevelInfo&, Zephon::Logic::SaveSystem::LevelSave& save) {
    save.SetCompletionPercentage(-1);
}

}  // namespace

namespace {

using Info = Zephon::Logic::SaveSystem::LevelInfo;
using Save = Zephon::Logic::SaveSystem::LevelSave;

// One row of the test: the worlds and the edit shape the save, and stories names what the map must
// tell for it. An empty list demands that it tells nothing.
struct Milestone {
    const char* name;
    std::vector<std::string> worlds;
    std::function<void(const Info&, Save&)> edit;
    std::vector<std::string> stories;
};
// The test framework picks this up to print a failing parameter by its name rather than as raw
// bytes.
void PrintTo(const Milestone& milestone, std::ostream* os) { *os << milestone.name; }

// One slot per test: each map fades in and tells its story in full.
class MenuStoriesMilestoneTest : public ::testing::TestWithParam<Milestone> {};

}  // namespace

// The slot and the target are set before the scene is loaded, as the menu decides from them what
// to open and tell. The told parts are compared as a whole, so an extra prompt fails as well as a
// missing one.
TEST_P(MenuStoriesMilestoneTest, TheGalaxyMapTellsTheMilestoneOfTheSlotWhenItFadesIn) {
    const Milestone& c = GetParam();
    World w;
    Slot(c.worlds, c.edit);
    MenuBehaviour::SetTargetScene(TargetScene::GalaxyMap);
    w.LoadScene("mainmenu");
    ASSERT_EQ(ShownScreens(), std::vector<std::string>{"GalaxyMap"});
    EXPECT_EQ(ToldParts(w), StoryParts(c.stories));
    EXPECT_TRUE(Warnings(w).empty()) << ::testing::PrintToString(Warnings(w));
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

// The rows follow a player's progress. With all of OuterSpace at -1 the map tells that the world
// before it is finished; once outerspace_level1 stands at 100 and the rest at -1, it tells that
// the game is not finished yet. With all levels and shards complete it is silent.
INSTANTIATE_TEST_SUITE_P(
    Milestones, MenuStoriesMilestoneTest,
    ::testing::Values(
        Milestone{"OnlyTheFirstWorld", {"FrozenZone"}, nullptr, {}},
        Milestone{"TheFinalWorldJustOpened", c_upToFinal,
                  [](const Info& level, Save& save) {
                      if (level.WorldName() == "OuterSpace") save.SetCompletionPercentage(-1);
                  },
                  {"galaxymap_finished_prefinal_world"}},
        Milestone{"TheFinalWorldBegunShardsMissing", c_upToFinal,
                  [](const Info& level, Save& save) {
                      if (level.WorldName() == "OuterSpace" && level.LevelName() != "outerspace_level1")
                          NotPlayed(level, save);
                  },
                  {"galaxymap_not_finished"}},
        Milestone{"TheGalaxyCentreFinishedTheFinalWorldNot", c_all,
                  [](const Info& level, Save& save) {
                      save.SetShardsCollected(level.ShardletCount());
                      if (level.WorldName() == "OuterSpace" || level.WorldName() == "FarOuterSpace")
                          NotPlayed(level, save);
                  },
                  {"galaxymap_finished_galaxy_center_world"}},
        Milestone{"EverythingFinished", c_all,
                  [](const Info& level, Save& save) { save.SetShardsCollected(level.ShardletCount()); }, {}}),
    [](const ::testing::TestParamInfo<Milestone>& info) { return std::string(info.param.name); });

TEST(MenuStoriesTest, ASpecialWorldThatIsStillClosedExplainsWhyAndTheMapStays) {
    World w;
    // All levels are completed, but shards are set only in the first world, one per level, so both
    // special worlds are short of what opens them.
    Slot(c_all, [](const auto& level, auto& save) {
        if (level.WorldName() == "FrozenZone") save.SetShardsCollected(1);
    });
    MenuBehaviour::SetTargetScene(TargetScene::MainMenu);
    w.LoadScene("mainmenu");
    auto* root = Platform::FindFirstOfType<MenuBehaviour>();
    for (const auto& [world, story] : {std::pair{"GalaxyCenter", "galaxymap_not_enough_shards"},
                                       std::pair{"FarOuterSpace", "galaxymap_not_enough_novas"}}) {
        SCOPED_TRACE(world);
        // Each pass opens the map afresh, so the second world is tried from the same state as the
        // first.
        root->ShowGalaxyMap(false);
        ASSERT_TRUE(w.Press(std::string("MenuRoot/GalaxyMap/Worlds/") + world + "/Button"));
        EXPECT_EQ(ShownScreens(), std::vector<std::string>{"GalaxyMap"});
        // Reading the parts also plays the prompt to its end, so the next press does not fall into
        // a story still being told.
        EXPECT_EQ(ToldParts(w), StoryParts({story}));
    }

    // Leaving the map while a prompt is told takes the prompt away with it.
    ASSERT_TRUE(w.Press("MenuRoot/GalaxyMap/Worlds/GalaxyCenter/Button"));
    // Half a second leaves the prompt in the middle of its telling. The assertion below confirms
    // this, so that its end can be put down to the back button.
    w.StepSeconds(0.5f);
    ASSERT_TRUE(MenuStoryCanvas()->IsPlaying());
    ASSERT_TRUE(w.Press("MenuRoot/GalaxyMap/BackButton"));
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"MainMenu"});
    EXPECT_FALSE(MenuStoryCanvas()->IsPlaying());
    // It is not enough for the story to stop: its canvas must be switched off too, or it would
    // remain over the main menu.
    EXPECT_FALSE(MenuStoryCanvas()->GetSceneObject()->ActiveSelf());
}

namespace {

// One way into the credits: the target that is set, the stories expected before the scrolling, and
// in after the screen that Skip leads to.
struct Ending {
    const char* name;
    TargetScene target;
    std::vector<std::string> stories;
    std::string after;
};

void PrintTo(const Ending& ending, std::ostream* os) { *os << ending.name; }

// One ending per test: each tells its story in full, which takes a while under the sanitizers.
class MenuStoriesEndingTest : public ::testing::TestWithParam<Ending> {};

}  // namespace

TEST_P(MenuStoriesEndingTest, EachEndingIsToldBeforeTheCreditsScroll) {
    const Ending& c = GetParam();
    World w;
    // The same completed save is used for every ending, so the target alone decides which stories
    // are told.
    Slot(c_all);
    MenuBehaviour::SetTargetScene(c.target);
    w.LoadScene("mainmenu");
    ASSERT_EQ(ShownScreens(), std::vector<std::string>{"CreditsScreen"});
    auto* credits = Platform::FindFirstOfType<CreditsScreen>();
    EXPECT_EQ(ToldParts(w), StoryParts(c.stories));
    // The story's canvas has to be gone before the credits start, and the scrolling begins only
    // with the step that follows.
    EXPECT_FALSE(MenuStoryCanvas()->GetSceneObject()->ActiveSelf());
    w.Step();
    EXPECT_TRUE(credits->IsScrolling()) << "the credits roll once the story is told";
    EXPECT_TRUE(Shown("MenuRoot/CreditsScreen/SkipButton"));
    ASSERT_TRUE(w.Press("MenuRoot/CreditsScreen/SkipButton"));
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{c.after});
    EXPECT_TRUE(Warnings(w).empty()) << ::testing::PrintToString(Warnings(w));
}

// The three endings of the game share their first story and lead to the thanks screen. Plain
// credits tell nothing and return to the main menu, which covers the case of an empty story list.
INSTANTIATE_TEST_SUITE_P(
    Endings, MenuStoriesEndingTest,
    ::testing::Values(Ending{"Fail", TargetScene::CreditsForFail, {"credits_game_finished", "credits_game_failed"}, "ThanksScreen"},
                      Ending{"Success", TargetScene::CreditsForSuccess, {"credits_game_finished", "credits_game_success"}, "ThanksScreen"},
                      Ending{"UltraHard",
                             TargetScene::CreditsForUltraHard,
                             {"credits_game_finished", "credits_game_success", "credits_game_ultrahard_success"},
                             "ThanksScreen"},
                      Ending{"CreditsOnly", TargetScene::Credits, {}, "MainMenu"}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

TEST(MenuStoriesTest, TapsSkipTheEndingPartByPartButNotTheTapThatBeganIt) {
    World w;
    Slot(c_all);
    MenuBehaviour::SetTargetScene(TargetScene::CreditsForFail);
    w.LoadScene("mainmenu");
    w.StepSeconds(0.12f);
    auto* canvas = MenuStoryCanvas();
    ASSERT_TRUE(canvas->IsPlaying());
    w.Tap(Platform::Vector2(0.5f, 0.5f));  // within a tenth of a second of the segment's start
    EXPECT_EQ(canvas->CurrentStoryPartIndex(), 1);
    // The number of parts limits the loop, so a story that ignores taps ends it and fails the
    // check below instead of running on.
    const size_t parts = StoryParts({"credits_game_finished", "credits_game_failed"}).size();
    for (size_t i = 0; i < parts && canvas->IsPlaying(); ++i) {
        // The pause keeps the taps 0.2 seconds apart, so each one is a separate tap on a part that
        // has already been showing for a moment.
        w.StepSeconds(0.2f);
        w.Tap(Platform::Vector2(0.5f, 0.5f));
    }
    EXPECT_FALSE(canvas->IsPlaying());
    // As with an ending told in full, the credits need one more step after the story before they
    // scroll.
    w.Step();
    EXPECT_TRUE(Platform::FindFirstOfType<CreditsScreen>()->IsScrolling());
}
