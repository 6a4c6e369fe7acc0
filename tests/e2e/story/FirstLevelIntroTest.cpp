// The first level's scripted opening as a new player meets it: darkness and two segments, the
// fade into the ice, the tutorial battle, then the lights and the rail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/controllers/ReloadController.h"
#include "level/story/StoryCanvas.h"
#include "menus/screens/LoadingScreenMenu.h"
#include "menus/story/VelkoriaMainIntro.h"
#include "platform/render/Light.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Graphic.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "tests/e2e/story/StoryPlay.h"

using Phase = Zephon::Story::Custom::VelkoriaMainIntro::Phase;
using Platform::Testing::World;
using Zephon::Story::Custom::VelkoriaMainIntro;

namespace {

struct FirstLevel : StoryPlay::Level {
    VelkoriaMainIntro* intro = nullptr;
    explicit FirstLevel(World& world) : Level(world, "frozenzone_level1") {
        intro = Platform::FindFirstOfType<VelkoriaMainIntro>();
    }
    // The intro's own objects: some of them are inactive, where a search by path finds nothing.
    Platform::SceneObject* Lights() const { return intro->_levelLightContainer.Get(); }
    Platform::SceneObject* StoryLightObject() const { return intro->_storyLight.Get(); }
    Platform::SceneObject* BackgroundObject() const { return intro->_background.Get(); }
    Platform::UI::Image* Background() const { return BackgroundObject()->GetComponentInChildren<Platform::UI::Image>(true); }
    Platform::Light* LevelLight(const char* name) const {
        return Lights()->GetTransform()->Find(name)->GetSceneObject()->GetComponent<Platform::Light>();
    }
    Platform::Light* StoryLight() const { return StoryLightObject()->GetComponent<Platform::Light>(); }
    static float Now() { return Platform::Time::TimeSinceLevelLoad(); }
    bool StoryPlaying() const { return StoryTelling::Playing(); }
    // Taps the harmless targets until the intro battle is over.
    bool WinBattle(float seconds) {
        return StepUntil([&] {
            TapTargets();
            return intro->CurrentPhase() != Phase::Battle;
        }, seconds);
    }
};

}  // namespace

TEST(FirstLevelIntroTest, DarkStartTwoSegmentsTheFadeTheBattleThenLightsReloadingAndTheRail) {
    World w;
    FirstLevel l(w);
    ASSERT_TRUE(l.Ready() && l.intro) << ::testing::PrintToString(w.Errors());
    ASSERT_TRUE(l.StepUntil([&] { return l.StoryPlaying(); }, 2.0f)) << ::testing::PrintToString(w.Errors());

    // In the dark: the background covers the scene, no level light, the ship held, the rail still.
    EXPECT_EQ(l.intro->CurrentPhase(), Phase::Dark);
    EXPECT_TRUE(l.BackgroundObject()->ActiveSelf());
    EXPECT_FALSE(l.Lights()->ActiveSelf());
    EXPECT_FALSE(l.StoryLightObject()->ActiveSelf());
    EXPECT_FALSE(l.Moving());
    EXPECT_FALSE(l.ReloadAllowed());
    EXPECT_EQ(l.RailScale(), 0.0f);

    // The first segment may be tapped away; within one 0.1-second poll the fade begins.
    EXPECT_GT(StoryTelling::TapThroughStory(w), 0);
    ASSERT_TRUE(l.StepUntil([&] { return l.intro->CurrentPhase() == Phase::FadingIn; }, 0.2f));
    const float fadeStart = FirstLevel::Now();
    EXPECT_TRUE(l.StoryLightObject()->ActiveSelf());
    ASSERT_TRUE(l.StepUntil([&] { return l.StoryPlaying(); }, 0.2f));
    w.StepSeconds(1.0f);
    EXPECT_NEAR(l.Background()->color.a, 0.5f, 0.05f);

    // A second segment skipped early: the battle still waits for the 2-second fade.
    StoryTelling::TapThroughStory(w);
    ASSERT_TRUE(l.StepUntil([&] { return l.intro->CurrentPhase() == Phase::Battle; }, 2.0f));
    EXPECT_NEAR(FirstLevel::Now() - fadeStart, 2.0f, 0.05f);
    EXPECT_NEAR(l.Background()->color.a, 0.0f, 0.01f);
    EXPECT_TRUE(l.Moving());
    EXPECT_FALSE(l.ReloadAllowed());
    // The tutorial's segment plays and a tap cannot skip it.
    ASSERT_TRUE(l.StoryPlaying());
    EXPECT_FALSE(StoryTelling::Canvas()->IsSkippable());

    ASSERT_TRUE(l.WinBattle(60.0f)) << ::testing::PrintToString(w.Errors());
    ASSERT_EQ(l.intro->CurrentPhase(), Phase::Lighting);
    const float lit = FirstLevel::Now();
    EXPECT_TRUE(l.Lights()->ActiveSelf());
    ASSERT_TRUE(l.StepUntil([&] { return FirstLevel::Now() - lit >= 1.0f; }, 1.2f));
    // Halfway through the rail's 2-second ramp and 40 % through the lights' 2.5 seconds.
    EXPECT_NEAR(l.RailScale(), 0.5f, 0.05f);
    EXPECT_NEAR(l.LevelLight("Cold Sun")->intensity, 0.4f * 1.15f, 0.03f);
    EXPECT_NEAR(l.StoryLight()->intensity, 0.6f, 0.03f);
    ASSERT_TRUE(l.StepUntil([&] { return FirstLevel::Now() - lit >= 2.4f; }, 1.5f));
    EXPECT_FLOAT_EQ(l.RailScale(), 1.0f);
    EXPECT_FALSE(l.ReloadAllowed()) << "not before the lights are up";
    ASSERT_TRUE(l.StepUntil([&] { return l.ReloadAllowed(); }, 0.3f));
    EXPECT_NEAR(FirstLevel::Now() - lit, 2.5f, 0.05f);
    EXPECT_FLOAT_EQ(l.LevelLight("Cold Sun")->intensity, 1.15f);
    EXPECT_FLOAT_EQ(l.LevelLight("Ice Glow")->intensity, 0.45f);
    EXPECT_FALSE(l.StoryLightObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(l.StoryLight()->intensity, 1.0f);
    EXPECT_EQ(l.intro->CurrentPhase(), Phase::Playing);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

TEST(FirstLevelIntroTest, WithTheStorySwitchedOffTheFadeStillTakesTwoSecondsBeforeTheBattle) {
    World w;
    Zephon::MenuLogic::LoadingScreen::LoadingScreenMenu::SetUltraHardModeGlobally(true);
    FirstLevel l(w);
    ASSERT_TRUE(l.Ready() && l.intro);
    ASSERT_FALSE(l.c->DifficultyController()->EnableStory());
    // Both segment waits end at once, so the fade starts as the intro does.
    ASSERT_TRUE(l.StepUntil([&] { return l.intro->CurrentPhase() == Phase::FadingIn; }, 2.0f));
    const float fadeStart = FirstLevel::Now();
    EXPECT_FALSE(l.StoryPlaying());
    ASSERT_TRUE(l.StepUntil([&] { return l.intro->CurrentPhase() == Phase::Battle; }, 2.5f));
    EXPECT_NEAR(FirstLevel::Now() - fadeStart, 2.0f, 0.05f);
    ASSERT_TRUE(l.WinBattle(60.0f));
    const float lit = FirstLevel::Now();
    ASSERT_TRUE(l.StepUntil([&] { return l.ReloadAllowed(); }, 3.0f));
    EXPECT_NEAR(FirstLevel::Now() - lit, 2.5f, 0.05f);
    EXPECT_FLOAT_EQ(l.RailScale(), 1.0f);
}

TEST(FirstLevelIntroTest, AShipLostInTheIntroBattleLightsTheLevelAndItsReloadGoesAhead) {
    World w;
    FirstLevel l(w);
    ASSERT_TRUE(l.Ready() && l.intro);
    ASSERT_TRUE(l.StepUntil([&] {
        StoryTelling::TapThroughStory(w);
        return l.intro->CurrentPhase() == Phase::Battle;
    }, 30.0f));
    l.Ship()->Kill();
    w.Step();
    EXPECT_TRUE(l.ReloadAllowed());
    EXPECT_TRUE(l.Lights()->ActiveSelf());
    EXPECT_FALSE(l.StoryLightObject()->ActiveSelf());
    ASSERT_TRUE(l.StepUntil([&] { return w.HasLog("Loading last checkpoint @0"); }, 3.0f)) << ::testing::PrintToString(w.Errors());
    EXPECT_FALSE(w.HasLog("Reloading is not allowed at the moment"));
    // Back at the start, on a lit level with the rail going.
    ASSERT_TRUE(l.StepUntil([&] { return l.RailTime() > 1.0f; }, 30.0f)) << ::testing::PrintToString(w.Errors());
    EXPECT_TRUE(l.Moving());
    EXPECT_EQ(l.intro->CurrentPhase(), Phase::Playing);
}

