/*
 * Plays the sample scene with simulated taps and follows one shootable target beside the rail
 * through three outcomes: shot after a tap, passed untouched, or waited for in tutorial mode. A
 * test builds a DynamicEncounter, moves the rail clock to 10.5 s and steps until the trigger
 * reports its dot, since taps and distances are meaningful from then on. Trigger flags show the
 * state of the action, the probe counts destructions, and the object pool tells whether the
 * tutorial hint is showing.
 */
#include <gtest/gtest.h>

#include "encounters/zones/dynamic/DynamicActionTarget.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "tests/encounters/enemies/SampleEncounter.h"

using EnemiesTests::SampleEncounter;
using OffensiveTests::DestructionProbe;
using Zephon::Logic::ActionZones::DynamicAction::DynamicActionTargetTrigger;

namespace {

// Base construction has loaded the scene before this constructor searches it. Both pointers stay
// null if the target object is missing, and the two helpers dereference trigger unchecked, so a
// test asserts it first.
struct DynamicEncounter : SampleEncounter {
    DynamicActionTargetTrigger* trigger = nullptr;
    DestructionProbe* probe = nullptr;
    DynamicEncounter() {
        if (auto* o = Find("Dynamics/Dynamic Target")) {
            trigger = o->GetComponent<DynamicActionTargetTrigger>();
            probe = o->AddComponent<DestructionProbe>();
        }
    }
    // Worked out afresh on each call, because the distance to the target changes as the rail runs
    // and a stored viewport position would go stale after a step.
    Platform::Vector2 DotViewport() const {
        auto* aim = trigger->Target()->GetTransform();
        return ViewportOf(aim->Position());
    }
    float Distance() const {
        return glm::distance(Camera()->GetTransform()->Position(), trigger->Target()->GetTransform()->Position());
    }
};

}  // namespace

TEST(DynamicTargetTest, ATapAtTheDotAheadOnTheRailShootsTheTargetAndDestroysIt) {
    DynamicEncounter e;
    ASSERT_TRUE(e.level && e.trigger) << ::testing::PrintToString(e.w.Errors());
    ASSERT_TRUE(e.SkipTo(10.5f));
    ASSERT_TRUE(e.StepUntil([&] { return e.trigger->HasDot(); }, 6.0f));
    // The dot shows once the target is inside the layer's distance less the offset.
    EXPECT_LE(e.Distance(), e.trigger->DistanceToRender() - 30.0f);
    EXPECT_GT(e.Distance(), DynamicActionTargetTrigger::c_minDistanceForDot);

    // A tap beside the dot hits nothing; one at it fires.
    e.w.Tap(e.DotViewport() + Platform::Vector2(0.17f, 0.0f));
    e.w.Step();
    EXPECT_FALSE(e.trigger->IsActionStarted());
    EXPECT_TRUE(e.trigger->HasDot());
    // An offset of 0.1 still hits while 0.17 missed, so the two taps bracket the horizontal reach
    // of the dot.
    e.w.Tap(e.DotViewport() + Platform::Vector2(0.1f, 0.0f));
    e.w.Step();
    EXPECT_TRUE(e.trigger->IsActionStarted());
    EXPECT_FALSE(e.trigger->HasDot());
    // The flags change in the step after the tap, but the destruction comes later; 0.4 s is enough
    // for it to show in the probe and for the action to end.
    e.w.StepSeconds(0.4f);
    EXPECT_EQ(e.probe->renders, 1);
    EXPECT_FALSE(e.trigger->IsActionStarted());
    EXPECT_TRUE(e.trigger->IsDestroyed());
    // The shot mine blows up and leaves the scene instead of flying on without its glow.
    Platform::SceneObject* mine = e.trigger->Target()->GetSceneObject();
    EXPECT_TRUE(e.StepUntil([&] { return !mine->ActiveSelf(); }, 1.0f));
    // Done for the run: no second shot.
    e.w.Tap(e.DotViewport());
    // The wait is as long as for the first shot, so a second one would have had time to raise the
    // count to 2.
    e.w.StepSeconds(0.4f);
    EXPECT_EQ(e.probe->renders, 1);
    EXPECT_TRUE(e.w.Errors().empty()) << ::testing::PrintToString(e.w.Errors());
}

TEST(DynamicTargetTest, ATargetLeftAloneIsPassedWithoutCostAndCannotBeShotAfterwards) {
    DynamicEncounter e;
    ASSERT_TRUE(e.trigger);
    ASSERT_TRUE(e.SkipTo(10.5f));
    ASSERT_TRUE(e.StepUntil([&] { return e.trigger->HasDot(); }, 6.0f));
    ASSERT_TRUE(e.StepUntil([&] { return !e.trigger->HasDot(); }, 6.0f));
    // The dot must not vanish early: with nobody tapping, it may go at most half a unit before the
    // minimum distance is reached.
    EXPECT_LE(e.Distance(), DynamicActionTargetTrigger::c_minDistanceForDot + 0.5f);
    // IsDestroyed is true here although nothing blew up: the probe stays at 0 and the object stays
    // active. The flag therefore also covers a target that was passed.
    EXPECT_TRUE(e.trigger->IsDestroyed());
    e.w.Tap(e.DotViewport());
    e.w.StepSeconds(0.5f);
    EXPECT_FALSE(e.trigger->IsActionStarted());
    EXPECT_EQ(e.probe->renders, 0);
    EXPECT_TRUE(e.trigger->Target()->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(e.w.Errors().empty()) << ::testing::PrintToString(e.w.Errors());
}

TEST(DynamicTargetTest, InATutorialTheRailStopsNearTheTargetWithItsHintAndRunsOnAfterTheTap) {
    DynamicEncounter e;
    ASSERT_TRUE(e.trigger);
    auto container = e.level->ScriptContainer();
    // Tutorial mode is set on both the controller and the trigger before the clock moves, so the
    // whole approach runs under it.
    ASSERT_TRUE(container->DifficultyController()->EnableTutorial());
    e.trigger->EnableTutorial();
    auto rail = container->RailController();
    auto* pool = container->ObjectPool();
    constexpr const char* hint = "Tutorial/TapGestureTutorial";
    ASSERT_TRUE(e.SkipTo(10.5f));
    ASSERT_TRUE(e.StepUntil([&] { return e.trigger->HasDot(); }, 6.0f));
    // IsEmpty means here that no instance of the hint is out: true before it shows, false while it
    // shows, true again after the tap.
    EXPECT_TRUE(pool->IsEmpty(hint));
    ASSERT_TRUE(e.StepUntil([&] { return e.trigger->IsTutorialStarted(); }, 6.0f));
    EXPECT_LT(e.Distance(), DynamicActionTargetTrigger::c_tutorialActivationDistance);
    // The stop has to begin outside the minimum distance, or the dot would be gone and the waiting
    // rail would have nothing to tap.
    EXPECT_GT(e.Distance(), DynamicActionTargetTrigger::c_minDistanceForDot);
    // The rail comes to a stop over 0.3 s and waits with the dot and, 2 s of real time after the
    // dot, the tap hint.
    e.w.StepSeconds(0.35f);
    EXPECT_EQ(rail->RailTimeScale(), 0.0f);
    const float standing = e.Distance();
    // Together with the 0.35 s above, 2.35 s have passed since the tutorial started, and the dot
    // was there before that, so the hint's 2 s delay is surely over.
    e.w.StepSeconds(2.0f);
    EXPECT_NEAR(e.Distance(), standing, 1e-3f);
    EXPECT_TRUE(e.trigger->HasDot());
    EXPECT_FALSE(pool->IsEmpty(hint));

    e.w.Tap(e.DotViewport());
    e.w.Step();
    EXPECT_TRUE(e.trigger->IsActionStarted());
    EXPECT_TRUE(pool->IsEmpty(hint));
    e.w.StepSeconds(0.3f + 0.35f);  // the stop step 0.3 s after the tap, then 0.3 s back to speed
    EXPECT_FLOAT_EQ(rail->RailTimeScale(), 1.0f);
    EXPECT_FALSE(e.trigger->IsTutorialStarted());
    EXPECT_EQ(e.probe->renders, 1);
    EXPECT_TRUE(e.w.Errors().empty()) << ::testing::PrintToString(e.w.Errors());
}
