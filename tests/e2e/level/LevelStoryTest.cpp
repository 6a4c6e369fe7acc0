// The stories the levels tell: the intro's during the warp-in, the exit's after the warp-out and
// before the completion screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/stagecore/gestures/ShapeKind.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/TransitionController.h"
#include "level/controllers/WarpBehaviours.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/screens/LevelCompletionMenu.h"
#include "level/story/StorySegment.h"
#include "platform/core/SceneObject.h"
#include "platform/testing/World.h"
#include "progression/localization/LocalizationManager.h"
#include "spline/curves/FollowerController.h"
#include "spline/curves/MainContainer.h"
#include "tests/support/StoryTelling.h"
#include "tests/support/Tapping.h"

using Platform::Testing::World;
using Zephon::Localization::LocalizationManager;
using Zephon::Logic::Controllers::ZephonLevel;

TEST(LevelStoryTest, TheIntroStoryIsTypedOutDuringTheWarpInInTheLocaleOfTheGame) {
    for (const char* locale : {"en", "de"}) {
        SCOPED_TRACE(locale);
        World w;
        LocalizationManager::SwitchLocale(locale);
        w.LoadScene("TestLevel");
        auto* level = Platform::FindFirstOfType<ZephonLevel>();
        ASSERT_NE(level, nullptr);
        auto c = level->ScriptContainer();
        ASSERT_TRUE(StoryTelling::WaitForStory(w)) << ::testing::PrintToString(w.Errors());

        // Typed, not shown at once: a second in, the first part is a proper beginning of itself.
        const auto parts = StoryTelling::StoryParts({"testlevel_intro"});
        ASSERT_EQ(parts.size(), 2u);
        w.StepSeconds(1.0f);
        const std::string typed = StoryTelling::Canvas()->TextComponent()->GetText();
        EXPECT_FALSE(typed.empty());
        EXPECT_LT(typed.size(), parts[0].size());
        EXPECT_EQ(parts[0].compare(0, typed.size(), typed), 0) << typed;
        EXPECT_TRUE(c->TransitionController()->IntroTransition()->ActiveSelf());

        // Told to its end while the ship waits in the tunnel, then the intro ends.
        EXPECT_EQ(StoryTelling::ToldParts(w, StoryTelling::Canvas(), 30.0f), parts);
        EXPECT_EQ(c->FollowerController()->GlobalTime(), 0.0f);
        EXPECT_FALSE(c->ReloadController()->IsReloadingAllowed());
        w.StepSeconds(StoryTelling::c_afterIntroStory);
        EXPECT_TRUE(c->ReloadController()->IsReloadingAllowed());
        EXPECT_FALSE(StoryTelling::Canvas()->GetSceneObject()->ActiveSelf());
        EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
    }
}

TEST(LevelStoryTest, TheExitStoryIsToldAfterTheWarpOutBeforeTheCompletionScreen) {
    World w;
    w.LoadScene("TestLevel");
    auto* level = Platform::FindFirstOfType<ZephonLevel>();
    ASSERT_NE(level, nullptr);
    auto c = level->ScriptContainer();
    ASSERT_TRUE(StoryTelling::PlayIntro(w));
    // Out of the block's way, to the end of the rail.
    level->OnAsyncShape({Thornquill::StageCore::Input::Shapes::ShapeKind::LineUp}, {});
    ASSERT_TRUE(Tapping::StepUntil(w, [&] { return w.HasLog("Transition to next level"); }, 40.0f));
    auto* warp = c->TransitionController()->ExitTransition()->GetComponent<Zephon::Logic::Behaviours::WarpExitLevelBehaviour>();
    auto* menu = warp->CompletionMenu();
    ASSERT_NE(menu, nullptr);

    ASSERT_TRUE(StoryTelling::WaitForStory(w, 3.0f));
    EXPECT_FALSE(c->MainContainer()->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(menu->IsShown());
    EXPECT_EQ(StoryTelling::ToldParts(w, StoryTelling::Canvas(), 30.0f), StoryTelling::StoryParts({"testlevel_exit"}));
    for (int i = 0; i < 30 && !menu->IsShown(); ++i) w.Step();
    EXPECT_TRUE(menu->IsShown());
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

namespace {

const std::vector<std::string> c_sampleScenes = {"sample_encounters", "sample_defense", "sample_enemy_fire",
                                                 "sample_pickups"};

// One level per test: each tells its whole intro.
class LevelStoryIntroTest : public ::testing::TestWithParam<std::string> {};

}  // namespace

// Each sample level briefs the pilot in its own words during the warp-in, in the game's locale,
// and keeps its exit story under its own key.
TEST_P(LevelStoryIntroTest, EachSampleLevelTellsItsOwnIntro) {
    const std::string& scene = GetParam();
    World w;
    LocalizationManager::SwitchLocale("en");
    w.LoadScene(scene);
    ASSERT_NE(Platform::FindFirstOfType<ZephonLevel>(), nullptr);
    auto* exit = Platform::SceneObject::Find("Level/Stories/Exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->GetComponent<Zephon::Story::StorySegment>()->Key(), scene + "_exit");
    const auto parts = StoryTelling::StoryParts({scene + "_intro"});
    EXPECT_FALSE(parts.empty());
    ASSERT_TRUE(StoryTelling::WaitForStory(w)) << ::testing::PrintToString(w.Errors());
    EXPECT_EQ(StoryTelling::ToldParts(w, StoryTelling::Canvas(), 60.0f), parts);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

INSTANTIATE_TEST_SUITE_P(SampleLevels, LevelStoryIntroTest, ::testing::ValuesIn(c_sampleScenes),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The intro and exit stories of every sample level exist in German too, and the German intro is told.
TEST(LevelStoryTest, EachSampleLevelsStoriesAreTranslatedAndTheGermanIntroIsTold) {
    World w;
    LocalizationManager::SwitchLocale("en");
    std::vector<std::vector<std::string>> english;
    for (const auto& scene : c_sampleScenes) english.push_back(StoryTelling::StoryParts({scene + "_intro", scene + "_exit"}));
    LocalizationManager::SwitchLocale("de");
    for (size_t i = 0; i < c_sampleScenes.size(); ++i) {
        const auto german = StoryTelling::StoryParts({c_sampleScenes[i] + "_intro", c_sampleScenes[i] + "_exit"});
        EXPECT_FALSE(german.empty()) << c_sampleScenes[i];
        EXPECT_EQ(german.size(), english[i].size()) << c_sampleScenes[i];
        for (size_t k = 0; k < std::min(german.size(), english[i].size()); ++k)
            EXPECT_NE(german[k], english[i][k]) << c_sampleScenes[i] << " is not translated";
    }
    w.LoadScene("sample_pickups");
    const auto parts = StoryTelling::StoryParts({"sample_pickups_intro"});
    ASSERT_FALSE(parts.empty());
    EXPECT_NE(parts[0].find("Splitter"), std::string::npos) << parts[0];
    ASSERT_TRUE(StoryTelling::WaitForStory(w));
    EXPECT_EQ(StoryTelling::ToldParts(w, StoryTelling::Canvas(), 60.0f), parts);
}
