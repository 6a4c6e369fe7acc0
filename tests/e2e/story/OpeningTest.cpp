// A new game as a player begins it: "New game" in the main menu, the intro scene with its opening
// story and its rail sequence, then the first level of the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/screens/LoadingScreenMenu.h"
#include "menus/story/IntroCinematic.h"
#include "menus/story/MenuStoryHandler.h"
#include "platform/core/SceneObject.h"
#include "platform/media/AudioSource.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/World.h"
#include "platform/ui/Graphic.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "progression/saves/WorldLevelManager.h"
#include "spline/curves/FollowerController.h"
#include "tests/support/StoryTelling.h"

using Platform::SceneObject;
using Platform::Testing::World;
using Zephon::Logic::SaveSystem::WorldLevelManager;
using Zephon::MenuLogic::LoadingScreen::LoadingScreenMenu;
using Zephon::Story::Intro::BeamWeaponCinematicTrigger;
using Zephon::Story::Intro::IntroCinematicBehaviour;

namespace {

// Walks the start of a new game frame by frame: two tests reach the intro scene through the menu
// with StartNewGame, the third loads it directly and measures its timeline. The intro runs in a
// fixed order (opening story, timeline, closing story, music fade, load of the first level), so a
// test has to finish one stage before it can check the next. A load shows first as a log line and
// becomes the active scene only on a later step, which is why the log is checked before
// ActiveScene. The story canvas is looked up again on each call of IntroCanvas, as it belongs to a
// scene that comes and goes.
std::string ActiveScene() { return Platform::SceneManager::GetActiveScene()->Name(); }
std::string FirstLevel() { return WorldLevelManager::GetFirstLevel()->LevelName(); }

// Null while no story handler is loaded. The tests below dereference the result directly, so they
// call this only while the intro scene is active.
Zephon::Story::StoryCanvas* IntroCanvas() {
    auto* handler = Platform::FindFirstOfType<Zephon::MenuLogic::MenuStoryHandler>();
    return handler ? handler->StoryCanvas() : nullptr;
}

// From the start of the app through a fresh slot's "New game" into the intro scene.
void StartNewGame(World& w) {
    w.LoadScene("startup");
    w.Step(3);
    // An ASSERT in this helper leaves only the helper: the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(w.Press("MenuRoot/SaveSlotSelection/Slot1/SelectButton"));
    ASSERT_TRUE(w.Press("MenuRoot/MainMenu/ContinueButton"));
    ASSERT_TRUE(w.HasLog("Loading scene: intro_cinematic")) << ::testing::PrintToString(w.Errors());
    EXPECT_FALSE(w.HasLog("The intro scene is missing; the new game starts at the first level"));
    ASSERT_NE(LoadingScreenMenu::CurrentLoadingScreen(), nullptr);
    // Until this step the load is only announced and its loading screen is up; the step makes the
    // intro the active scene.
    w.Step();
    ASSERT_EQ(ActiveScene(), "intro_cinematic");
}

// Counts 60 steps to the second, so 20 s allows 1200 steps. The condition is tested before each
// step and once more for the result: one that already holds costs no step, and one met by the last
// step still counts. It is called repeatedly, so it should change nothing.
template <class F> bool StepUntil(World& w, F condition, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !condition(); ++i) w.Step();
    return condition();
}

// Taps until the intro's story handler has nothing more to tell.
void TapThroughIntroStory(World& w) {
    auto* canvas = IntroCanvas();
    // The count bounds the loop at 3600 rounds should the story never end. With no canvas, or none
    // playing, there is no tap at all.
    for (int i = 0; i < 60 * 60 && canvas && canvas->IsPlaying(); ++i) {
        w.Step(10);
        w.Tap({0.5f, 0.5f});
    }
}

}  // namespace

TEST(OpeningTest, ANewGameTellsTheOpeningPlaysTheIntroSceneAndLoadsTheFirstLevel) {
    World w;
    StartNewGame(w);
    // The loading screen that brought the player here goes on the intro's first frame.
    EXPECT_TRUE(w.HasLog("Hide loading screen"));
    EXPECT_EQ(LoadingScreenMenu::CurrentLoadingScreen(), nullptr);
    EXPECT_EQ(SceneObject::Find("LoadingScreen"), nullptr);

    // Has to come before the timeline checks, since the timeline waits for the opening story to be
    // told.
    EXPECT_EQ(StoryTelling::ToldParts(w, IntroCanvas(), 60.0f), StoryTelling::StoryParts({"intro_cinematic"}));
    auto* intro = Platform::FindFirstOfType<IntroCinematicBehaviour>();
    ASSERT_NE(intro, nullptr);
    w.Step(2);
    EXPECT_TRUE(intro->IsTimelineRunning()) << "the timeline starts when the opening story has been told";
    // Beneath the opening text the background has faded away.
    EXPECT_FLOAT_EQ(SceneObject::Find("Intro/Background/Image")->GetComponent<Platform::UI::Image>()->color.a, 0.0f);

    // The closing story, the music's fade, then the first level in normal mode.
    auto* music = SceneObject::Find("Intro/Music")->GetComponent<Platform::AudioSource>();
    EXPECT_TRUE(music->IsPlaying());
    // Read before the fade begins, so the later check is relative and holds for whatever volume
    // the scene sets.
    const float volume = music->Volume();
    // The opening is over, so a canvas that plays again is telling the closing story. The timeline
    // lasts about 17.7 s, which leaves some slack in the 20 s.
    ASSERT_TRUE(StepUntil(w, [] { return IntroCanvas()->IsPlaying(); }, 20.0f))
        << "the closing event on the timeline " << intro->ScriptContainer()->FollowerController()->GlobalTime() << " "
        << ::testing::PrintToString(w.Errors());
    EXPECT_EQ(StoryTelling::ToldParts(w, IntroCanvas(), 60.0f), StoryTelling::StoryParts({"intro_cinematic_end"}));
    // The fade takes two seconds: after 1.0 s half the volume is left and no load has begun; after
    // 1.0 + 1.1 = 2.1 s the fade is over and the load is logged.
    w.StepSeconds(1.0f);
    EXPECT_NEAR(music->Volume(), volume * 0.5f, 0.05f * volume);
    EXPECT_FALSE(w.HasLog("Loading scene: " + FirstLevel()));
    w.StepSeconds(1.1f);
    ASSERT_TRUE(w.HasLog("Loading scene: " + FirstLevel())) << ::testing::PrintToString(w.Errors());
    w.Step(2);
    EXPECT_EQ(ActiveScene(), FirstLevel());
    EXPECT_FALSE(Platform::Preferences::GetInt(LoadingScreenMenu::c_ultraHardModeKey, 0));
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

TEST(OpeningTest, TheSkipControlLoadsTheFirstLevelOnceInNormalModeAndASecondSkipIsRefused) {
    World w;
    StartNewGame(w);
    // Switched on so that the last check means something: the key is read with a default of 0,
    // which would pass even if skipping left the mode alone.
    LoadingScreenMenu::SetUltraHardModeGlobally(true);
    w.StepSeconds(1.0f);
    ASSERT_TRUE(IntroCanvas()->IsPlaying());
    // Two skips in one frame, before the load takes the scene away.
    auto* intro = Platform::FindFirstOfType<IntroCinematicBehaviour>();
    intro->OnSkipIntro();
    EXPECT_EQ(w.CountLogs("Loading scene: " + FirstLevel()), 1);
    // No step lies between the two calls, so the first skip's loading screen is still up. This one
    // ends in the log message below and the count stays at 1.
    intro->OnSkipIntro();
    EXPECT_TRUE(w.HasLog("Tried to show 2 loading screens at the same time."));
    EXPECT_EQ(w.CountLogs("Loading scene: " + FirstLevel()), 1);
    w.Step(2);
    EXPECT_EQ(ActiveScene(), FirstLevel());
    EXPECT_FALSE(Platform::Preferences::GetInt(LoadingScreenMenu::c_ultraHardModeKey, 0)) << "normal mode";
}

TEST(OpeningTest, TheIntroTimelineRunsOnceToItsEndAndItsBeamsHitOnlyInsideTheirSpan) {
    World w;
    w.LoadScene("intro_cinematic");
    auto* intro = Platform::FindFirstOfType<IntroCinematicBehaviour>();
    auto* beams = Platform::FindFirstOfType<BeamWeaponCinematicTrigger>();
    auto* relay = SceneObject::Find("MainContainer/Relays/Relay 1");
    // The hit object is inactive until a beam arrives, so it is reached through its parent's
    // transform, which finds inactive children too.
    auto* hit = relay ? relay->GetTransform()->Find("Hit")->GetSceneObject() : nullptr;
    ASSERT_TRUE(intro && beams && hit);
    w.Step();
    EXPECT_FALSE(intro->IsTimelineRunning()) << "not while the opening is told";
    TapThroughIntroStory(w);
    ASSERT_TRUE(StepUntil(w, [&] { return intro->IsTimelineRunning(); }, 1.0f));
    auto* timeline = intro->ScriptContainer()->FollowerController();
    ASSERT_NE(timeline, nullptr);
    EXPECT_LT(timeline->GlobalTime(), 0.1f) << "it starts from its beginning";
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
    w.StepSeconds(2.0f);
    ASSERT_GT(timeline->GlobalTime(), 1.9f) << timeline->GlobalEndTime();
    // Steps to the first frame at or after t. The clock only moves forward, so the times below
    // must ascend, and a check may land a frame late; hence the margin of 0.1 s around each edge.
    auto at = [&](float t) { return StepUntil(w, [&] { return timeline->GlobalTime() >= t; }, 30.0f); };

    ASSERT_TRUE(at(2.9f));
    EXPECT_FALSE(beams->BeamsStarted());
    ASSERT_TRUE(StepUntil(w, [&] { return beams->BeamsStarted(); }, 1.0f));
    EXPECT_NEAR(timeline->GlobalTime(), 3.0f, 0.05f);
    // A target shows its hit once the beam's 1-second animation has reached it.
    ASSERT_TRUE(at(3.9f));
    EXPECT_FALSE(hit->ActiveSelf());
    ASSERT_TRUE(at(4.1f));
    EXPECT_TRUE(hit->ActiveSelf());
    // The span closes at 11 s, so the hit still shows at 10.9 and is gone at 11.1.
    ASSERT_TRUE(at(10.9f));
    EXPECT_TRUE(hit->ActiveSelf());
    ASSERT_TRUE(at(11.1f));
    EXPECT_FALSE(hit->ActiveSelf());

    // At its end it stays: no second pass, no second volley.
    const float end = timeline->GlobalEndTime();
    // 124.06 / 7 is about 17.72 s, well after the beams have gone off at 11 s.
    EXPECT_NEAR(end, 124.06f / 7.0f, 0.05f) << "the camera's flight is the longest";
    ASSERT_TRUE(StepUntil(w, [&] { return !intro->IsTimelineRunning(); }, end));
    const float stopped = timeline->GlobalTime();
    EXPECT_NEAR(stopped, end, 0.02f);
    w.StepSeconds(1.0f);
    // Exact equality is meant: a timeline still running would have moved on by about a second.
    EXPECT_EQ(timeline->GlobalTime(), stopped);
    EXPECT_FALSE(hit->ActiveSelf());
}
