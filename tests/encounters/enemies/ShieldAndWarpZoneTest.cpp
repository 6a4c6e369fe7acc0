/*
 * Plays the sample's second zone from its first pattern to its end. Both tests skip to 7 s, wait
 * for pattern 0 and tap targets by their current index: two taps finish the shielded enemy, and
 * the dangerous one needs none. The second test repeats those taps just to reach pattern 1, then
 * times the arrival of three fighters, compares their places with the grid and shoots them. Probes
 * count destructions, and pool queries show which effects are out.
 */
#include <gtest/gtest.h>

#include "encounters/ship/ShootingComponent.h"
#include "encounters/zones/enemies/EnemyFormations.h"
#include "encounters/zones/offensive/EnemyHooks.h"
#include "encounters/zones/enemies/ShieldedEnemyBehaviour.h"
#include "encounters/zones/enemies/WarpUtility.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "level/grid/GridCalculator.h"
#include "presentation/controllers/RailController.h"
#include "tests/encounters/enemies/SampleEncounter.h"

using EnemiesTests::SampleEncounter;
using OffensiveTests::DestructionProbe;
using Platform::SceneObject;
using Platform::Vector3;
using Zephon::Logic::ActionZones::Enemies::ShieldedEnemyBehaviour;
using Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZone;

using EnemiesTests::SecondZone;

TEST(ShieldAndWarpZoneTest, AFirstTapBreaksTheShieldASecondDestroysTheEnemyAndTheDangerousOneIsLeftAlone) {
    SecondZone e;
    ASSERT_TRUE(e.level && e.zone) << ::testing::PrintToString(e.w.Errors());
    ASSERT_TRUE(e.SkipTo(7.0f));
    ASSERT_TRUE(e.RunToPattern(0, 5.0f)) << ::testing::PrintToString(e.w.Errors());
    // Held by value, so these two entries stay put when the zone's own list shrinks later.
    auto targets = e.zone->CurrentTargets();
    ASSERT_EQ(targets.size(), 2u);
    SceneObject* shielded = targets[0]->Enemy();
    auto* shield = shielded->GetComponent<ShieldedEnemyBehaviour>();
    ASSERT_NE(shield, nullptr);
    // Attached before the first tap, so the count of 1 at the end also shows that breaking the
    // shield did not count as a destruction.
    shielded->AddComponent<DestructionProbe>();
    EXPECT_TRUE(shield->IsShieldActive());
    ASSERT_NE(shield->ShieldObject(), nullptr);
    EXPECT_TRUE(shield->ShieldObject()->ActiveInHierarchy());
    EXPECT_TRUE(targets[1]->IsDangerous());

    auto* pool = e.level->ScriptContainer()->ObjectPool();
    // Taken before the tap as a baseline; without it, a burst already out would satisfy the later
    // check.
    EXPECT_TRUE(pool->IsEmpty("EnemyShieldBurst"));
    e.w.Tap(e.ViewportOfTarget(0));
    e.w.Step(2);
    EXPECT_FALSE(shield->IsShieldActive());
    EXPECT_EQ(shield->ShieldObject(), nullptr);
    EXPECT_FALSE(pool->IsEmpty("EnemyShieldBurst"));  // the burst plays where the shield was
    EXPECT_EQ(e.zone->CurrentTargets().size(), 2u);   // the enemy itself still stands

    // Index 0 is still the same enemy, because losing its shield did not remove it from the list.
    e.w.Tap(e.ViewportOfTarget(0));
    e.w.Step(2);
    ASSERT_EQ(e.zone->CurrentTargets().size(), 1u);
    // The target leaves the list within two steps of the tap, but the destruction itself is given
    // 0.3 s to reach the probe.
    e.w.StepSeconds(0.3f);
    EXPECT_EQ(shielded->GetComponent<DestructionProbe>()->renders, 1);
    // Only the dangerous enemy is left: the pattern succeeds without it and the formation follows.
    EXPECT_TRUE(e.RunToPattern(1, 3.0f)) << ::testing::PrintToString(e.w.Errors());
    EXPECT_TRUE(e.w.Errors().empty()) << ::testing::PrintToString(e.w.Errors());
}

TEST(ShieldAndWarpZoneTest, TheFormationWarpsInOneAfterAnotherTakesItsCellsAndIsShot) {
    SecondZone e;
    ASSERT_TRUE(e.zone);
    ASSERT_TRUE(e.SkipTo(7.0f));
    ASSERT_TRUE(e.RunToPattern(0, 5.0f));
    // The first tap breaks the shield and the second destroys the enemy. That leaves the dangerous
    // one, with which the pattern counts as done.
    e.w.Tap(e.ViewportOfTarget(0));
    e.w.Step(2);
    e.w.Tap(e.ViewportOfTarget(0));
    e.w.Step(2);

    // The formation's enemies stay hidden until their pattern starts.
    auto* formation = SampleEncounter::Find("Dynamics/Offensive Zone@8/Warp Formation");
    ASSERT_NE(formation, nullptr);
    std::vector<SceneObject*> fighters;
    // The formation's children are the holders, and the fighter is the first child of its holder.
    // Only the fighter is switched off, so the holder can be placed while the fighter is hidden.
    for (int i = 0; i < 3; ++i) fighters.push_back(formation->GetTransform()->GetChild(i)->GetChild(0)->GetSceneObject());
    for (auto* f : fighters) EXPECT_FALSE(f->ActiveSelf());
    // RunToPattern would also wait for the first target to be shown, which might be too late to
    // time the first arrival.
    ASSERT_TRUE(e.StepUntil([&] { return e.zone->CurrentPatternIndex() == 1 && e.zone->PatternBehaviour(); }, 3.0f));
    float start = Platform::Time::RealtimeSinceStartup();
    // -1 stands for not arrived yet, so only the first frame in which a fighter is seen active is
    // recorded.
    std::vector<float> arrived(3, -1.0f);
    ASSERT_TRUE(e.StepUntil(
        [&] {
            for (size_t i = 0; i < 3; ++i)
                if (arrived[i] < 0 && fighters[i]->ActiveSelf()) arrived[i] = Platform::Time::RealtimeSinceStartup() - start;
            // Waiting for the last fighter is enough: if an earlier one had not arrived, its -1
            // would make a gap below far from 0.1 and fail the test.
            return arrived[2] >= 0;
        },
        1.0f));
    float frame = e.w.Clock().Step();
    // Arrivals are noticed only between steps, so the gap can be off by a frame: with a step of
    // 0.02 s, anything from 0.08 to 0.12 s passes.
    EXPECT_NEAR(arrived[1] - arrived[0], 0.1f, frame + 1e-4f);
    EXPECT_NEAR(arrived[2] - arrived[1], 0.1f, frame + 1e-4f);

    // Once its 0.3 s flight is over an enemy stands on its holder's place, give or take its bobbing.
    Zephon::Logic::Grid::GridCalculator grid;
    auto* f = formation->GetTransform();
    auto place = [&](int i) {
        return fighters[static_cast<size_t>(i)]->GetTransform()->Parent()->Position();
    };
    // Counted from the arrival of the third fighter, so 0.45 s covers the 0.3 s flight of even the
    // last one.
    e.w.StepSeconds(0.45f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(glm::distance(fighters[static_cast<size_t>(i)]->GetTransform()->Position(), place(i)), 0.35f);
        Vector3 offset = place(i) - f->Position();
        int cell = fighters[static_cast<size_t>(i)]->GetTransform()->Parent()->GetSceneObject()
                       ->GetComponent<Zephon::Logic::ActionZones::Enemies::LoadedEnemy>()->EnemyId();
        // With c at (2.4, 0), the offset must reach at least 2.4 along x and be no longer than 2.4
        // * 1.3 = 3.12. For a cell at the centre both bounds shrink to zero, so the holder must
        // stand on the formation itself.
        Platform::Vector2 c = grid.GetRailOffsetByIndex(cell) * 2.4f;
        // Pushed outward from its cell by at most the turbulence share.
        EXPECT_GE(glm::dot(offset, Vector3(c.x, c.y, 0)), glm::dot(Vector3(c, 0), Vector3(c, 0)) - 1e-3f) << i;
        EXPECT_LE(glm::length(offset), glm::length(c) * 1.3f + 1e-3f) << i;
    }
    auto* pool = e.level->ScriptContainer()->ObjectPool();
    EXPECT_FALSE(pool->IsEmpty("WarpJumpIn_blue_linear"));

    ASSERT_EQ(e.zone->CurrentTargets().size(), 3u);
    // Added before the first shot, so each count covers the fighter's whole time under fire.
    for (auto* fighter : fighters) fighter->AddComponent<DestructionProbe>();
    for (size_t i = 0; i < 3; ++i) {
        // Each kill removes the front entry, so the next fighter moves up to index 0 and the loop
        // taps that index three times.
        ASSERT_TRUE(e.zone->CurrentTargets().front()->IsShown());
        e.w.Tap(e.ViewportOfTarget(0));
        e.w.Step(2);
    }
    EXPECT_TRUE(e.zone->CurrentTargets().empty());
    // The zone is done: the rail blends back to full speed.
    auto rail = e.level->ScriptContainer()->RailController();
    EXPECT_TRUE(e.StepUntil([&] { return !e.zone->IsStarted() && rail->RailTimeScale() > 0.999f; }, 3.0f));
    for (auto* fighter : fighters) EXPECT_EQ(fighter->GetComponent<DestructionProbe>()->renders, 1);
    // After the zone every marker, shield, burst and warp jump is back in its pool.
    e.w.StepSeconds(2.5f);
    // The 2.5 s beforehand let effects that are still playing run out; checked right after the
    // last shot, bullets or bursts could still be out of their pools.
    for (const char* name : {"EnemyShield", "EnemyShieldBurst", "DotTarget", "DangerDotTarget", "WarpJumpIn_blue_linear",
                             "Weapons/PlayerBullet", "Weapons/PlayerBulletImpact"})
        EXPECT_TRUE(pool->IsEmpty(name)) << name;
    EXPECT_TRUE(e.w.Errors().empty()) << ::testing::PrintToString(e.w.Errors());
}
