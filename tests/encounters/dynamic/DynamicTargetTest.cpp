#include <gtest/gtest.h>

#include "encounters/zones/dynamic/DynamicActionTarget.h"
#include "tests/encounters/enemies/SampleEncounter.h"

using EnemiesTests::SampleEncounter;
using OffensiveTests::DestructionProbe;
using Zephon::Logic::ActionZones::DynamicAction::DynamicActionTargetTrigger;

namespace {

struct DynamicEncounter : SampleEncounter {
    DynamicActionTargetTrigger* trigger = nullptr;
    DestructionProbe* probe = nullptr;
    DynamicEncounter() {
        if (auto* o = Find("Dynamics/Dynamic Target")) {
            trigger = o->GetComponent<DynamicActionTargetTrigger>();
            probe = o->AddComponent<DestructionProbe>();
        }
    }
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
    e.w.Tap(e.DotViewport() + Platform::Vector2(0.1f, 0.0f));
    e.w.Step();
    EXPECT_TRUE(e.trigger->IsActionStarted());
    EXPECT_FALSE(e.trigger->HasDot());
    e.w.StepSeconds(0.4f);
    EXPECT_EQ(e.probe->renders, 1);
    EXPECT_FALSE(e.trigger->IsActionStarted());
    EXPECT_TRUE(e.trigger->IsDestroyed());
    // Done for the run: no second shot.
    e.w.Tap(e.DotViewport());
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
    EXPECT_LE(e.Distance(), DynamicActionTargetTrigger::c_minDistanceForDot + 0.5f);
    EXPECT_TRUE(e.trigger->IsDestroyed());
    e.w.Tap(e.DotViewport());
    e.w.StepSeconds(0.5f);
    EXPECT_FALSE(e.trigger->IsActionStarted());
    EXPECT_EQ(e.probe->renders, 0);
    EXPECT_TRUE(e.trigger->Target()->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(e.w.Errors().empty()) << ::testing::PrintToString(e.w.Errors());
}
