#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "encounters/ship/ShootingComponent.h"
#include "encounters/weapons/executors/AutomaticContiniousExecutor.h"
#include "encounters/weapons/executors/SingleShotExecutor.h"
#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Time.h"
#include "platform/testing/World.h"
#include "platform/ui/Graphic.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "presentation/graphics/Destruction.h"
#include "presentation/hud/LevelHUD.h"
#include "tests/encounters/offensive/OffensiveProbes.h"
#include "tests/support/FingerPath.h"
#include "tests/support/StoryTelling.h"

using Platform::SceneObject;
using Platform::Vector2;
using Platform::Vector3;
using Platform::Testing::World;
using Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZone;
using Zephon::Logic::ActionZones::OffensiveAction::Patterns::ShootingTargetBase;
using Zephon::Logic::Behaviours::ShipComponents::ShootingComponent;
using OffensiveTests::DestructionProbe;
using Zephon::RailRuntime::MainFollower;

namespace {

struct Encounter {
    World w;
    Zephon::Logic::Controllers::ZephonLevel* level = nullptr;
    OffensiveActionZone* zone = nullptr;
    ShootingComponent* shooting = nullptr;
    std::shared_ptr<Zephon::Logic::Controllers::RailController> rail;

    Encounter() {
        w.LoadScene("sample_encounters");
        level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
        zone = Platform::FindFirstOfType<OffensiveActionZone>();
        if (level) rail = level->ScriptContainer()->RailController();
        StoryTelling::PlayIntro(w);
    }
    Platform::Camera* Camera() const { return MainFollower::Instance()->MainCamera(); }
    void AddProbes() {
        for (const auto& pattern : zone->Patterns())
            for (const auto& enemy : pattern->GetRealEnemies()) enemy.Enemy->AddComponent<DestructionProbe>();
    }
    static int Renders(SceneObject* enemy) { return enemy->GetComponent<DestructionProbe>()->renders; }
    // Steps until the condition holds; the real seconds it took, or a negative number.
    template <class F> float StepUntil(F condition, float limit) {
        float start = Platform::Time::RealtimeSinceStartup();
        while (!condition()) {
            if (Platform::Time::RealtimeSinceStartup() - start > limit) return -1.0f;
            w.Step();
        }
        return Platform::Time::RealtimeSinceStartup() - start;
    }
    // Runs until the zone has started and its pattern shows its targets.
    bool RunToPattern(int index, float limit = 30.0f) {
        for (float t = 0; t < limit; t += w.Clock().Step()) {
            if (zone->IsStarted() && zone->CurrentPatternIndex() == index && zone->PatternBehaviour() &&
                !zone->CurrentTargets().empty() && zone->CurrentTargets().front()->IsShown())
                return true;
            w.Step();
        }
        return false;
    }
    Vector2 ViewportOf(const ShootingTargetBase& target) const {
        Vector3 v = Camera()->WorldToViewportPoint(*target.Position());
        return {v.x, v.y};
    }
    // A finger drags through the points at a player's pace: one sample per frame, with a little
    // jitter, pressed at the first and lifted at the last.
    void Draw(const std::vector<Vector2>& corners, float seconds, float jitterPixels) {
        const int frames = std::max(2, static_cast<int>(seconds / w.Clock().Step()));
        const auto path = FingerPath::Along(corners, frames, [&] {
            return Vector2(Platform::Random::Range(-jitterPixels, jitterPixels), Platform::Random::Range(-jitterPixels, jitterPixels));
        });
        w.Step(FingerPath::Queue(w, path));
    }
};

}  // namespace

TEST(OffensiveZoneTest, TapsAtTheDotsDestroyTheirEnemiesAndTheZoneRunsOnToTheNextPattern) {
    Encounter e;
    ASSERT_TRUE(e.level && e.zone && e.rail) << ::testing::PrintToString(e.w.Errors());
    ASSERT_TRUE(e.RunToPattern(0));
    ASSERT_EQ(e.zone->Patterns().size(), 3u);
    e.AddProbes();
    // The waiting patterns stand 18 units apart ahead of the zone's rail point; the running one
    // 18 ahead of the ship.
    auto start = MainFollower::Instance()->CalculatePositionAtAbsoluteTime(3.0f);
    for (size_t i = 1; i < 3; ++i)
        EXPECT_LT(glm::distance(e.zone->Patterns()[i]->GetTransform()->Position(),
                                start.Position() + start.Forward() * 18.0f * static_cast<float>(i + 1)),
                  1e-3f)
            << i;
    auto* ship = MainFollower::Instance()->Player();
    e.shooting = ship->GetSceneObject()->GetComponent<ShootingComponent>();
    ASSERT_NE(e.shooting, nullptr);
    EXPECT_TRUE(ship->GetPlayerData().IsOffensive);
    EXPECT_NEAR(e.rail->RailTimeScale(), 0.05f, 1e-4f);  // the slow-down took 0.2 s, as the first targeting
    auto* gun = ship->GetSceneObject()->GetTransform()->Find("Gun")->GetSceneObject()
                    ->GetComponent<Zephon::Logic::Weapons::Executors::AutomaticContiniousExecutor>();
    ASSERT_NE(gun, nullptr);

    auto targets = e.zone->CurrentTargets();
    ASSERT_EQ(targets.size(), 2u);
    // Both dots count down the seconds left before their outro, 2 x the factor at first.
    const float factor = e.level->ScriptContainer()->DifficultyController()->OffensiveTimeFactor();
    std::vector<std::string> countdowns;
    for (auto* sprite : Platform::FindAllOfType<Zephon::Graphics::Behaviours::TimedSpriteBehaviour>()) {
        SceneObject* marker = sprite->GetSceneObject();
        auto* label = marker->GetTransform()->Find("Time");
        if (marker->Name().find("DotTarget") != std::string::npos && label && label->GetSceneObject()->ActiveSelf())
            countdowns.push_back(label->GetSceneObject()->GetComponent<Platform::TextMesh>()->Text());
    }
    EXPECT_EQ(countdowns.size(), 2u);
    for (const auto& shown : countdowns) EXPECT_NEAR(std::stof(shown), 2.0f * factor, 0.15f) << shown;
    SceneObject* left = targets[0]->Enemy();
    SceneObject* right = targets[1]->Enemy();

    // A tap far from both dots hits nothing.
    e.w.Tap({0.5f, 0.05f});
    e.w.Step();
    EXPECT_EQ(e.zone->CurrentTargets().size(), 2u);
    EXPECT_FALSE(gun->IsFiring());

    // The tap on the left dot: shot in the checking frame's slot, destroyed at its end.
    const Vector3 leftAim = *targets[0]->Position();
    e.w.Tap(e.ViewportOf(*targets[0]));
    e.w.Step(2);
    EXPECT_EQ(e.zone->CurrentTargets().size(), 1u);
    EXPECT_TRUE(gun->IsFiring());
    // The bullets fly from the gun to the enemy's aiming point, which bobs a little meanwhile.
    ASSERT_FALSE(gun->TrajectoryHandler()->Trajectories().empty());
    for (const auto& flight : gun->TrajectoryHandler()->Trajectories()) {
        ASSERT_TRUE(flight.To() && flight.From());
        EXPECT_LT(glm::distance(flight.To()->Position(), leftAim), 0.1f);
        EXPECT_GT(glm::distance(flight.From()->Position(), leftAim), 5.0f);
    }
    EXPECT_FALSE(e.shooting->ObjectPool()->IsEmpty("Weapons/PlayerBullet"));
    EXPECT_EQ(Encounter::Renders(left), 0);
    e.w.StepSeconds(0.25f);
    EXPECT_FALSE(gun->IsFiring());
    EXPECT_EQ(Encounter::Renders(left), 1);
    EXPECT_TRUE(left->ActiveSelf());  // the pattern deactivates its enemies when it succeeds
    // The bullets arrive: impacts out of the pool.
    e.w.StepSeconds(0.4f);
    EXPECT_FALSE(e.shooting->ObjectPool()->IsEmpty("Weapons/PlayerBulletImpact"));

    e.w.Tap(e.ViewportOf(*targets[1]));
    e.w.Step(2);
    EXPECT_TRUE(e.zone->CurrentTargets().empty());
    // Finish 0.2 s after the check: enemies off, camera zoom, success text; next pattern after 0.3 s.
    e.w.StepSeconds(0.25f);
    EXPECT_FALSE(left->ActiveSelf());
    EXPECT_FALSE(right->ActiveSelf());
    EXPECT_EQ(Encounter::Renders(right), 1);
    EXPECT_EQ(e.zone->CurrentPatternIndex(), 1);
    EXPECT_FALSE(e.zone->PatternBehaviour());
    EXPECT_FALSE(e.shooting->ObjectPool()->IsEmpty("ParticleTextTemplate"));  // the success text
    EXPECT_TRUE(e.RunToPattern(1, 1.0f));
    EXPECT_TRUE(gun->TrajectoryHandler()->Trajectories().empty());  // every bullet has arrived
    EXPECT_TRUE(e.w.Errors().empty()) << ::testing::PrintToString(e.w.Errors());
}

namespace {

Zephon::Logic::Weapons::Executors::SingleShotExecutor* Launcher(const char* shape) {
    auto* ship = MainFollower::Instance()->Player();
    auto* t = ship->GetSceneObject()->GetTransform()->Find(std::string("Shape_") + shape);
    return t ? t->GetSceneObject()->GetComponent<Zephon::Logic::Weapons::Executors::SingleShotExecutor>() : nullptr;
}

std::vector<Vector2> CircleAround(Vector2 centre, float radius, int corners) {
    std::vector<Vector2> points;
    for (int i = 0; i <= corners; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
        points.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a) * 16.0f / 9.0f);
    }
    return points;
}

// Starts the zone, puts probes on its enemies and clears the tap pattern by tapping each dot;
// true once the shape pattern shows.
bool RunToShapePattern(Encounter& e) {
    if (!e.zone || !e.RunToPattern(0)) return false;
    e.AddProbes();
    for (const auto& target : std::vector(e.zone->CurrentTargets())) {
        e.w.Tap(e.ViewportOf(*target));
        e.w.Step();
    }
    return e.RunToPattern(1, 2.0f);
}

}  // namespace

TEST(OffensiveZoneTest, DrawnShapesShootInOrderTheDangerousEnemyIsLeftAloneAndTheRailComesBack) {
    Encounter e;
    ASSERT_TRUE(RunToShapePattern(e));
    auto target = e.zone->CurrentTargets().front();
    SceneObject* enemy = target->Enemy();
    auto* line = Launcher("HorizontalLine");
    auto* circle = Launcher("Circle");
    ASSERT_TRUE(line && circle);

    // A circle first is out of order: nothing happens.
    e.Draw(CircleAround({0.5f, 0.45f}, 0.12f, 12), 0.6f, 2.0f);
    e.w.Step();
    EXPECT_TRUE(circle->TrajectoryHandler()->Trajectories().empty());

    // The horizontal line, drawn across in a third of a second with a shaky finger: a partial
    // success, one rocket, the enemy stays.
    e.Draw({{0.25f, 0.4f}, {0.75f, 0.41f}}, 0.3f, 3.0f);
    e.w.Step();
    EXPECT_EQ(line->TrajectoryHandler()->Trajectories().size(), 1u);
    EXPECT_EQ(e.zone->CurrentTargets().size(), 1u);
    e.w.StepSeconds(1.0f);
    EXPECT_EQ(Encounter::Renders(enemy), 0);
    EXPECT_TRUE(line->TrajectoryHandler()->Trajectories().empty());

    // Then the circle: the rocket's flight decides when the enemy is destroyed.
    e.Draw(CircleAround({0.5f, 0.45f}, 0.12f, 12), 0.6f, 2.0f);
    e.w.Step();
    ASSERT_EQ(circle->TrajectoryHandler()->Trajectories().size(), 1u);
    EXPECT_TRUE(e.zone->CurrentTargets().empty());
    float flight = circle->GetDurationOfShotTo(enemy->GetTransform()->Position());
    EXPECT_GE(flight, 0.3f);
    e.w.StepSeconds(flight - 0.05f);
    EXPECT_EQ(Encounter::Renders(enemy), 0);
    e.w.StepSeconds(0.15f);
    EXPECT_EQ(Encounter::Renders(enemy), 1);

    // The danger pattern: shoot the fighter, leave the dangerous one; it succeeds by itself.
    ASSERT_TRUE(e.RunToPattern(2, 3.0f));
    auto targets = e.zone->CurrentTargets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_FALSE(targets[0]->IsDangerous());
    EXPECT_TRUE(targets[1]->IsDangerous());
    e.w.Tap(e.ViewportOf(*targets[0]));
    e.w.Step();
    EXPECT_EQ(e.zone->CurrentTargets().size(), 1u);
    // More than 0.5 s of the pattern passes: the pattern succeeds, the zone ends, the rail
    // blends back to full speed over 0.5 s of game time.
    e.w.StepSeconds(1.0f);
    EXPECT_FALSE(e.zone->IsStarted());
    EXPECT_FALSE(MainFollower::Instance()->Player()->GetPlayerData().IsOffensive);
    EXPECT_FALSE(targets[1]->Enemy()->ActiveSelf());
    EXPECT_EQ(Encounter::Renders(targets[1]->Enemy()), 0);  // left alone, never shot
    e.w.StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(e.rail->RailTimeScale(), 1.0f);

    // Every projectile and impact is back in its pool.
    e.w.StepSeconds(2.0f);
    auto* pool = MainFollower::Instance()->Player()->GetSceneObject()->GetComponent<ShootingComponent>()->ObjectPool();
    for (const char* name : {"Weapons/PlayerBullet", "Weapons/PlayerBulletImpact", "Weapons/PlayerRocket",
                             "Weapons/PlayerRocketImpact"})
        EXPECT_TRUE(pool->IsEmpty(name)) << name;
    EXPECT_FALSE(e.w.HasLog("Kill player"));
    EXPECT_TRUE(e.w.Errors().empty()) << ::testing::PrintToString(e.w.Errors());
}

namespace {

// The free-hand line on the canvas while a finger draws, if any.
Platform::UI::LineStrip* FreeHandLine() {
    for (auto* line : Platform::FindAllOfType<Platform::UI::LineStrip>())
        if (line->GetSceneObject()->Name().rfind("UILine", 0) == 0) return line;
    return nullptr;
}

}  // namespace

TEST(OffensiveZoneTest, TheLineFollowsTheDrawingFingerAndTheRecognisedShapeAndTheSuccessSpriteFollow) {
    Encounter e;
    ASSERT_TRUE(RunToShapePattern(e));
    auto* pool = MainFollower::Instance()->Player()->GetSceneObject()->GetComponent<ShootingComponent>()->ObjectPool();
    e.w.StepSeconds(2.1f);  // the tap pattern's success sprites are gone
    ASSERT_TRUE(pool->IsEmpty("TargetSuccessTemplate"));
    auto& input = e.w.Input();
    const int frames = 40;
    input.TouchDown(World::ViewportToScreen({0.25f, 0.4f}), 0, 0);
    for (int f = 1; f <= frames; ++f)
        input.TouchMove(World::ViewportToScreen({0.25f + 0.5f * static_cast<float>(f) / frames, 0.4f}), 0, f);
    input.TouchUp(0, frames + 1);
    size_t most = 0;
    for (int f = 0; f <= frames; ++f) {
        e.w.Step();
        auto* line = FreeHandLine();
        ASSERT_NE(line, nullptr) << "frame " << f;
        const auto& points = line->Points();
        most = std::max(most, points.size());
        for (size_t i = 1; i < points.size(); ++i) {
            Vector3 a = e.Camera()->ScreenToViewportPoint(Vector3(points[i - 1], 0.0f));
            Vector3 b = e.Camera()->ScreenToViewportPoint(Vector3(points[i], 0.0f));
            EXPECT_GE(glm::distance(Vector2(a), Vector2(b)), 0.02f - 1e-4f) << "frame " << f;
        }
    }
    // 0.5 across in steps of 0.0125: a point for every second step or so, never one per frame.
    EXPECT_GT(most, 10u);
    EXPECT_LT(most, 30u);
    e.w.Step(2);
    EXPECT_EQ(FreeHandLine(), nullptr);  // the lifted finger ends the line
    // The stroke counts as the horizontal line: its card shows for 1 s, and the partial result's
    // success sprite comes 0.2 s after the check.
    EXPECT_FALSE(pool->IsEmpty("Shapes/HorizontalLineImpact"));
    EXPECT_TRUE(pool->IsEmpty("TargetSuccessTemplate"));
    e.w.StepSeconds(0.25f);
    EXPECT_FALSE(pool->IsEmpty("TargetSuccessTemplate"));
    e.w.StepSeconds(0.8f);
    EXPECT_TRUE(pool->IsEmpty("Shapes/HorizontalLineImpact"));
    EXPECT_EQ(e.zone->CurrentTargets().size(), 1u);
}

TEST(OffensiveZoneTest, AMissedTimeBudgetFailsThePatternAndTheEnemyShootsTheShipDown) {
    Encounter e;
    ASSERT_TRUE(e.zone);
    ASSERT_TRUE(e.RunToPattern(0));
    float factor = e.level->ScriptContainer()->DifficultyController()->OffensiveTimeFactor();
    float budget = 2.0f * factor + 1.5f;
    auto* ship = MainFollower::Instance()->Player();
    SceneObject* gunner = e.zone->CurrentTargets()[0]->Enemy();
    auto* enemyGun = gunner->GetComponentInChildren<Zephon::Logic::Weapons::Executors::AutomaticContiniousExecutor>();
    ASSERT_NE(enemyGun, nullptr);

    e.w.StepSeconds(budget - 0.1f);
    EXPECT_TRUE(e.zone->PatternBehaviour());
    EXPECT_TRUE(ship->GetPlayerData().IsMovementEnabled);
    // Over budget: failed, nothing shot; the finish 0.2 s later stages the enemy's fire.
    e.w.StepSeconds(0.15f + 0.25f);
    EXPECT_FALSE(e.zone->PatternBehaviour());
    EXPECT_FALSE(ship->GetPlayerData().IsMovementEnabled);
    EXPECT_FALSE(ship->GetPlayerData().IsOffensive);
    EXPECT_TRUE(e.w.HasLogContaining("Finish: "));
    e.w.StepSeconds(0.55f);  // 0.5 s of real time: time slows, the rail stops, the enemy fires
    EXPECT_NEAR(Platform::Time::TimeScale(), 0.3f, 1e-4f);
    EXPECT_EQ(e.rail->RailTimeScale(), 0.0f);
    EXPECT_TRUE(enemyGun->IsFiring());
    EXPECT_FALSE(e.w.HasLog("Kill player"));
    e.w.StepSeconds(0.5f / 0.3f + 0.05f);  // a further 0.5 s of game time at 0.3
    EXPECT_TRUE(e.w.HasLog("Kill player"));
    EXPECT_FALSE(enemyGun->IsFiring());
    // A failed zone never calls back: it stays started and on its first pattern.
    EXPECT_TRUE(e.zone->IsStarted());
    EXPECT_EQ(e.zone->CurrentPatternIndex(), 0);
}

TEST(OffensiveZoneTest, TappingTheDangerousEnemyBlowsItUpAndEndsTheAttempt) {
    Encounter e;
    ASSERT_TRUE(RunToShapePattern(e));
    e.Draw({{0.25f, 0.4f}, {0.75f, 0.4f}}, 0.3f, 2.0f);
    e.Draw(CircleAround({0.5f, 0.45f}, 0.12f, 12), 0.6f, 2.0f);
    ASSERT_TRUE(e.RunToPattern(2, 3.0f));
    auto targets = e.zone->CurrentTargets();
    SceneObject* danger = targets[1]->Enemy();
    SceneObject* fighter = targets[0]->Enemy();
    Vector2 dot = e.ViewportOf(*targets[1]);

    // The dangerous dot takes only taps within 0.05 of it.
    e.w.Tap(dot + Vector2(0.08f, 0.0f));
    e.w.Step();
    EXPECT_EQ(e.zone->CurrentTargets().size(), 2u);
    e.w.Tap(dot + Vector2(0.03f, 0.0f));
    e.w.Step();
    auto* ship = MainFollower::Instance()->Player();
    e.w.StepSeconds(0.25f);  // the finish step
    EXPECT_FALSE(ship->GetPlayerData().IsMovementEnabled);
    EXPECT_EQ(ship->GetPlayerData().CameraTarget.Get(), danger->GetTransform());
    EXPECT_EQ(Encounter::Renders(danger), 0);
    // 1 s of game time (stretched by the last pattern's slow motion): it explodes; the pattern's
    // enemies vanish 0.1 s of game time later, the ship dies 1.5 s of real time after the blast.
    float scaledAtFinish = Platform::Time::TimeSinceStart();
    ASSERT_GT(e.StepUntil([&] { return Encounter::Renders(danger) == 1; }, 5.0f), 0.0f);
    EXPECT_NEAR(Platform::Time::TimeSinceStart() - scaledAtFinish, 1.0f, 0.05f);
    EXPECT_GT(e.StepUntil([&] { return !fighter->ActiveSelf(); }, 1.0f), 0.0f);
    EXPECT_FALSE(e.w.HasLog("Kill player"));
    e.w.StepSeconds(1.3f);
    EXPECT_FALSE(e.w.HasLog("Kill player"));
    e.w.StepSeconds(0.15f);
    EXPECT_TRUE(e.w.HasLog("Kill player"));
}

// The sampler turns a touch that travels less than 0.5 cm into a tap: what that is in pixels
// depends on the screen's density.
struct TapThresholdCase {
    float dpi;
    float travelCm;
    bool hits;
};

class OffensiveTapThresholdTest : public ::testing::TestWithParam<TapThresholdCase> {};

TEST_P(OffensiveTapThresholdTest, ATouchThatWandersLessThanHalfACentimetreIsATapOnTheDot) {
    const auto c = GetParam();
    Encounter e;
    ASSERT_TRUE(e.zone);
    ASSERT_TRUE(e.RunToPattern(0));
    Platform::Screen::SetDpi(c.dpi);
    auto target = e.zone->CurrentTargets()[0];
    Vector2 at = World::ViewportToScreen(e.ViewportOf(*target));
    float pixels = c.travelCm / 2.54f * c.dpi;
    auto& input = e.w.Input();
    input.TouchDown(at, 0, 0);
    input.TouchMove(at + Vector2(pixels * 0.5f, 0.0f), 0, 1);
    input.TouchMove(at + Vector2(pixels, 0.0f), 0, 2);
    input.TouchUp(0, 2);
    e.w.Step(4);
    EXPECT_EQ(e.zone->CurrentTargets().size(), c.hits ? 1u : 2u) << c.dpi << " dpi, " << c.travelCm << " cm";
}

INSTANTIATE_TEST_SUITE_P(Densities, OffensiveTapThresholdTest,
                         ::testing::Values(TapThresholdCase{160, 0.4f, true}, TapThresholdCase{160, 0.6f, false},
                                           TapThresholdCase{320, 0.45f, true}, TapThresholdCase{320, 0.6f, false},
                                           TapThresholdCase{480, 0.3f, true}, TapThresholdCase{480, 0.7f, false}));
