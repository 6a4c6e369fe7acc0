// Story on the rail in the sample story scene: a trigger that stops the rail, a story step in a
// battle, the download counter and the conversion with and without the superweapon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encounters/enemy/AntiPlayerBeamWeaponExecutor.h"
#include "level/controllers/ReloadController.h"
#include "level/story/StoryCanvas.h"
#include "menus/screens/LoadingScreenMenu.h"
#include "menus/story/IntroCinematic.h"
#include "menus/story/StoryCinematics.h"
#include "menus/story/StorySegmentTrigger.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/GamesService.h"
#include "platform/ui/Graphic.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/neighbours/MenuServices.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"
#include "progression/services/Achievement.h"
#include "progression/services/GameServiceManager.h"
#include "tests/e2e/story/StoryPlay.h"

using Platform::SceneObject;
using Platform::Testing::World;
using Zephon::Story::StorySegmentTrigger;
using Zephon::Story::Cinematics::DownloadInfoTextCinematic;
using Zephon::Story::Cinematics::WololoCinematic;

using StoryPlay::Reports;
using StoryPlay::SignInToTheGamesService;

namespace {

// Plays a sample level whose rail meets a story trigger at 4 s, a battle at 9 s and a conversion
// at 14 s, and checks how story, rail scale and ship movement depend on each other there.
// StoryScene loads the level and plays its intro; its helpers then step the world until the rail
// clock reaches a time, so the earlier stops have to be cleared before a later one can be reached.
// Two tests do without the level: one calls the counter's static functions, the other feeds times
// to a beam trigger by hand. The failing conversion ends by loading the main menu, after which
// pointers into the level must not be used.
constexpr const char* c_stop = "MainContainer/Story Triggers/Story Stop@4";

// The base constructor loads the scene and finds the level, then the body plays the intro, so a
// test starts with the intro already told. Nothing here reports a level that was not found; tests
// check Ready() before they use c or the ship.
struct StoryScene : StoryPlay::Level {
    explicit StoryScene(World& world) : Level(world, "sample_story") { StoryTelling::PlayIntro(w); }
    Zephon::Story::StoryCanvas* Canvas() const { return StoryTelling::Canvas(); }
    int Cell() const { return Ship()->GetPlayerData().TargetGridIndex(); }
    // Runs until the rail has reached the time and a story plays.
    bool RunToStoryAt(float railTime) {
        // Only waits and clears nothing on the way, so it suits the first stop: a story or battle
        // before the wanted time would hold the rail until the limit runs out. For 4 s the limit
        // is 24 s of game time.
        return StepUntil([&] { return RailTime() >= railTime && StoryTelling::Playing(); }, railTime + 20.0f);
    }
    // As a player gets there: the stories before it tapped away, the battle's fighters shot.
    bool PlayToStoryAt(float railTime) {
        // The wanted story is tested for first, and stories are tapped away only up to half a
        // second before its time; otherwise this would tap away the very story it waits for. For
        // 14 s, tapping ends at 13.5 s and the limit is 74 s, which leaves room for the time the
        // rail stands still in the battle.
        return StepUntil([&] {
            if (RailTime() >= railTime && StoryTelling::Playing()) return true;
            if (RailTime() < railTime - 0.5f) StoryTelling::TapThroughStory(w);
            TapTargets();
            return false;
        }, railTime + 60.0f);
    }
    // Seconds since the story part being told began.
    float PartAge() const { return Platform::Time::TimeSinceStart() - Canvas()->SegmentStartedAt(); }
};

}  // namespace

TEST(StoryTriggersTest, TheCounterReadsWithAPointInEveryLocaleAndFadesAtBothEnds) {
    World w;
    struct Case {
        float t;
        const char* value;
    };
    // German writes a decimal comma, so this locale shows that the counter keeps its point. The
    // prefix is fetched after the switch because it is translated.
    for (const char* locale : {"en", "de"}) {
        Zephon::Localization::LocalizationManager::SwitchLocale(locale);
        const std::string prefix = Zephon::Localization::LocalizationManager::GetStaticText("cinematic_downloading");
        // The values follow t * 140, padded to two digits before the point and capped at 100: 0.05
        // gives 07.00, 0.5 gives 70.00, 0.7 gives 98.00, and 0.75 would give 105 but reads 100.00.
        for (const Case& c : {Case{0.05f, "07.00%"}, Case{0.5f, "70.00%"}, Case{0.7f, "98.00%"}, Case{0.75f, "100.00%"}})
            EXPECT_EQ(DownloadInfoTextCinematic::CounterText(c.t), prefix + c.value) << locale << " " << c.t;
    }
    // At 0.1 from either end half of the given alpha is left; in the middle the given alpha comes
    // back unchanged.
    EXPECT_FLOAT_EQ(DownloadInfoTextCinematic::Alpha(0.1f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(DownloadInfoTextCinematic::Alpha(0.5f, 0.7f), 0.7f);
    EXPECT_FLOAT_EQ(DownloadInfoTextCinematic::Alpha(0.9f, 1.0f), 0.5f);
}

TEST(StoryTriggersTest, ATriggerStopsTheRailHoldsTheShipAndRestoresBothAndPlaysOnceAcrossAReload) {
    World w;
    StoryScene s(w);
    ASSERT_TRUE(s.Ready()) << ::testing::PrintToString(w.Errors());
    ASSERT_TRUE(s.RunToStoryAt(4.0f)) << ::testing::PrintToString(w.Errors());
    EXPECT_EQ(s.RailScale(), 0.0f);
    EXPECT_FALSE(s.Moving());
    EXPECT_TRUE(s.Canvas()->IsSkippable());
    const float stoppedAt = s.RailTime();
    w.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(s.RailTime(), stoppedAt);

    // Its second part shows the download counter, which goes again when the part ends.
    auto* text = s.Find(std::string(c_stop) + "/Download/Text");
    // Level::Find goes through the root's transform, so it returns the text while it is still
    // inactive.
    EXPECT_FALSE(text->ActiveSelf());
    w.Tap({0.5f, 0.5f});
    ASSERT_EQ(s.Canvas()->CurrentStoryPartIndex(), 2);
    w.StepSeconds(0.6f);
    EXPECT_TRUE(text->ActiveSelf());
    // The number depends on how far the part has got, so just the closing percent sign is checked
    // here; exact values belong to the test above.
    const std::string counter = text->GetComponent<Platform::TextMesh>()->Text();
    EXPECT_EQ(counter.back(), '%') << counter;
    // This tap ends the last part. The checks after it take no further step, so counter, rail and
    // ship have to be restored by the end of the tap.
    w.Tap({0.5f, 0.5f});
    EXPECT_FALSE(StoryTelling::Playing());
    EXPECT_FALSE(text->ActiveSelf());
    EXPECT_EQ(s.RailScale(), 1.0f);
    EXPECT_TRUE(s.Moving());

    // A reload from the start passes the trigger again; it stays silent.
    auto* trigger = s.Find(c_stop)->GetComponent<StorySegmentTrigger>();
    ASSERT_TRUE(trigger->WasPlayed());
    s.c->ReloadController()->ReloadLevel(false, true, nullptr, nullptr);
    // Reloading takes several frames, and the rail time means nothing for the check below until it
    // is done.
    ASSERT_TRUE(s.StepUntil([&] { return !s.c->ReloadController()->IsReloading(); }, 10.0f));
    // 6 s lies past the trigger at 4 s and before the battle at 9 s. Had the trigger fired again,
    // the rail would stand at 4 s and this wait would fail.
    ASSERT_TRUE(s.StepUntil([&] { return s.RailTime() > 6.0f; }, 10.0f));
    EXPECT_FALSE(StoryTelling::Playing());
    EXPECT_EQ(s.RailScale(), 1.0f);
}

TEST(StoryTriggersTest, ATriggerThatLetsTheShipMoveCannotBeSkippedAndPlaysAgainWhenNotOnce) {
    World w;
    StoryScene s(w);
    ASSERT_TRUE(s.Ready());
    auto* trigger = s.Find(c_stop)->GetComponent<StorySegmentTrigger>();
    // Replaces the scene's settings, under which the same trigger stops the rail, holds the ship
    // and plays once. Set before OnEvent, so that both rounds run with them.
    trigger->_allowMovement = true;
    trigger->_railTimeScale = 0.5f;
    trigger->_playOnlyOneTime = false;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Fired by hand, without waiting for the rail. The second round plays only because the
        // trigger is not limited to one time.
        trigger->OnEvent();
        ASSERT_TRUE(StoryTelling::Playing());
        EXPECT_EQ(s.RailScale(), 0.5f);
        EXPECT_TRUE(s.Moving());
        // Skipping goes with a held ship: where movement is allowed, as here, the canvas refuses
        // it, while the test above holds the ship and may skip.
        EXPECT_FALSE(s.Canvas()->IsSkippable());
        w.Tap({0.5f, 0.5f});
        EXPECT_EQ(s.Canvas()->CurrentStoryPartIndex(), 1) << "a tap does not skip";
        // Taps have no effect here, so the story is left to run out by itself.
        ASSERT_TRUE(s.StepUntil([] { return !StoryTelling::Playing(); }, 30.0f));
        EXPECT_EQ(s.RailScale(), 1.0f);
    }
}

TEST(StoryTriggersTest, TheBattleStepCentresTheShipTellsItsSegmentAndHandsOnToTheBattle) {
    for (bool ultraHard : {false, true}) {
        SCOPED_TRACE(ultraHard);
        World w;
        // Set before StoryScene loads the level, so that the level starts in this mode. The World
        // is new in each round and nothing carries over from the other mode.
        Zephon::MenuLogic::LoadingScreen::LoadingScreenMenu::SetUltraHardModeGlobally(ultraHard);
        StoryScene s(w);
        ASSERT_TRUE(s.Ready());
        ASSERT_TRUE(s.StepUntil([&] {
            // The trigger at 4 s stops the rail, so without these taps the clock would never reach
            // 9 s.
            StoryTelling::TapThroughStory(w);
            return s.RailTime() >= 9.0f;
        }, 20.0f));
        // The battle's fighters tapped away; then its story step.
        auto* battle = s.Find("MainContainer/Dynamics/Battle@9");
        // Has to be seen before the next wait, which ends on a rail scale of 1: that is also the
        // scale before the battle stops the rail, and the wait would end at once with no fighter
        // shot.
        ASSERT_TRUE(s.StepUntil([&] { return s.RailScale() == 0.0f; }, 3.0f)) << "the battle stops the rail";
        ASSERT_TRUE(s.StepUntil([&] {
            s.TapTargets();
            // In ultra hard mode the step tells no story, so the sign of its end is the rail
            // running again; in normal mode the story comes first.
            return StoryTelling::Playing() || s.RailScale() == 1.0f;
        }, 30.0f));
        // Outside the branch below on purpose: the ship is centred in both modes, even when no
        // story is told.
        EXPECT_EQ(s.Cell(), 4) << "the story step centres the ship";
        if (!ultraHard) {
            ASSERT_TRUE(StoryTelling::Playing());
            EXPECT_FALSE(s.Moving());
            EXPECT_EQ(s.RailScale(), 0.0f) << "the battle holds the rail while its step runs";
            EXPECT_TRUE(s.Canvas()->IsSkippable());
            EXPECT_GT(StoryTelling::TapThroughStory(w), 0);
        }
        // The step has finished: the ship may move and the battle lets the rail go on.
        EXPECT_TRUE(s.Moving());
        // The ship is free as soon as the step ends, but the battle may need some more frames to
        // release the rail.
        ASSERT_TRUE(s.StepUntil([&] { return s.RailScale() == 1.0f; }, 5.0f));
        EXPECT_NE(battle, nullptr);
    }
}

TEST(StoryTriggersTest, WithoutTheSuperweaponTheConversionEndsInTheFailureCreditsOnce) {
    World w;
    // Signed in before anything is played, as the report counted at the end would otherwise not
    // reach the service's record.
    SignInToTheGamesService(w);
    StoryScene s(w);
    ASSERT_TRUE(s.Ready());
    s.c->RailController();
    auto* wololo = Platform::FindFirstOfType<WololoCinematic>();
    ASSERT_NE(wololo, nullptr);
    // The whole test rests on this: the superweapon decides whether the shield shows, whether the
    // part can be skipped and where it ends.
    ASSERT_FALSE(wololo->HasSuperweapon());
    // Past the first trigger and the battle, to the conversion.
    ASSERT_TRUE(s.PlayToStoryAt(14.0f)) << ::testing::PrintToString(w.Errors());
    EXPECT_FALSE(s.ReloadAllowed());
    EXPECT_FALSE(s.Find("MainContainer/Dynamics/Conversion@14/Shield")->ActiveSelf());
    w.Tap({0.5f, 0.5f});
    EXPECT_EQ(s.Canvas()->CurrentStoryPartIndex(), 1) << "the conversion cannot be skipped";

    auto* hull = s.Ship()->GetSceneObject()->GetComponentInChildren<Platform::MeshRenderer>(true);
    auto* background = s.Find("Level/Conversion Background");
    // The hull turns to the converted colour 3 s into the part, so it is checked at 2.9 and at
    // 3.1.
    ASSERT_TRUE(s.StepUntil([&] { return s.PartAge() >= 2.9f; }, 3.0f));
    EXPECT_NE(hull->GetMaterial()->GetColor("_EmissionColor"), WololoCinematic::c_convertedColour);
    ASSERT_TRUE(s.StepUntil([&] { return s.PartAge() >= 3.1f; }, 1.0f));
    EXPECT_EQ(hull->GetMaterial()->GetColor("_EmissionColor"), WololoCinematic::c_convertedColour);
    ASSERT_TRUE(s.StepUntil([&] { return s.PartAge() >= 4.9f; }, 2.0f));
    EXPECT_FALSE(background->ActiveSelf());
    // Black from 5 s to 7 s.
    ASSERT_TRUE(s.StepUntil([&] { return s.PartAge() >= 6.0f; }, 2.0f));
    ASSERT_TRUE(background->ActiveSelf());
    // One of the two seconds has passed: (6 - 5) / (7 - 5) = 0.5. The tolerance of 0.03 stands for
    // 0.06 s, between three and four frames.
    EXPECT_NEAR(background->GetComponentInChildren<Platform::UI::Image>()->color.a, 0.5f, 0.03f);

    // The part ends (and the canvas stops its cinematic twice): one report, one exit.
    const std::string lost = Zephon::MenuLogic::Achievements::Achievement::ABattleLost();
    // Ends on whichever comes first, the load or the report, so a missing one fails in the checks
    // below and not here.
    ASSERT_TRUE(s.StepUntil([&] { return w.HasLog("Loading scene: mainmenu") || Reports(lost) > 0; }, 10.0f));
    // Lets the load take effect and gives a second report the chance to show. From here on the
    // level's objects are gone, so wololo, hull and background must not be touched.
    w.Step(2);
    EXPECT_EQ(Reports(lost), 1);
    EXPECT_EQ(Zephon::Neighbours::MenuServices::TargetScene(), Zephon::MenuLogic::TargetScene::CreditsForFail);
    EXPECT_EQ(Platform::SceneManager::GetActiveScene()->Name(), "mainmenu");
    EXPECT_TRUE(s.Find("MenuRoot/CreditsScreen") && s.Find("MenuRoot/CreditsScreen")->ActiveInHierarchy());
}

TEST(StoryTriggersTest, WithTheSuperweaponTheShieldHoldsThePartMayBeSkippedAndTheStoryGoesOn) {
    World w;
    SignInToTheGamesService(w);
    {
        using Zephon::Logic::SaveSystem::WorldLevelManager;
        // Completing the first level of the galaxy centre's world in the current slot is what
        // makes HasSuperweapon true. It is saved before StoryScene loads the level, so the
        // cinematic finds it from the start.
        const auto& center = WorldLevelManager::GetLevelInfos(WorldLevelManager::GetGalaxyCenterWorld())->front();
        Zephon::Logic::SaveSystem::SaveManager::CurrentSaveSlot()
            ->GetLevelSaveFor(center->WorldName(), center->LevelName())
            ->SetCompletionPercentage(100);
    }
    StoryScene s(w);
    ASSERT_TRUE(s.Ready());
    auto* wololo = Platform::FindFirstOfType<WololoCinematic>();
    ASSERT_TRUE(wololo && wololo->HasSuperweapon());
    ASSERT_TRUE(s.PlayToStoryAt(14.0f));
    w.StepSeconds(1.0f);
    EXPECT_TRUE(s.Find("MainContainer/Dynamics/Conversion@14/Shield")->ActiveSelf());
    // The same tap leaves the part index at 1 in the test without the superweapon. Here it ends
    // the first part, and the shield goes with it.
    w.Tap({0.5f, 0.5f});
    ASSERT_EQ(s.Canvas()->CurrentStoryPartIndex(), 2) << "skippable with the superweapon";
    EXPECT_FALSE(s.Find("MainContainer/Dynamics/Conversion@14/Shield")->ActiveSelf());
    StoryTelling::TapThroughStory(w);
    // The conversion holds the rail while its story is told; a scale of 1 shows that the level
    // goes on in place of the exit to the menu.
    ASSERT_TRUE(s.StepUntil([&] { return s.RailScale() == 1.0f; }, 2.0f));
    EXPECT_EQ(Reports(Zephon::MenuLogic::Achievements::Achievement::ABattleLost()), 0);
    EXPECT_FALSE(w.HasLog("Loading scene: mainmenu"));
    EXPECT_EQ(Platform::SceneManager::GetActiveScene()->Name(), "sample_story");
}

TEST(StoryTriggersTest, BeamTriggersWithUnequalListsFireNothingAndBeamsStayOffAtTheSpanEnds) {
    World w;
    w.CreateMainCamera();  // the scheduler ticks on it
    using Zephon::Logic::Weapons::AntiPlayer::BeamWeaponCinematicExecutor;
    using Zephon::Story::Intro::BeamWeaponCinematicTrigger;
    auto* weaponA = SceneObject::Create("Weapon A")->AddComponent<BeamWeaponCinematicExecutor>();
    auto* weaponB = SceneObject::Create("Weapon B")->AddComponent<BeamWeaponCinematicExecutor>();
    auto* target = SceneObject::Create("Target")->GetTransform();
    auto* trigger = SceneObject::Create("Trigger")->AddComponent<BeamWeaponCinematicTrigger>();
    // Two weapons against one target: OnInit logs the mismatch and leaves the trigger unarmed, so
    // the update at 0.5, in the middle of the span, starts nothing.
    trigger->_beamWeapons = {weaponA, weaponB};
    trigger->_beamTargets = {target};
    trigger->OnInit();
    EXPECT_TRUE(w.HasLogContaining("You need to specify the same amount of beam weapons and targets "));
    trigger->OnUpdate(0.5f);
    EXPECT_FALSE(trigger->BeamsStarted());

    trigger->_beamWeapons = {weaponA};
    // Run again because the lists are compared here; with one weapon and one target the trigger is
    // armed.
    trigger->OnInit();
    // OnUpdate takes the position within the span, from 0 to 1. Both ends count as outside, so
    // beams run only strictly between them.
    for (float t : {0.0f, 1.0f}) {
        trigger->OnUpdate(t);
        EXPECT_FALSE(trigger->BeamsStarted()) << t;
    }
    trigger->OnUpdate(0.5f);
    EXPECT_TRUE(trigger->BeamsStarted());
    // Longer than the beam's animation of 1 second, so the beam has reached the target.
    w.StepSeconds(1.1f);
    EXPECT_TRUE(target->GetSceneObject()->ActiveSelf());
    // Reaching the end of the span stops the running beams and hides the target's hit again.
    trigger->OnUpdate(1.0f);
    EXPECT_FALSE(target->GetSceneObject()->ActiveSelf());
}
