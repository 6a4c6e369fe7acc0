/*
 * Checks the rules of single targets on their own, with no pattern behaviour, camera or ship
 * around them. Small factories build dot and shape targets over one shared graphics controller,
 * and the tests drive them by hand: Show starts a target, OnTap or OnShape feeds it, OnUpdate lets
 * its time run out and GetStatusAndReset takes the result. Since budgets run on the game clock,
 * each test steps a World of its own to pass time. Shields and danger markers are put on the enemy
 * before its target is built.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "encounters/zones/offensive/EnemyHooks.h"
#include "tests/encounters/offensive/OffensiveProbes.h"
#include "encounters/zones/offensive/ShootingTargets.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/testing/World.h"
#include "presentation/graphics/GraphicsController.h"

using namespace Zephon::Logic::ActionZones::OffensiveAction::Patterns;
using Platform::SceneObject;
using Platform::Testing::World;
using Zephon::Logic::ActionZones::Enemies::DangerEnemyBehaviour;
using Zephon::Logic::ActionZones::Enemies::IShieldedEnemy;
using K = ShapeKind;
using OffensiveTests::TestShield;

namespace {

// Steps frames until the target reports, up to a limit; the scaled seconds it took.
float SecondsUntilReport(World& w, ShootingTargetBase& target, float limit, std::optional<TargetCheckResult>& out) {
    float start = Platform::Time::TimeSinceStart();
    while (Platform::Time::TimeSinceStart() - start < limit) {
        w.Step();
        // The targets belong to no behaviour here, so the helper updates them itself: the frame is
        // stepped first, then the target looks at the new time.
        target.OnUpdate();
        // Each pass overwrites out, so it is empty when the limit is reached; the returned time is
        // then at least the limit.
        if ((out = target.GetStatusAndReset())) break;
    }
    return Platform::Time::TimeSinceStart() - start;
}

// Handles that draw nothing: the controller runs without its on-screen renderer.
Zephon::Graphics::GraphicsController* Graphics() {
    // Kept between calls so that the targets of a test share one controller, and created again
    // whenever the reference reads as empty.
    static Platform::Ref<Zephon::Graphics::GraphicsController> s_graphics;
    if (!s_graphics) s_graphics = SceneObject::Create("Graphics")->AddComponent<Zephon::Graphics::GraphicsController>();
    return s_graphics.Get();
}

std::shared_ptr<DotShootingTarget> Dot(SceneObject* enemy, bool tutorial, float factor) {
    return std::make_shared<DotShootingTarget>(Graphics(), nullptr, enemy, tutorial, factor);
}

std::shared_ptr<ShapeShootingTarget> Shapes(SceneObject* enemy, std::vector<ShapeKind> shapes, float factor,
                                            bool tutorial = false) {
    return std::make_shared<ShapeShootingTarget>(Graphics(), enemy, std::move(shapes), tutorial, factor);
}

}  // namespace

struct BudgetCase {
    const char* name;
    int shapes;  // 0: a tap target
    float factor;
    float expected;
};

class TargetBudgetTest : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(TargetBudgetTest, ATargetFailsOnceItsTimeOnTheGameClockIsUp) {
    const auto c = GetParam();
    World w;
    SceneObject* enemy = SceneObject::Create("Enemy");
    std::shared_ptr<ShootingTargetBase> target;
    if (c.shapes == 0) target = Dot(enemy, false, c.factor);
    else target = Shapes(enemy, std::vector<ShapeKind>(static_cast<size_t>(c.shapes), K::Circle), c.factor);
    target->Show();
    std::optional<TargetCheckResult> result;
    float took = SecondsUntilReport(w, *target, c.expected + 1.0f, result);
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result->Result(), ShootingTargetStatus::Failed);
    // The tolerance is one and a half frames at 60 a second, as the report can only come on a
    // frame.
    EXPECT_NEAR(took, c.expected, 1.5f / 60.0f) << c.name;
    // The failure repeats while unread; a tutorial target of the same kind never fails.
    w.Step();
    target->OnUpdate();
    EXPECT_TRUE(target->GetStatusAndReset());
    // The two factories return different pointer types, so both branches are converted to the base
    // for the conditional to compile.
    std::shared_ptr<ShootingTargetBase> tutorial =
        c.shapes == 0 ? std::shared_ptr<ShootingTargetBase>(Dot(enemy, true, c.factor))
                      : std::shared_ptr<ShootingTargetBase>(Shapes(enemy, {K::Circle}, c.factor, true));
    tutorial->Show();
    std::optional<TargetCheckResult> none;
    SecondsUntilReport(w, *tutorial, c.expected + 1.0f, none);
    EXPECT_FALSE(none);
}

// A dot: 2 x factor + 1.5 s; shapes: 8 x factor / n + 1 s for the first.
INSTANTIATE_TEST_SUITE_P(Budgets, TargetBudgetTest,
                         ::testing::Values(BudgetCase{"dot factor 1", 0, 1.0f, 3.5f},
                                           BudgetCase{"dot factor 0.5", 0, 0.5f, 2.5f},
                                           BudgetCase{"dot factor 1.5", 0, 1.5f, 4.5f},
                                           BudgetCase{"one shape factor 1", 1, 1.0f, 9.0f},
                                           BudgetCase{"two shapes factor 1", 2, 1.0f, 5.0f},
                                           BudgetCase{"four shapes factor 0.5", 4, 0.5f, 2.0f}),
                         [](const auto& info) {
                             // Test names take only letters, digits and underscores, so "dot
                             // factor 0.5" becomes dot_factor_0_5.
                             std::string n = info.param.name;
                             for (auto& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(TargetRulesTest, ShapesCountOnlyInOrderEachReportedOnceAndLaterShapesHaveTheirOwnBudget) {
    World w;
    SceneObject* enemy = SceneObject::Create("Enemy");
    auto target = Shapes(enemy, {K::HorizontalLine, K::TriangleUp, K::Circle}, 1.0f);
    target->Show();
    EXPECT_FALSE(target->Position());  // no tap point: a shape target is not for tapping

    // HorizontalLine is the shape in turn, and the later ones do not match before it is done.
    EXPECT_EQ(target->GetMatchingShape({K::TriangleUp, K::Circle}), std::nullopt);
    target->OnShape(K::TriangleUp);  // out of order
    EXPECT_FALSE(target->GetStatusAndReset());

    const std::pair<ShapeKind, ShootingTargetStatus> order[] = {{K::HorizontalLine, ShootingTargetStatus::SucceededPartial},
                                                                {K::TriangleUp, ShootingTargetStatus::SucceededPartial},
                                                                {K::Circle, ShootingTargetStatus::Succeeded}};
    for (const auto& [shape, status] : order) {
        // Flash is a decoy in first place: the match has to be the shape in turn, not the first
        // candidate offered.
        EXPECT_EQ(target->GetMatchingShape({K::Flash, shape}), shape);
        target->OnShape(shape);
        auto result = target->GetStatusAndReset();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Result(), status);
        EXPECT_EQ(result->HitShape(), shape);
        EXPECT_EQ(result->Target(), target);
        EXPECT_FALSE(target->GetStatusAndReset());  // once

        // Runs once, after the first shape. The time-out is measured on a second target brought to
        // the same point, so that the main one can go on to its remaining shapes.
        if (status == ShootingTargetStatus::SucceededPartial && shape == K::HorizontalLine) {
            // After a partial success the next shape has 8/3 s plus the 0.25 s overlap.
            std::optional<TargetCheckResult> failed;
            World* world = &w;
            auto copy = Shapes(enemy, {K::HorizontalLine, K::TriangleUp, K::Circle}, 1.0f);
            copy->Show();
            copy->OnShape(K::HorizontalLine);
            // Takes the partial success away; left in place it would end the wait below on the
            // first frame.
            copy->GetStatusAndReset();
            float took = SecondsUntilReport(*world, *copy, 5.0f, failed);
            ASSERT_TRUE(failed);
            EXPECT_NEAR(took, 8.0f / 3.0f + 0.25f, 1.5f / 60.0f);
        }
    }
}

TEST(TargetRulesTest, ADangerousDotNeverTimesOutAndATapOnItFailsDangerous) {
    World w;
    SceneObject* enemy = SceneObject::Create("Danger");
    // The danger marker sits on a child, so the target has to search below the enemy to find it.
    SceneObject* core = SceneObject::Create("Core", enemy->GetTransform());
    core->AddComponent<DangerEnemyBehaviour>();
    // Found also while the enemy is hidden for its warp-in.
    enemy->SetActive(false);
    auto target = Dot(enemy, false, 1.0f);
    EXPECT_TRUE(target->IsDangerous());
    target->Show();
    EXPECT_TRUE(enemy->ActiveSelf());
    std::optional<TargetCheckResult> none;
    // A normal dot at factor 1 fails after 3.5 s, so 6 s without a report shows that no such
    // budget applies.
    SecondsUntilReport(w, *target, 6.0f, none);
    EXPECT_FALSE(none);
    target->OnTap();
    auto result = target->GetStatusAndReset();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Result(), ShootingTargetStatus::FailedDangerous);
    EXPECT_FALSE(target->IsShown());
    // Cleared: further taps do nothing.
    target->OnTap();
    EXPECT_FALSE(target->GetStatusAndReset());
}

TEST(TargetRulesTest, TheShieldIsBrokenFirstAndGuardsADangerousEnemyForAMoment) {
    World w;
    SceneObject* enemy = SceneObject::Create("Shielded");
    enemy->AddComponent<DangerEnemyBehaviour>();
    SceneObject* aim = SceneObject::Create("Aim", enemy->GetTransform());
    // The aiming point is 2 above the enemy, so the marker's height tells the two apart further
    // down.
    aim->GetTransform()->SetLocalPosition({0, 2, 0});
    enemy->AddComponent<ShootingTargetPositionDisplacement>()->SetTargetTransform(aim);
    auto* shield = SceneObject::Create("Shield", enemy->GetTransform())->AddComponent<TestShield>();

    auto target = Dot(enemy, false, 1.0f);
    target->Show();
    EXPECT_TRUE(shield->active);
    EXPECT_TRUE(target->IsShielded());
    EXPECT_EQ(target->GetMatchingShape({K::Circle}), std::nullopt);

    // The shield's expiry passes through as the target's failure.
    shield->status = ShootingTargetStatus::Failed;
    // Read without an OnUpdate: the shield's status comes through GetStatusAndReset itself.
    // TestShield stays active after this, so the next tap still meets a shield.
    auto expired = target->GetStatusAndReset();
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->Result(), ShootingTargetStatus::Failed);
    EXPECT_FALSE(expired->HitShape());

    target->OnTap();  // breaks the shield and draws the marker at the aiming point
    EXPECT_EQ(shield->breaks, 1);
    EXPECT_FALSE(target->IsShielded());
    ASSERT_TRUE(target->Position());
    EXPECT_NEAR(target->Position()->y, 2.0f, 1e-5f);
    EXPECT_FALSE(target->GetStatusAndReset());

    target->OnTap();  // within 0.3 s of real time: ignored
    EXPECT_FALSE(target->GetStatusAndReset());
    // 0.35 s passes the 0.3 s guard; the next tap then meets the dangerous enemy without its
    // shield and fails.
    w.StepSeconds(0.35f);
    target->OnTap();
    auto result = target->GetStatusAndReset();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Result(), ShootingTargetStatus::FailedDangerous);
}
