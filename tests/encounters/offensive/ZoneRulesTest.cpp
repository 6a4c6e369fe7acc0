/*
 * Runs offensive zones built in code inside the loaded sample level and checks how taps, shields,
 * dangerous enemies, warping, resets and the rail trigger decide a pattern. ZoneRig owns the world
 * and the zone: a test hangs patterns and enemies under the zone, and Start then loads, prepares
 * and starts it with a callback that counts completions. Time moves only when a test steps the
 * world, so input set between two steps is seen by the same check. Results are read from the zone,
 * the ship's shooting component, the log and the completion count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "encounters/ship/ShootingComponent.h"
#include "encounters/weapons/executors/AutomaticContiniousExecutor.h"
#include "encounters/zones/offensive/EnemyHooks.h"
#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "foundation/stagecore/pooling/PoolUserUtility.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/testing/World.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "presentation/graphics/Destruction.h"
#include "tests/encounters/offensive/OffensiveProbes.h"
#include "tests/support/StoryTelling.h"

using namespace Zephon::Logic::ActionZones::OffensiveAction;
using namespace Zephon::Logic::ActionZones::OffensiveAction::Patterns;
using Platform::SceneObject;
using Platform::Vector3;
using Platform::Testing::World;
using Zephon::Logic::ActionZones::Enemies::IShieldedEnemy;
using Zephon::Logic::ActionZones::Enemies::LoadedEnemy;
using Zephon::Logic::Behaviours::ShipComponents::ShootingComponent;
using Zephon::RailRuntime::MainFollower;
using Probe = OffensiveTests::DestructionProbe;
using Shield = OffensiveTests::TestShield;

namespace {

// A zone built in code inside the running sample level; the level's own zone is far ahead.
struct ZoneRig {
    // The constructor body loads the scene into this world before it creates the zone, so the zone
    // joins a running level with a ship, a rail and controllers.
    World w;
    OffensiveActionZone* zone = nullptr;
    // Counts calls of the callback given to StartAction. That callback captures this, so the rig
    // has to stay where it is once Start has run.
    int completions = 0;

    ZoneRig() {
        w.LoadScene("sample_encounters");
        StoryTelling::PlayIntro(w);  // the rail runs, the level's zone is still ahead
        w.Step(6);
        SceneObject* object = SceneObject::Create("Test Zone");
        zone = object->AddComponent<OffensiveActionZone>();
    }
    // The zone plays its patterns in the order they are created here: the second call's pattern is
    // the one at index 1. The object is returned instead of the component, so enemies can be
    // parented to it.
    SceneObject* Pattern(const char* name) {
        SceneObject* p = SceneObject::Create(name, zone->GetTransform());
        p->AddComponent<TargetPattern>();
        return p;
    }
    // Enemies become targets in creation order, which is why tests can tap CurrentTargets()[0] and
    // mean the first one made under the pattern. The probe added here is what Renders reads later.
    SceneObject* Enemy(SceneObject* pattern, float x, bool dangerous = false) {
        SceneObject* e = SceneObject::Create("Enemy", pattern->GetTransform());
        e->GetTransform()->SetLocalPosition({x, 1.0f, 0.0f});
        e->AddComponent<Probe>();
        if (dangerous) e->AddComponent<Zephon::Logic::ActionZones::Enemies::DangerEnemyBehaviour>();
        return e;
    }
    // The zone gets the running level's own script container, so its shots go through the real
    // ship. Loading comes first, then preparing, then starting.
    void Start() {
        auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
        zone->Load(level->ScriptContainer().get());
        zone->PrepareActionForTime(0.0f);
        zone->StartAction([this] { ++completions; });
    }
    // Runs to the targeting step of the current pattern.
    void RunToTargets() { w.StepSeconds(0.2f + 1.0f / 60.0f); }
    ShootingComponent* Shooting() const {
        return MainFollower::Instance()->Player()->GetSceneObject()->GetComponent<ShootingComponent>();
    }
    // Needs the ship's continuous executor to be the automatic one, because the cast result is
    // used directly.
    bool GunFiring() const {
        return dynamic_cast<Zephon::Logic::Weapons::Executors::AutomaticContiniousExecutor*>(
                   Shooting()->ContiniousWeaponExecutor())
            ->IsFiring();
    }
};

// Works only for objects made by ZoneRig::Enemy, which adds the probe. A count of 0 means that the
// enemy was not destroyed.
int Renders(SceneObject* enemy) { return enemy->GetComponent<Probe>()->renders; }

}  // namespace

TEST(ZoneRulesTest, AFailureInTheSameCheckAsASuccessFailsThePatternAndNothingIsShot) {
    ZoneRig r;
    SceneObject* p = r.Pattern("P");
    SceneObject* hit = r.Enemy(p, -4);
    SceneObject* late = r.Enemy(p, 4);
    auto* shield = SceneObject::Create("Shield", late->GetTransform())->AddComponent<Shield>();
    r.Start();
    r.RunToTargets();
    ASSERT_EQ(r.zone->CurrentTargets().size(), 2u);
    // The tap and the shield's failure are both set without a step between them, so one check
    // meets a success and a failure together and the failure has to win.
    r.zone->CurrentTargets()[0]->OnTap();
    shield->status = ShootingTargetStatus::Failed;  // the shield's time ran out meanwhile
    r.w.Step(3);
    EXPECT_FALSE(r.GunFiring());
    // No shot time may be reserved either; a gun that is merely not firing yet could still have a
    // queued slot.
    EXPECT_EQ(r.Shooting()->PendingShotTime(), 0.0f);
    r.w.StepSeconds(0.5f);
    EXPECT_EQ(Renders(hit), 0);
    EXPECT_TRUE(r.w.HasLogContaining("Finish: "));  // the fail finisher
    // A failed pattern must not reach the zone's completion callback, which is kept for zones that
    // pass.
    EXPECT_EQ(r.completions, 0);
}

TEST(ZoneRulesTest, ADangerousHitInTheSameCheckAsASuccessShootsBothThenFailsDangerous) {
    ZoneRig r;
    SceneObject* p = r.Pattern("P");
    SceneObject* normal = r.Enemy(p, -4);
    SceneObject* danger = r.Enemy(p, 4, true);
    r.Start();
    r.RunToTargets();
    auto targets = r.zone->CurrentTargets();
    // Both taps land before the next step, so the normal and the dangerous hit are judged in one
    // check. Unlike a shield failure, a dangerous hit still lets both shots go out.
    targets[0]->OnTap();
    targets[1]->OnTap();
    r.w.Step();
    // Each tap books 0.2 s of fire, so two book 0.4 s. One frame has already been used up, which
    // leaves about 0.383 s.
    EXPECT_NEAR(r.Shooting()->PendingShotTime(), 0.4f - 1.0f / 60.0f, 0.02f);  // two slots
    // With the step above this is about 0.27 s after the taps: the first 0.2 s slot is over and
    // the normal enemy has been destroyed once.
    r.w.StepSeconds(0.25f);
    EXPECT_EQ(Renders(normal), 1);
    auto* ship = MainFollower::Instance()->Player();
    EXPECT_EQ(ship->GetPlayerData().CameraTarget.Get(), danger->GetTransform());
    EXPECT_EQ(r.completions, 0);
}

TEST(ZoneRulesTest, OnlyDangerousLeftSucceedsAfterHalfASecondUnlessAShieldHolds) {
    ZoneRig r;
    SceneObject* p1 = r.Pattern("P1");
    r.Enemy(p1, -4);
    r.Enemy(p1, 4, true);
    SceneObject* p2 = r.Pattern("P2");
    r.Enemy(p2, -4);
    SceneObject* shielded = r.Enemy(p2, 4, true);
    // The shield sits on the dangerous enemy of the second pattern only, so the first pattern
    // shows the plain timer and the second shows the shield holding it.
    auto* shield = SceneObject::Create("Shield", shielded->GetTransform())->AddComponent<Shield>();
    r.Start();
    r.RunToTargets();
    // The normal target shot at once: the pattern waits for the timer, which ran from the start.
    r.zone->CurrentTargets()[0]->OnTap();
    r.w.Step(2);
    EXPECT_EQ(r.zone->CurrentTargets().size(), 1u);
    EXPECT_TRUE(r.zone->PatternBehaviour());
    r.w.StepSeconds(0.35f);
    EXPECT_TRUE(r.zone->PatternBehaviour());  // about 0.4 s into the pattern
    // Total time is now about 0.033 + 0.35 + 0.35 = 0.73 s, just past the 0.5 s decision plus the
    // 0.2 s finish.
    r.w.StepSeconds(0.35f);                   // decided after 0.5 s, finished 0.2 s later
    EXPECT_FALSE(r.zone->PatternBehaviour());

    // The second pattern: its dangerous enemy is shielded, the timer stands and nothing completes.
    r.w.StepSeconds(0.2f + 0.3f + 0.3f);
    // Indices start at 0, so this is P2. Both assertions guard the rest: without the second
    // pattern and an active shield, the long wait below would prove nothing.
    ASSERT_EQ(r.zone->CurrentPatternIndex(), 1);
    ASSERT_TRUE(shield->active);
    r.zone->CurrentTargets()[0]->OnTap();
    // Four times the half second that ended the first pattern. The index and the elapsed time must
    // not move while the shield is up.
    r.w.StepSeconds(2.0f);
    EXPECT_EQ(r.zone->CurrentPatternIndex(), 1);
    EXPECT_EQ(r.zone->ElapsedSinceAllDangerousShot(), 0.0f);
    EXPECT_EQ(r.completions, 0);
}

TEST(ZoneRulesTest, WarpTargetsShowOneAfterAnotherAndHoldersAreTargetedThroughTheirFirstChild) {
    ZoneRig r;
    SceneObject* p = r.Pattern("P");
    p->GetComponent<TargetPattern>()->SetWarpEnemies(true);
    SceneObject* holder = SceneObject::Create("Holder", p->GetTransform());
    // LoadedEnemy marks the holder as a container: the target made for it must point at its first
    // child, not at the holder itself.
    holder->AddComponent<LoadedEnemy>();
    SceneObject* real = SceneObject::Create("Real", holder->GetTransform());
    r.Enemy(p, 0);
    r.Enemy(p, 4);
    r.Start();
    EXPECT_FALSE(real->ActiveSelf());  // hidden until it warps in
    r.RunToTargets();
    auto targets = r.zone->CurrentTargets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0]->Enemy(), real);
    const float due[] = {0.3f, 0.4f, 0.5f};
    // Unscaled time is taken once, at the targeting step, so the due times are all counted from
    // the same moment and not from the previous target.
    float start = Platform::Time::UnscaledTime();
    // Each wait gives up one second after the start, so a target that never shows fails the
    // comparison instead of hanging the test. The 0.03 s tolerance is a little under two frames.
    for (size_t i = 0; i < 3; ++i) {
        while (!targets[i]->IsShown() && Platform::Time::UnscaledTime() - start < 1.0f) r.w.Step();
        EXPECT_NEAR(Platform::Time::UnscaledTime() - start, due[i], 0.03f) << i;
        if (i + 1 < 3) {
            EXPECT_FALSE(targets[i + 1]->IsShown());
        }
    }
    EXPECT_TRUE(real->ActiveSelf());
}

TEST(ZoneRulesTest, DuplicateEnemiesAreReportedAndThePatternPassesAtOnceThenTheZoneCallsBack) {
    ZoneRig r;
    SceneObject* p = r.Pattern("Dup");
    SceneObject* enemy = r.Enemy(p, 0);
    auto* pattern = p->GetComponent<TargetPattern>();
    // With children switched off, the pattern takes its enemies from the explicit list, which is
    // the way to name the same enemy twice.
    pattern->SetUseChildren(false);
    pattern->EnemiesToDestroyList() = {EnemyWithShapes(enemy, {}), EnemyWithShapes(enemy, {})};
    r.Start();
    r.RunToTargets();
    EXPECT_TRUE(r.w.HasLogContaining("contains duplicate enemies... skipping"));
    // The whole pattern is skipped; the duplicate is not reduced to one target.
    EXPECT_TRUE(r.zone->CurrentTargets().empty());
    r.w.StepSeconds(0.5f);
    EXPECT_EQ(r.completions, 1);
    EXPECT_FALSE(r.zone->IsStarted());
    EXPECT_FALSE(MainFollower::Instance()->Player()->GetPlayerData().IsOffensive);
    r.w.Errors();
}

TEST(ZoneRulesTest, AResetMidPatternStopsTheZonesTasks) {
    ZoneRig r;
    SceneObject* p = r.Pattern("P");
    r.Enemy(p, 0);
    r.Start();
    r.RunToTargets();
    // Kept from before the reset, so the same target can be asked afterwards whether it has been
    // hidden.
    auto target = r.zone->CurrentTargets()[0];
    ASSERT_TRUE(target->IsShown());
    r.zone->OnReset();
    EXPECT_FALSE(r.zone->IsStarted());
    EXPECT_FALSE(target->IsShown());
    r.w.StepSeconds(5.0f);  // past the target's budget: no check runs any more
    EXPECT_FALSE(r.w.HasLogContaining("Finish: "));
    EXPECT_EQ(r.completions, 0);
}

TEST(ZoneRulesTest, PatternsDeclareTheirPoolNeedsInPairs) {
    ZoneRig r;
    std::vector<SceneObject*> patterns;
    for (const char* name : {"P1", "P2", "P3"}) {
        SceneObject* p = r.Pattern(name);
        SceneObject* e = r.Enemy(p, 0);
        // The entry names no enemy, only a circle. The expected needs below pair the pattern's own
        // first child with the same shape.
        p->GetComponent<TargetPattern>()->EnemiesToDestroyList() = {EnemyWithShapes(nullptr, {ShapeKind::Circle})};
        (void)e;
        patterns.push_back(p);
    }
    auto infos = r.zone->GetPoolInfos();
    // One pattern's needs: every launcher's needs for one shape target.
    auto one = r.Shooting()->GetPoolInfos({EnemyWithShapes(patterns[0]->GetTransform()->GetChild(0)->GetSceneObject(),
                                                            {ShapeKind::Circle})});
    one = Thornquill::StageCore::ObjectPooling::PoolUserUtility::CombineParallel(one, 0);
    // An empty list would let the size check pass as 0 == 0 and the loop compare nothing.
    ASSERT_FALSE(one.empty());
    // Three patterns make two groups. With n templates, entries 0 to n-1 cover patterns 1 and 2
    // and entries n to 2n-1 cover pattern 3.
    ASSERT_EQ(infos.size(), 2 * one.size());
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(infos[i].TemplateName(), one[i].TemplateName());
        EXPECT_EQ(infos[i].Count(), 2 * one[i].Count()) << "patterns 1 and 2 together";
        EXPECT_EQ(infos[one.size() + i].Count(), one[i].Count()) << "pattern 3 alone";
    }
}

struct RailCase {
    const char* name;
    bool tutorial;
    // The rail time scale expected while the zone runs: 0.05 nearly stops the rail, 0 stops it
    // fully.
    float held;
};

class TriggerRailTest : public ::testing::TestWithParam<RailCase> {};

TEST_P(TriggerRailTest, TheTriggerSlowsTheRailOverAFifthOfASecondAndBringsItBackAfterTheZone) {
    const auto c = GetParam();
    ZoneRig r;
    SceneObject* p = r.Pattern("P");
    p->GetComponent<TargetPattern>()->SetUseChildren(false);  // no enemies: done at its first check
    auto* trigger = r.zone->GetSceneObject()->AddComponent<OffensiveActionZoneTrigger>();
    auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
    auto container = level->ScriptContainer();
    ASSERT_TRUE(container->DifficultyController()->EnableTutorial());
    // The zone is loaded but not started through the rig, because here the trigger's event has to
    // start it.
    r.zone->Load(container.get());
    trigger->Load(container.get());
    if (c.tutorial) trigger->EnableTutorial();
    auto rail = container->RailController();
    trigger->OnInit();
    trigger->OnEvent();
    r.w.StepSeconds(0.1f);
    // Of a 0.2 s ramp, 0.1 s has passed. A linear ramp from 1 to 0.05 would stand near 0.525, so
    // the bound of 0.25 shows that the scale did not jump.
    EXPECT_GT(rail->RailTimeScale(), c.held + 0.2f) << c.name;  // half-way
    // 0.1 + 0.12 = 0.22 s, just past the end of the ramp.
    r.w.StepSeconds(0.12f);
    EXPECT_NEAR(rail->RailTimeScale(), c.held, 1e-4f) << c.name;
    // The empty pattern passes, the zone calls back, the rail ramps to 1 over 0.5 s.
    r.w.StepSeconds(0.4f);
    EXPECT_FALSE(r.zone->IsStarted());
    EXPECT_LT(rail->RailTimeScale(), 1.0f);
    r.w.StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(rail->RailTimeScale(), 1.0f);
}

// The last argument names each run after its case, so a failure reads as normal or tutorial and
// not as a number.
INSTANTIATE_TEST_SUITE_P(Modes, TriggerRailTest,
                         ::testing::Values(RailCase{"normal", false, 0.05f}, RailCase{"tutorial", true, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });
