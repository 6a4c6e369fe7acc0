/*
 * Plays taps, strokes and shots against enemies placed by viewport position in a running sample
 * level. The pattern tests pass touches and recognised shapes straight to a
 * DefaultPatternBehaviour and then ask the targets which of them took the input. The shooting
 * tests skip that stage: they hand finished check results to the ship's ShootingComponent, follow
 * its pending shot time and step the world until the probes on the enemies have counted the
 * explosions. Reading a target's status also clears it, so the tests read it once per input.
 */
#include <gtest/gtest.h>

#include <vector>

#include "encounters/ship/ShootingComponent.h"
#include "encounters/weapons/executors/AutomaticContiniousExecutor.h"
#include "encounters/weapons/executors/SingleShotExecutor.h"
#include "encounters/zones/offensive/EnemyHooks.h"
#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "encounters/zones/offensive/PatternBehaviour.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/testing/World.h"
#include "presentation/graphics/Destruction.h"
#include "presentation/graphics/GraphicsController.h"
#include "tests/encounters/offensive/OffensiveProbes.h"
#include "tests/support/StoryTelling.h"

using namespace Zephon::Logic::ActionZones::OffensiveAction;
using namespace Zephon::Logic::ActionZones::OffensiveAction::Patterns;
using Platform::SceneObject;
using Platform::Vector2;
using Platform::Vector3;
using Platform::Testing::World;
using Zephon::Logic::Behaviours::ShipComponents::ShootingComponent;
using Zephon::RailRuntime::MainFollower;
using K = ShapeKind;
using OffensiveTests::DestructionProbe;

namespace {

// The sample level loaded and its rail running: a real camera, ship and graphics controller.
struct Level {
    // Each test declares its Level before its targets and behaviours, so these are destroyed while
    // the world and the graphics pointer they were given still exist.
    World w;
    Zephon::Graphics::GraphicsController* graphics = nullptr;
    Level() {
        w.LoadScene("sample_encounters");
        StoryTelling::PlayIntro(w);
        w.StepSeconds(0.4f);
        auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
        graphics = level->ScriptContainer()->GraphicsController();
    }
    Platform::Camera* Camera() const { return MainFollower::Instance()->MainCamera(); }
    ShootingComponent* Shooting() const {
        return MainFollower::Instance()->Player()->GetSceneObject()->GetComponent<ShootingComponent>();
    }
    // An enemy placed where the camera sees it at the viewport point, 20 units ahead.
    SceneObject* EnemyAt(Vector2 viewport, bool dangerous = false) {
        SceneObject* enemy = SceneObject::Create("Enemy");
        enemy->GetTransform()->SetPosition(Camera()->ViewportToWorldPoint(Vector3(viewport, 20.0f)));
        if (dangerous) enemy->AddComponent<Zephon::Logic::ActionZones::Enemies::DangerEnemyBehaviour>();
        enemy->AddComponent<DestructionProbe>();
        return enemy;
    }
};

}  // namespace

struct TapCase {
    const char* name;
    bool dangerous;
    bool shielded;
    float offset;  // viewport units from the dot
    bool reaches;
};

class TapRadiusTest : public ::testing::TestWithParam<TapCase> {};

// The enemy sits at the viewport centre and the tap lands beside it by the case's offset along x.
// At 0.2 the touch is at x = 0.7, which a normal dot accepts and a dangerous one does not; a
// dangerous dot still accepts 0.04.
TEST_P(TapRadiusTest, ATapReachesADotWithinItsRadius) {
    const auto c = GetParam();
    Level l;
    SceneObject* enemy = l.EnemyAt({0.5f, 0.5f}, c.dangerous);
    // The shield hangs below the enemy and is inactive until Show raises it, so it has to exist
    // before the target is shown.
    auto* shield = c.shielded ? SceneObject::Create("Shield", enemy->GetTransform())->AddComponent<OffensiveTests::TestShield>() : nullptr;
    auto target = std::make_shared<DotShootingTarget>(l.graphics, nullptr, enemy, false, 1.0f);
    DefaultPatternBehaviour behaviour(l.graphics, {target});
    behaviour.Show({target});
    behaviour.OnAsyncTouch({0.5f + c.offset, 0.5f});
    // A tap on a shielded dot breaks the shield and reports no status, so reaching it is read from
    // the shield; an unshielded dot is read from its own status.
    bool reached = shield ? !shield->active : target->GetStatusAndReset().has_value();
    EXPECT_EQ(reached, c.reaches) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Radii, TapRadiusTest,
                         ::testing::Values(TapCase{"normal_0_2", false, false, 0.2f, true},
                                           TapCase{"normal_0_26", false, false, 0.26f, false},
                                           TapCase{"dangerous_0_2", true, false, 0.2f, false},
                                           TapCase{"dangerous_0_04", true, false, 0.04f, true},
                                           TapCase{"shielded_dangerous_0_2", true, true, 0.2f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PatternBehaviourTest, TheNearestDotTakesTheTapAndEqualDistancesGoToTheEarlierTarget) {
    Level l;
    auto a = std::make_shared<DotShootingTarget>(l.graphics, nullptr, l.EnemyAt({0.4f, 0.5f}), false, 1.0f);
    auto b = std::make_shared<DotShootingTarget>(l.graphics, nullptr, l.EnemyAt({0.6f, 0.5f}), false, 1.0f);
    DefaultPatternBehaviour behaviour(l.graphics, {a, b});
    behaviour.Show({a, b});
    // The tap is 0.17 from a and 0.03 from b. Both lie inside the 0.2 that a normal dot accepts,
    // so distance decides and not list order, which would favour a.
    behaviour.OnAsyncTouch({0.57f, 0.5f});
    EXPECT_FALSE(a->GetStatusAndReset());
    EXPECT_TRUE(b->GetStatusAndReset());

    auto c = std::make_shared<DotShootingTarget>(l.graphics, nullptr, l.EnemyAt({0.4f, 0.5f}), false, 1.0f);
    auto d = std::make_shared<DotShootingTarget>(l.graphics, nullptr, l.EnemyAt({0.6f, 0.5f}), false, 1.0f);
    DefaultPatternBehaviour between(l.graphics, {c, d});
    between.Show({c, d});
    // 0.1 from either dot: a tie, which goes to c because it comes first in the list. One tap
    // serves one target, so d stays without a status.
    between.OnAsyncTouch({0.5f, 0.5f});
    EXPECT_TRUE(c->GetStatusAndReset());
    EXPECT_FALSE(d->GetStatusAndReset());
}

TEST(PatternBehaviourTest, AStrokeCountsAsOneAllowedShapeCirclesFirstAndAdvancesEveryTargetWaitingForIt) {
    Level l;
    auto line = std::make_shared<ShapeShootingTarget>(l.graphics, l.EnemyAt({0.3f, 0.5f}),
                                                      std::vector<ShapeKind>{K::HorizontalLine}, false, 1.0f);
    auto circleA = std::make_shared<ShapeShootingTarget>(l.graphics, l.EnemyAt({0.5f, 0.5f}),
                                                         std::vector<ShapeKind>{K::Circle, K::Flash}, false, 1.0f);
    auto circleB = std::make_shared<ShapeShootingTarget>(l.graphics, l.EnemyAt({0.7f, 0.5f}),
                                                         std::vector<ShapeKind>{K::Circle}, false, 1.0f);
    DefaultPatternBehaviour behaviour(l.graphics, {line, circleA, circleB});
    behaviour.Show({line, circleA, circleB});

    behaviour.OnAsyncShape({K::LineLeft, K::LineRight, K::LineUp, K::LineDown}, {});  // swipes never count
    for (auto& t : {line, circleA, circleB}) EXPECT_FALSE(t->GetStatusAndReset());

    // The candidates hold two shapes that a target waits for. Circle wins although HorizontalLine
    // is listed before it, so the line target gets nothing, while both circle targets advance from
    // the single stroke.
    behaviour.OnAsyncShape({K::LineRight, K::HorizontalLine, K::Circle}, {});
    EXPECT_FALSE(line->GetStatusAndReset());
    auto a = circleA->GetStatusAndReset();
    auto b = circleB->GetStatusAndReset();
    ASSERT_TRUE(a && b);
    // circleA still has Flash to come and is only partly done; circleB had one shape and is
    // finished.
    EXPECT_EQ(a->Result(), ShootingTargetStatus::SucceededPartial);
    EXPECT_EQ(b->Result(), ShootingTargetStatus::Succeeded);
    EXPECT_EQ(b->HitShape(), K::Circle);
}

// Shots are queued and not fired at once: each tap takes a slot of 0.2 s, and the enemy's
// explosion waits for the end of that slot. The test queues five shots in one go, checks the
// pending time, then steps the frames and notes when the gun fires and when each probe renders.
TEST(ShootingComponentTest, TapsOfOneCheckFireInQueuedSlotsAndEachTargetIsDestroyedAtItsSlotsEnd) {
    Level l;
    ShootingComponent* shooting = l.Shooting();
    ASSERT_NE(shooting, nullptr);
    auto* gun = dynamic_cast<Zephon::Logic::Weapons::Executors::AutomaticContiniousExecutor*>(
        shooting->ContiniousWeaponExecutor());
    ASSERT_NE(gun, nullptr);
    shooting->StartShootingMode();
    std::vector<SceneObject*> enemies;
    for (float x : {0.3f, 0.5f, 0.7f}) enemies.push_back(l.EnemyAt({x, 0.6f}));
    for (auto* enemy : enemies) {
        auto target = std::make_shared<DotShootingTarget>(l.graphics, nullptr, enemy, false, 1.0f);
        shooting->Shoot(TargetCheckResult(ShootingTargetStatus::Succeeded, target, std::nullopt), true);
    }
    EXPECT_NEAR(shooting->PendingShotTime(), 0.6f, 1e-5f);
    // A partial success is shot but not destroyed; without the destroy flag nothing is.
    SceneObject* partial = l.EnemyAt({0.5f, 0.3f});
    SceneObject* kept = l.EnemyAt({0.5f, 0.8f});
    shooting->Shoot(TargetCheckResult(ShootingTargetStatus::SucceededPartial,
                                      std::make_shared<DotShootingTarget>(l.graphics, nullptr, partial, false, 1.0f),
                                      std::nullopt),
                    true);
    shooting->Shoot(TargetCheckResult(ShootingTargetStatus::Succeeded,
                                      std::make_shared<DotShootingTarget>(l.graphics, nullptr, kept, false, 1.0f),
                                      std::nullopt),
                    false);
    // Both extra shots take a slot as well, 0.6 + 2 x 0.2 = 1.0 s: whether the target is destroyed
    // has no bearing on the queue.
    EXPECT_NEAR(shooting->PendingShotTime(), 1.0f, 1e-5f);

    std::vector<float> destroyedAt(3, -1.0f);
    float start = Platform::Time::TimeSinceStart();
    int firingFrames = 0;
    // 1.2 s outlasts the full 1.0 s of slots, so the loop also sees the gun fall silent.
    while (Platform::Time::TimeSinceStart() - start < 1.2f) {
        l.w.Step();
        if (gun->IsFiring()) ++firingFrames;
        // Only the first frame with a render is noted; -1 marks an enemy not destroyed yet.
        for (size_t i = 0; i < 3; ++i)
            if (destroyedAt[i] < 0 && enemies[i]->GetComponent<DestructionProbe>()->renders > 0)
                destroyedAt[i] = Platform::Time::TimeSinceStart() - start;
    }
    // Slot ends are due at 0.2, 0.4 and 0.6 s; the tolerance of 0.03 s is just under two frames at
    // 60 a second.
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(destroyedAt[i], 0.2f * static_cast<float>(i + 1), 0.03f) << i;
    EXPECT_NEAR(firingFrames / 60.0f, 1.0f, 0.05f);  // five slots back to back
    EXPECT_FALSE(gun->IsFiring());
    EXPECT_EQ(partial->GetComponent<DestructionProbe>()->renders, 0);
    EXPECT_EQ(kept->GetComponent<DestructionProbe>()->renders, 0);
    EXPECT_EQ(shooting->PendingShotTime(), 0.0f);  // drained by the frames
}

TEST(ShootingComponentTest, AShapeShotDelaysTheNextTapUntilItsRocketArrives) {
    Level l;
    ShootingComponent* shooting = l.Shooting();
    shooting->StartShootingMode();
    SceneObject* drawnAt = l.EnemyAt({0.5f, 0.6f});
    SceneObject* tapped = l.EnemyAt({0.3f, 0.6f});
    auto shape = std::make_shared<ShapeShootingTarget>(l.graphics, drawnAt, std::vector<ShapeKind>{K::Circle}, false, 1.0f);
    shooting->Shoot(TargetCheckResult(ShootingTargetStatus::Succeeded, shape, K::Circle), true);
    // The test does not fix the flight time, it only expects at least 0.3 s, so the later checks
    // are made relative to the measured value.
    float flight = shooting->PendingShotTime();
    EXPECT_GE(flight, 0.3f);
    shooting->Shoot(TargetCheckResult(ShootingTargetStatus::Succeeded,
                                      std::make_shared<DotShootingTarget>(l.graphics, nullptr, tapped, false, 1.0f),
                                      std::nullopt),
                    true);
    EXPECT_NEAR(shooting->PendingShotTime(), flight + 0.2f, 1e-5f);
    // Just past the rocket's arrival: the shape's enemy is gone, while the tap's slot of 0.2 s has
    // only begun. The next 0.2 s carry the clock to flight + 0.22 s, past the slot's end.
    l.w.StepSeconds(flight + 0.02f);
    EXPECT_EQ(drawnAt->GetComponent<DestructionProbe>()->renders, 1);
    EXPECT_EQ(tapped->GetComponent<DestructionProbe>()->renders, 0);
    l.w.StepSeconds(0.2f);
    EXPECT_EQ(tapped->GetComponent<DestructionProbe>()->renders, 1);
}

TEST(ShootingComponentTest, PoolNeedsScaleTheLaunchersByTheLargerOfTargetsAndShapes) {
    Level l;
    ShootingComponent* shooting = l.Shooting();
    EXPECT_TRUE(shooting->GetPoolInfos({}).empty());
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B");
    // Two targets carry 2 + 1 = 3 shapes, so the larger count is 3. Were the targets counted
    // instead, each need would be doubled and not tripled.
    auto infos = shooting->GetPoolInfos({EnemyWithShapes(a, {K::Circle, K::Flash}), EnemyWithShapes(b, {K::Circle})});
    // Per launcher and each of its needs, times 3 (three shapes over two targets).
    std::vector<std::pair<std::string, int>> expected;
    // Filled in the launchers' own order, since the result is compared entry by entry and a
    // different order would fail as well.
    for (const auto& [shape, executor] : shooting->SingleShotExecutors())
        for (const auto& need : dynamic_cast<Thornquill::StageCore::ObjectPooling::IPoolUser*>(executor.Get())->GetPoolInfos())
            expected.emplace_back(need.TemplateName(), need.Count() * 3);
    ASSERT_EQ(shooting->SingleShotExecutors().size(), 6u);
    ASSERT_EQ(infos.size(), expected.size());
    for (size_t i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(infos[i].TemplateName(), expected[i].first);
        EXPECT_EQ(infos[i].Count(), expected[i].second);
    }
}
