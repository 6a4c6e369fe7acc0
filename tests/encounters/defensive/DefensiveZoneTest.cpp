// The defensive zones of the sample scene played through the real input path: what they prepare,
// a swipe in time, staying in the targeted cell, and a frame hitch at the slab.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "encounters/weapons/BulletWeapon.h"
#include "encounters/weapons/projectiles/Projectiles.h"
#include "encounters/zones/defensive/AntiPlayerRocketWeaponExecutor.h"
#include "encounters/zones/defensive/DefensiveActionZone.h"
#include "level/controllers/LevelControllers.h"
#include "level/controllers/TimeController.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/MovementComponent.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Time.h"
#include "platform/testing/World.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "presentation/script/StageLayer.h"
#include "progression/options/OptionsPersistence.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"
#include "spline/curves/MainContainer.h"
#include "tests/support/StoryTelling.h"

using namespace Zephon::Logic::ActionZones::DefensiveAction;
using Platform::SceneObject;
using Platform::Testing::World;
using Platform::Vector2;
using Platform::Vector3;
using Zephon::Logic::Behaviours::PlayerBehaviour;

namespace {

struct Sample {
    Zephon::Logic::Controllers::ZephonLevel* level = nullptr;
    std::shared_ptr<Zephon::Data::ZephonScriptContainer> container;
    DefensiveActionZone* moving = nullptr;
    DefensiveActionZone* rocket = nullptr;
    DefensiveActionZone* stationary = nullptr;
    PlayerBehaviour* ship = nullptr;

    float RailTime() const { return container->FollowerController()->GlobalTime(); }
    int Cell() const { return ship->GetPlayerData().TargetGridIndex(); }
};

// Loads the sample and plays it to the end of the level's intro (the rail starts then). The
// player's default is the beginner difficulty (speed factor 0.75); normal has 1.
Sample Load(World& w, bool normalDifficulty = false) {
    if (normalDifficulty) Zephon::MenuLogic::Options::OptionsPersistence::Options().SetIsBeginner(false);
    w.LoadScene("sample_defense");
    Sample s;
    s.level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
    s.container = s.level ? s.level->ScriptContainer() : nullptr;
    if (!s.container) return s;
    w.Step(2);
    Platform::Transform* root = s.container->MainContainer()->GetTransform();
    auto zone = [&](const char* path) {
        Platform::Transform* t = root->Find(path);
        return t ? t->GetSceneObject()->GetComponent<DefensiveActionZone>() : nullptr;
    };
    s.moving = zone("Dynamics/Defense Moving");
    s.rocket = zone("Dynamics/Defense Rocket");
    s.stationary = zone("Dynamics/Defense Stationary");
    s.ship = Zephon::RailRuntime::MainFollower::Instance()->Player();
    StoryTelling::PlayIntro(w);
    return s;
}

// Steps until the condition holds, at most the given seconds of game frames.
template <class F> bool StepUntil(World& w, F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
        if (done()) return true;
        w.Step();
    }
    return done();
}

// Sideways swipes as a finger draws them (one point per frame, released at the last).
void SwipeRight(World& w) { w.Stroke({{0.3f, 0.5f}, {0.4f, 0.5f}, {0.5f, 0.5f}, {0.6f, 0.5f}, {0.7f, 0.5f}}); }
void SwipeUp(World& w) { w.Stroke({{0.5f, 0.3f}, {0.5f, 0.4f}, {0.5f, 0.5f}, {0.5f, 0.6f}, {0.5f, 0.7f}}); }
void SwipeLeft(World& w) { w.Stroke({{0.7f, 0.5f}, {0.6f, 0.5f}, {0.5f, 0.5f}, {0.4f, 0.5f}, {0.3f, 0.5f}}); }

Platform::Bounds ShipBox(const Sample& s) { return s.ship->GetSceneObject()->GetComponent<Platform::Collider>()->GetBounds(); }

// Along the rail (+z): from the ship collider's front face to the slab's back face.
float GapToSlab(const Sample& s, const CompiledShootingPattern& shot) {
    const Platform::Bounds slab = shot.CurrentCollider->GetBounds();
    return slab.Min().z - ShipBox(s).Max().z;
}

// How far the rocket in flight is from the ship; -1 while none flies.
float RocketDistance(const Sample& s) {
    const auto& projectile = s.rocket->CompiledShootingPatterns().front()->CurrentProjectile;
    auto rocket = std::dynamic_pointer_cast<Zephon::Logic::Weapons::Projectiles::RocketProjectile>(projectile);
    if (!rocket || !rocket->Rocket || rocket->Rocket->IsReleased()) return -1.0f;
    return Platform::Distance(rocket->Rocket->Instance()->GetTransform()->Position(), s.ship->GetTransform()->Position());
}

// The active swipe-gesture objects: the drawn hints and whatever of that name the pool keeps.
std::vector<Platform::Transform*> SwipeGestures() {
    std::vector<Platform::Transform*> found;
    for (auto* t : Platform::FindAllOfType<Platform::Transform>())
        if (t->GetSceneObject()->ActiveInHierarchy() &&
            t->GetSceneObject()->Name().find("SwipeGestureTutorial") != std::string::npos)
            found.push_back(t);
    return found;
}

// The swipe hint drawn since the baseline was taken, if one shows.
Platform::Transform* ShownSwipeHint(const std::vector<Platform::Transform*>& baseline) {
    for (auto* t : SwipeGestures())
        if (std::find(baseline.begin(), baseline.end(), t) == baseline.end()) return t;
    return nullptr;
}

// Through the moving volley in the right-hand cell.
void SurviveMoving(World& w, Sample& s) {
    SwipeRight(w);
    ASSERT_TRUE(StepUntil(w, [&] { return s.moving->IsActive(); }, 5.0f));
    ASSERT_TRUE(StepUntil(w, [&] { return !s.moving->IsActive(); }, 15.0f));
}

// Then away from the rocket when it is close.
void SurviveMovingAndRocket(World& w, Sample& s) {
    SurviveMoving(w, s);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil(w, [&] { return s.rocket->IsActive(); }, 10.0f));
    ASSERT_TRUE(StepUntil(w, [&] { const float d = RocketDistance(s); return d >= 0.0f && d < 4.0f; }, 15.0f));
    SwipeLeft(w);
    ASSERT_TRUE(StepUntil(w, [&] { return !s.rocket->IsActive(); }, 15.0f));
    ASSERT_FALSE(s.ship->GetPlayerData().IsDead);
}

// The rows of a table whose cases run as a test each, named after the row.
template <class Row> std::string RowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

// The shot of the zone that targets the ship's rest cell (bottom centre).
const CompiledShootingPattern& RestCellShot(const DefensiveActionZone& zone) {
    for (const auto& shot : zone.CompiledShootingPatterns())
        if (shot->CompiledTrail->SourceTrail->TargetGridIndex() == 4) return *shot;
    throw std::runtime_error("no shot at cell 4");
}

}  // namespace

// The worked example as the zones of the sample prepare it (gunship A 80 ahead on the rail axis,
// speed 30, cell 4; a wingman at another cell in the same pattern). The compiled numbers do not
// depend on the difficulty: the rail's pace cancels its speed factor.
TEST(DefensiveZoneTest, SampleZonesPrepareTheWorkedExample) {
    World w;
    Sample s = Load(w);
    ASSERT_TRUE(s.moving && s.stationary && s.ship) << ::testing::PrintToString(w.Errors());
    struct Row {
        DefensiveActionZone* zone;
        float realDuration, launch, armFrom, armTo;
        Vector3 colliderScale;
        bool armedFromPreparation;
    };
    const Row rows[] = {
        {s.moving, 1.7788f, 0.0014f, 1.6900f, 1.7788f, Vector3(1.0f, 1.0f, 0.1f), true},
        {s.stationary, 2.6677f, 0.0009f, 2.5343f, 2.6677f, Vector3(1.0f), false},
    };
    for (const Row& row : rows) {
        const DefensiveActionZone& zone = *row.zone;
        SCOPED_TRACE(zone.GetSceneObject()->Name());
        ASSERT_TRUE(zone.IsCompiled());
        EXPECT_FALSE(zone.Enabled());
        EXPECT_NEAR(zone.StartOffsetInSeconds(), row.realDuration, 1e-4f);
        EXPECT_NEAR(zone.RealDuration(), row.realDuration, 1e-4f);  // one pattern: the gap plays no part
        EXPECT_NEAR(zone.SlowMotionBegin(), 0.5f, 1e-4f);
        EXPECT_NEAR(zone.SlowMotionEnd(), 1.0f, 1e-4f);
        ASSERT_EQ(zone.CompiledShootingPatterns().size(), 2u);
        const CompiledShootingPattern& shot = RestCellShot(zone);
        EXPECT_NEAR(shot.WeaponTiming.StartTimeInSeconds, row.launch, 1e-4f);
        EXPECT_NEAR(shot.WeaponTiming.EndTime, 1.0f, 1e-5f);
        // The fire fraction passes the stationary arming window [0.95, 1) at these zone seconds.
        const float r = zone.RealDuration();
        const float f0 = (row.armFrom - shot.WeaponTiming.StartTimeInSeconds) / shot.WeaponTiming.TimeToTargetInSeconds;
        EXPECT_NEAR(f0, 0.95f, 1e-3f);
        EXPECT_NEAR(row.armTo / r, shot.WeaponTiming.EndTime, 1e-3f);
        // The hit colliders: invisible boxes on the no-collide layer at the target cells.
        for (const auto& each : zone.CompiledShootingPatterns()) {
            Platform::Collider* collider = each->CurrentCollider.Get();
            ASSERT_NE(collider, nullptr);
            EXPECT_EQ(collider->GetSceneObject()->Layer(),
                      Zephon::Data::LayerMapping::GetLayerIndexByName(Zephon::Data::StageLayer::DestroyableNoCollide));
            EXPECT_EQ(collider->GetTransform()->LocalScale(), row.colliderScale);
            EXPECT_EQ(collider->Enabled(), row.armedFromPreparation);
            EXPECT_NEAR(Platform::Distance(collider->GetTransform()->Position(), each->CompiledTrail->TargetPosition), 0.0f,
                        1e-4f);
            EXPECT_EQ(collider->GetSceneObject()->GetComponent<Platform::Renderer>(), nullptr);
        }
        // The gunships hide until the zone starts.
        for (const auto& each : zone.CompiledShootingPatterns())
            EXPECT_FALSE(each->CompiledTrail->SourceTrail->Source()->GetSceneObject()->ActiveSelf());
    }
    // The moving slab at cell 4 lies where the ship will be at the planned second.
    const auto zoneStart = Zephon::RailRuntime::MainFollower::Instance()->CalculatePositionAtAbsoluteTime(3.0f);
    EXPECT_NEAR(RestCellShot(*s.moving).CompiledTrail->TargetPosition.z, zoneStart.Position().z + 15.0f * 1.7788f, 1e-2f);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

// A swipe delivered before the ship's collider reaches the slab survives the volley; a ship that
// stays in the targeted cell is destroyed by its ordinary contact check with the hit collider.
namespace {
struct MovingVolleyRow {
    const char* name;
    float swipeAtGap;  // the ship's distance to the slab when the stroke begins; < 0: no swipe
    bool killed;
};
void PrintTo(const MovingVolleyRow& r, std::ostream* os) { *os << r.name; }
class DefensiveZoneMovingVolleyTest : public ::testing::TestWithParam<MovingVolleyRow> {};
}  // namespace

TEST_P(DefensiveZoneMovingVolleyTest, IsDodgedBySwipingInTimeAndKillsAShipThatStays) {
    const MovingVolleyRow& row = GetParam();
    World w;
    Sample s = Load(w);
    ASSERT_TRUE(s.moving && s.ship);
    ASSERT_TRUE(StepUntil(w, [&] { return s.moving->IsActive(); }, 5.0f));
    EXPECT_TRUE(s.ship->GetPlayerData().IsInDefensiveAction);
    const CompiledShootingPattern& shot = RestCellShot(*s.moving);
    if (row.swipeAtGap >= 0.0f) {
        ASSERT_TRUE(StepUntil(w, [&] { return GapToSlab(s, shot) <= row.swipeAtGap; }, 10.0f));
        SwipeRight(w);
        EXPECT_EQ(s.Cell(), 5);
        EXPECT_GT(GapToSlab(s, shot), 0.0f) << "the stroke ended after the ship reached the slab";
    }
    // Slow motion around the impact, at 0.3 times the speed factor.
    EXPECT_TRUE(StepUntil(w, [&] {
        return Platform::Time::TimeScale() < 1.0f || s.ship->GetPlayerData().IsDead;
    }, 10.0f));
    if (!s.ship->GetPlayerData().IsDead) {
        EXPECT_NEAR(Platform::Time::TimeScale(), 0.3f * s.container->DifficultyController()->SpeedFactor(), 1e-5f);
    }
    ASSERT_TRUE(StepUntil(w, [&] { return !s.moving->IsActive(); }, 15.0f));
    EXPECT_EQ(s.ship->GetPlayerData().IsDead, row.killed);
    EXPECT_EQ(w.HasLog("Kill player"), row.killed);
    EXPECT_EQ(w.HasLogContaining("Collision between: MainContainer.Dynamics.Defense Moving.Colliders.TargetCollider"), row.killed);
    if (row.killed) return;
    // Over 0.1 s after the last shot: projectiles stopped, the ship out of the zone, the rail on.
    EXPECT_FALSE(s.ship->GetPlayerData().IsInDefensiveAction);
    EXPECT_GE(s.moving->ElapsedTime() * s.moving->RealDuration(),
              s.moving->CompiledShootingPatterns().back()->WeaponTiming.EndTimeInSeconds + 0.1f);
    for (const auto& each : s.moving->CompiledShootingPatterns()) EXPECT_FALSE(each->CurrentProjectile);
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
    EXPECT_EQ(s.container->RailController()->RailTimeScale(), 1.0f);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

INSTANTIATE_TEST_SUITE_P(Rows, DefensiveZoneMovingVolleyTest,
                         ::testing::Values(MovingVolleyRow{"SwipeEarly", 6.0f, false},
                                           MovingVolleyRow{"SwipeAtTheLastMoment", 0.4f, false},
                                           MovingVolleyRow{"StayInTheCell", -1.0f, true}),
                         RowName<MovingVolleyRow>);

// One frame of a third of a second at the slab: at the normal speed factor the ship advances
// further in that frame than its collider and the slab are deep together, so the contact pass,
// which sees only the poses before and after the frame, would let the shot through.
TEST(DefensiveZoneTest, FrameHitchAtTheSlabDoesNotLetTheShotThrough) {
    struct Row {
        const char* what;
        bool swiped;
    };
    for (const Row& row : {Row{"in the targeted cell", false}, Row{"in a free cell", true}}) {
        SCOPED_TRACE(row.what);
        World w;
        Sample s = Load(w, true);
        ASSERT_EQ(s.container->DifficultyController()->SpeedFactor(), 1.0f);
        ASSERT_TRUE(StepUntil(w, [&] { return s.moving->IsActive(); }, 5.0f));
        const CompiledShootingPattern& shot = RestCellShot(*s.moving);
        if (row.swiped) {
            SwipeRight(w);
            w.StepSeconds(0.5f);
        }
        // The follower places the ship from the rail time of the frame before: the hitch frame
        // still moves it one ordinary frame, the next one carries the whole long step.
        ASSERT_TRUE(StepUntil(w, [&] { return GapToSlab(s, shot) < 0.2f; }, 15.0f));
        ASSERT_GT(GapToSlab(s, shot), 0.08f);
        const float depths = ShipBox(s).Size().z + shot.CurrentCollider->GetBounds().Size().z;
        const float advance = 15.0f * Platform::Time::MaximumDeltaTime() * Platform::Time::TimeScale();
        w.Clock().SetStep(1.0f / 3.0f);
        w.Step();
        w.Clock().SetStep(1.0f / 60.0f);
        const float gap = GapToSlab(s, shot);
        ASSERT_GT(gap, 0.0f);
        ASSERT_GT(advance, depths + gap);  // the next frame carries the ship clean through the slab
        w.Step();
        EXPECT_GT(ShipBox(s).Min().z, shot.CurrentCollider->GetBounds().Max().z);  // past it, no overlap seen
        EXPECT_EQ(s.ship->GetPlayerData().IsDead, !row.swiped);
        EXPECT_EQ(w.HasLogContaining("Collision between: MainContainer.Dynamics.Defense Moving.Colliders.TargetCollider"), !row.swiped);
    }
}

// The stationary zone stops the rail; its unit cubes are armed only for the last twentieth of the
// flight, so a ship that leaves the cell before then survives, and one that stays is destroyed.
namespace {
struct StationaryVolleyRow {
    const char* name;
    bool leaveBeforeArming;
};
void PrintTo(const StationaryVolleyRow& r, std::ostream* os) { *os << r.name; }
class DefensiveZoneStationaryVolleyTest : public ::testing::TestWithParam<StationaryVolleyRow> {};
}  // namespace

TEST_P(DefensiveZoneStationaryVolleyTest, ArmsItsCubesAtTheEndOfTheFlight) {
    const StationaryVolleyRow& row = GetParam();
    World w;
    Sample s = Load(w);
    ASSERT_TRUE(s.stationary && s.ship);
    SurviveMovingAndRocket(w, s);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(s.Cell(), 4);
    ASSERT_TRUE(StepUntil(w, [&] { return s.stationary->IsActive(); }, 10.0f));
    EXPECT_EQ(s.container->RailController()->RailTimeScale(), 0.0f);
    const CompiledShootingPattern& shot = RestCellShot(*s.stationary);
    ASSERT_TRUE(StepUntil(w, [&] { return s.stationary->FireFraction(shot) >= 0.9f; }, 15.0f));
    EXPECT_FALSE(shot.CurrentCollider->Enabled());
    if (row.leaveBeforeArming) SwipeRight(w);
    float killedAt = -1.0f;
    ASSERT_TRUE(StepUntil(w, [&] {
        if (killedAt < 0.0f && s.ship->GetPlayerData().IsDead) killedAt = s.stationary->FireFraction(shot);
        // A death starts the reload, which rebuilds the zone rather than letting it finish.
        return !s.stationary->IsActive() || killedAt >= 0.0f;
    }, 15.0f));
    EXPECT_EQ(s.ship->GetPlayerData().IsDead, !row.leaveBeforeArming);
    EXPECT_EQ(w.HasLogContaining("Collision between: MainContainer.Dynamics.Defense Stationary.Colliders.TargetCollider"),
              !row.leaveBeforeArming);
    if (!row.leaveBeforeArming) {
        EXPECT_GE(killedAt, 0.95f);
        EXPECT_LT(killedAt, 1.05f);
        return;
    }
    // The battle zone it plays in ramps the rail back to full speed over a second, and the
    // rail runs on to its end.
    EXPECT_EQ(s.container->RailController()->RailTimeScale(), 0.0f);
    w.StepSeconds(1.1f);
    EXPECT_EQ(s.container->RailController()->RailTimeScale(), 1.0f);
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(shot.CurrentCollider->Enabled());
    const float end = s.container->FollowerController()->GlobalEndTime();
    EXPECT_TRUE(StepUntil(w, [&] { return s.RailTime() >= end - 0.05f; }, 40.0f)) << s.RailTime() << " of " << end;
    EXPECT_FALSE(s.ship->GetPlayerData().IsDead);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

INSTANTIATE_TEST_SUITE_P(Rows, DefensiveZoneStationaryVolleyTest,
                         ::testing::Values(StationaryVolleyRow{"StayInTheCell", false},
                                           StationaryVolleyRow{"LeaveBeforeTheCubeIsArmed", true}),
                         RowName<StationaryVolleyRow>);

// Started alone, with no battle zone around it to ramp the rail back, a stationary zone leaves
// the rail stopped when it ends.
TEST(DefensiveZoneTest, AStationaryZoneStartedAloneLeavesTheRailStopped) {
    World w;
    Sample s = Load(w);
    ASSERT_TRUE(s.stationary && s.stationary->IsCompiled());
    SwipeRight(w);  // out of the targeted cells
    int completions = 0;
    s.stationary->StartAction([&] { ++completions; });
    EXPECT_EQ(s.container->RailController()->RailTimeScale(), 0.0f);
    ASSERT_TRUE(StepUntil(w, [&] { return !s.stationary->IsActive(); }, 15.0f));
    EXPECT_EQ(completions, 1);
    w.StepSeconds(1.5f);
    EXPECT_EQ(s.container->RailController()->RailTimeScale(), 0.0f);
    EXPECT_FALSE(s.ship->GetPlayerData().IsDead);
}

// With the tutorial marker the zone halts while the threatened ship stays in a targeted cell and
// runs on once it swipes out. A weapon's own hold is a separate one: lifting the zone's hold does
// not lift it.
TEST(DefensiveZoneTest, TutorialHaltsUntilTheShipLeavesTheTargetedCells) {
    World w;
    Sample s = Load(w);
    ASSERT_TRUE(s.moving && s.container->DifficultyController()->EnableTutorial());
    const auto before = SwipeGestures();
    s.moving->EnableTutorial();
    ASSERT_TRUE(StepUntil(w, [&] { return s.moving->IsStoppedForTutorial(); }, 20.0f));
    EXPECT_EQ(s.container->RailController()->RailTimeScale(), 0.0f);
    const float halted = s.moving->ElapsedTime();
    w.StepSeconds(1.0f);
    EXPECT_EQ(s.moving->ElapsedTime(), halted);
    EXPECT_FALSE(s.ship->GetPlayerData().IsDead);
    // The hint towards the free cell follows two seconds of real time after the halt, in slow
    // motion too, 10 units ahead of the ship.
    EXPECT_EQ(s.moving->SwipeTutorial(), nullptr);
    EXPECT_EQ(ShownSwipeHint(before), nullptr);
    w.StepSeconds(1.1f);
    ASSERT_NE(s.moving->SwipeTutorial(), nullptr);
    Platform::Transform* hint = ShownSwipeHint(before);
    ASSERT_NE(hint, nullptr);
    const Platform::Transform* shipT = s.ship->GetTransform();
    EXPECT_LT(Platform::Distance(hint->Position(), shipT->Position() + shipT->Forward() * 10.0f), 0.01f);

    s.moving->StopForTutorial();  // a weapon holds the zone as well
    SwipeRight(w);
    w.StepSeconds(0.5f);
    EXPECT_EQ(s.moving->SwipeTutorial(), nullptr);  // the swipe out ends the hint
    EXPECT_EQ(ShownSwipeHint(before), nullptr);
    EXPECT_EQ(s.container->RailController()->RailTimeScale(), 1.0f / s.container->DifficultyController()->SpeedFactor());
    EXPECT_TRUE(s.moving->IsStoppedForTutorial());
    EXPECT_EQ(s.moving->ElapsedTime(), halted);
    s.moving->ContinueForTutorial();
    w.Step();
    EXPECT_GT(s.moving->ElapsedTime(), halted);
    ASSERT_TRUE(StepUntil(w, [&] { return !s.moving->IsActive(); }, 15.0f));
    EXPECT_FALSE(s.ship->GetPlayerData().IsDead);
}

// Set-ups the zone must survive: a zone without any shot, a zone authored away from its automatic
// place (placed before it is prepared, so its colliders lie at the target cells), and a reset
// back to the prepared state from which the zone runs again, its pace kept against a rail ramp.
TEST(DefensiveZoneTest, ZonesWithoutShotsOffTheirPlaceAndAfterAReset) {
    World w;
    Sample s = Load(w);
    ASSERT_TRUE(s.moving);
    Platform::Transform* dynamics = s.container->MainContainer()->GetTransform()->Find("Dynamics");

    // No shot: a warning, and the completion on its first frame.
    SceneObject* empty = SceneObject::Create("Empty Zone", dynamics);
    auto* none = empty->AddComponent<DefensiveActionZone>();
    none->Load(s.container.get());
    none->PrepareActionForTime(s.RailTime() + 1.0f);
    int completions = 0;
    none->StartAction([&] { ++completions; });
    w.Step(3);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(none->IsActive());
    EXPECT_FALSE(s.ship->GetPlayerData().IsInDefensiveAction);
    EXPECT_TRUE(w.HasLogContaining("has no shot to fire"));

    // Off its place: 40 units aside, started by its own trigger at rail time 12.
    SceneObject* off = SceneObject::Create("Off Zone", dynamics);
    off->GetTransform()->SetPosition(Vector3(40.0f, 0.0f, 0.0f));
    auto* follower = off->AddComponent<Thornquill::CurveRuntime::CustomFollower>();
    follower->SetStartTime(12.0f);
    auto* zone = off->AddComponent<DefensiveActionZone>();
    SceneObject* gunship = SceneObject::Create("Gunship", off->GetTransform());
    gunship->GetTransform()->SetLocalPosition(Vector3(0.0f));
    auto* gun = gunship->AddComponent<Zephon::Logic::Weapons::BulletWeapon>();
    gun->_speed = 30.0f;
    ShootingPattern pattern;
    WeaponTrail trail;
    trail._source = gunship->GetTransform();
    trail._targetGridIndex = 2;
    trail._selectedWeapons = {0};
    pattern._weaponTrails.push_back(trail);
    zone->_shootingPatterns.push_back(pattern);
    zone->Load(s.container.get());
    off->AddComponent<DefensiveActionZoneTrigger>();
    w.Step();
    ASSERT_TRUE(zone->IsCompiled());
    const auto start = Zephon::RailRuntime::MainFollower::Instance()->CalculatePositionAtAbsoluteTime(12.0f);
    EXPECT_NEAR(Platform::Distance(off->GetTransform()->Position(), start.Position() + start.Forward() * 80.0f), 0.0f, 1e-3f);
    const CompiledShootingPattern& shot = *zone->CompiledShootingPatterns().at(0);
    const Vector3 cell = start.Position() + start.Forward() * (15.0f * zone->RealDuration()) +
                         start.Right() * (4.0f / 3.0f) + start.Up() * 0.65f;
    EXPECT_NEAR(Platform::Distance(shot.CurrentCollider->GetTransform()->Position(), cell), 0.0f, 1e-3f);
    EXPECT_NEAR(zone->RealDuration(), 80.0f / 45.0f + 0.001f, 1e-3f);

    // A reset mid-run returns to the prepared state: enemies hidden, shots ended, clock restarts.
    ASSERT_TRUE(StepUntil(w, [&] { return s.moving->IsActive(); }, 5.0f));
    SwipeRight(w);
    w.StepSeconds(0.5f);
    const auto& shots = s.moving->CompiledShootingPatterns();
    ASSERT_TRUE(shots.front()->CurrentProjectile);
    s.moving->OnReset();
    EXPECT_FALSE(s.moving->IsActive());
    EXPECT_FALSE(s.moving->Enabled());
    for (const auto& each : shots) {
        EXPECT_FALSE(each->CurrentProjectile);
        EXPECT_FALSE(each->CompiledTrail->SourceTrail->Source()->GetSceneObject()->ActiveSelf());
    }
    completions = 0;
    // A rail ramp still running (an earlier zone's blend back) must not overwrite the zone's pace.
    s.container->RailController()->LerpRailTimeScale(2.0f, 0.0f);
    w.Step();
    s.moving->StartAction([&] { ++completions; });
    EXPECT_EQ(s.moving->ElapsedTime(), 0.0f);
    w.Step(3);
    EXPECT_EQ(s.container->RailController()->RailTimeScale(), 1.0f / s.container->DifficultyController()->SpeedFactor());
    ASSERT_TRUE(StepUntil(w, [&] { return !s.moving->IsActive(); }, 15.0f));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(s.ship->GetPlayerData().IsDead);
}

// The rocket hunts the ship's cell: a ship that stays is destroyed when the rocket reaches it, a
// swipe while it is far off only makes it follow, a swipe when it is close escapes it.
namespace {
struct RocketRow {
    const char* name;
    float swipeWithin;  // the rocket's distance at the swipe; < 0: no swipe
    int finalCell;
    bool killed;
};
void PrintTo(const RocketRow& r, std::ostream* os) { *os << r.name; }
class DefensiveZoneRocketTest : public ::testing::TestWithParam<RocketRow> {};
}  // namespace

TEST_P(DefensiveZoneRocketTest, HuntsTheShipsCellAndALateSwipeEscapes) {
    const RocketRow& row = GetParam();
    World w;
    Sample s = Load(w);
    ASSERT_TRUE(s.rocket);
    auto* launcher = dynamic_cast<Zephon::Logic::Weapons::AntiPlayer::AntiPlayerRocketWeaponExecutor*>(
        s.rocket->CompiledShootingPatterns().front()->Weapon.Get());
    ASSERT_NE(launcher, nullptr);
    EXPECT_FALSE(launcher->ColliderNeeded());
    EXPECT_FALSE(s.rocket->CompiledShootingPatterns().front()->CurrentCollider->Enabled());
    SurviveMoving(w, s);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil(w, [&] { return RocketDistance(s) >= 0.0f; }, 15.0f));
    if (row.swipeWithin > 0.0f) {
        ASSERT_TRUE(StepUntil(w, [&] { return RocketDistance(s) < row.swipeWithin; }, 15.0f));
        SwipeLeft(w);
    }
    EXPECT_EQ(s.Cell(), row.finalCell);
    // A death starts the reload, which rebuilds the zone rather than letting it finish.
    ASSERT_TRUE(StepUntil(w, [&] { return !s.rocket->IsActive() || s.ship->GetPlayerData().IsDead; }, 20.0f));
    EXPECT_EQ(s.ship->GetPlayerData().IsDead, row.killed);
    EXPECT_EQ(w.HasLog("Kill player"), row.killed);
    EXPECT_FALSE(w.HasLogContaining("Collision between"));  // rockets kill by distance, not by contact
    if (!row.killed) {
        EXPECT_FALSE(s.rocket->CompiledShootingPatterns().front()->CurrentProjectile);
    }
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

INSTANTIATE_TEST_SUITE_P(Rows, DefensiveZoneRocketTest,
                         ::testing::Values(RocketRow{"StayInTheCell", -1.0f, 5, true},
                                           RocketRow{"SwipeWhileItIsFarOff", 60.0f, 4, true},
                                           RocketRow{"SwipeWhenItIsClose", 4.0f, 4, false}),
                         RowName<RocketRow>);

// A short stationary flight whose arming window is shorter than one long frame: the frame that
// steps over the window still hits a ship in the cell, and spares one elsewhere.
TEST(DefensiveZoneTest, FrameHitchOverAStationaryArmingWindowStillHits) {
    for (bool swiped : {false, true}) {
        SCOPED_TRACE(swiped ? "in a free cell" : "in the targeted cell");
        World w;
        Sample s = Load(w);
        ASSERT_TRUE(s.ship);
        if (swiped) SwipeRight(w);
        w.StepSeconds(0.5f);
        SceneObject* root = SceneObject::Create(
            "Close Zone", s.container->MainContainer()->GetTransform()->Find("Dynamics"));
        auto* zone = root->AddComponent<DefensiveActionZone>();
        zone->_isPlayerMoving = false;
        zone->_warpEnemies = false;
        SceneObject* gunship = SceneObject::Create("Gunship", root->GetTransform());
        gunship->GetTransform()->SetPosition(s.ship->GetTransform()->Position() + Vector3(0.0f, 0.0f, 12.0f));
        auto* gun = gunship->AddComponent<Zephon::Logic::Weapons::BulletWeapon>();
        gun->_speed = 30.0f;
        gun->_bulletCount = 0;
        gun->_isDefensive = false;
        ShootingPattern pattern;
        WeaponTrail trail;
        trail._source = gunship->GetTransform();
        trail._targetGridIndex = 4;
        trail._selectedWeapons = {0};
        pattern._weaponTrails.push_back(trail);
        zone->_shootingPatterns.push_back(pattern);
        zone->Load(s.container.get());
        zone->PrepareActionForTime(s.RailTime());
        zone->StartAction([] {});
        const CompiledShootingPattern& shot = *zone->CompiledShootingPatterns().front();
        ASSERT_TRUE(StepUntil(w, [&] { return zone->FireFraction(shot) >= 0.9f; }, 5.0f));
        ASSERT_LT(zone->FireFraction(shot), 0.95f);
        w.Clock().SetStep(1.0f / 3.0f);
        w.Step();
        w.Clock().SetStep(1.0f / 60.0f);
        ASSERT_GE(zone->FireFraction(shot), 1.0f);  // the whole window passed inside the frame
        EXPECT_FALSE(shot.CurrentCollider->Enabled());
        EXPECT_EQ(s.ship->GetPlayerData().IsDead, !swiped);
        EXPECT_EQ(w.HasLogContaining("Collision between: MainContainer.Dynamics.Close Zone.Colliders.TargetCollider0"),
                  !swiped);
    }
}

// With its tutorial marker the rocket halts the zone once it is close to a ship in its cell, and
// lets it run on when the ship leaves; the zone's own tutorial step does not lift that hold.
TEST(DefensiveZoneTest, RocketTutorialHoldsTheZoneUntilTheShipLeaves) {
    World w;
    Sample s = Load(w);
    ASSERT_TRUE(s.rocket);
    auto* launcher = dynamic_cast<Zephon::Logic::Weapons::AntiPlayer::AntiPlayerRocketWeaponExecutor*>(
        s.rocket->CompiledShootingPatterns().front()->Weapon.Get());
    ASSERT_NE(launcher, nullptr);
    const auto before = SwipeGestures();
    launcher->EnableTutorial();
    s.rocket->EnableTutorial();
    SurviveMoving(w, s);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil(w, [&] { return launcher->IsTutorialActive(); }, 20.0f));
    EXPECT_TRUE(s.rocket->IsStoppedForTutorial());
    const float halted = s.rocket->ElapsedTime();
    EXPECT_EQ(launcher->SwipeTutorial(), nullptr);  // shown a second of real time after the halt
    w.StepSeconds(1.1f);
    EXPECT_EQ(s.rocket->ElapsedTime(), halted);
    EXPECT_FALSE(s.ship->GetPlayerData().IsDead);
    ASSERT_NE(launcher->SwipeTutorial(), nullptr);
    Platform::Transform* hint = ShownSwipeHint(before);
    ASSERT_NE(hint, nullptr);
    // The rail runs on while the rocket holds the zone: the hint stays where it was drawn, 10
    // units ahead of the ship then.
    const Platform::Transform* shipT = s.ship->GetTransform();
    EXPECT_LT(Platform::Distance(hint->Position(), shipT->Position() + shipT->Forward() * 10.0f), 1.0f);
    // Up, out of the hunted cell and away from the cell the pattern was compiled for.
    SwipeUp(w);
    EXPECT_EQ(s.Cell(), 2);
    w.Step(2);
    EXPECT_FALSE(launcher->IsTutorialActive());
    EXPECT_EQ(launcher->SwipeTutorial(), nullptr);
    EXPECT_EQ(ShownSwipeHint(before), nullptr);
    EXPECT_FALSE(s.rocket->IsStoppedForTutorial());
    ASSERT_TRUE(StepUntil(w, [&] { return !s.rocket->IsActive(); }, 20.0f));
    EXPECT_FALSE(s.ship->GetPlayerData().IsDead);
}

// The hidden gunships arrive through the level's warp-in when the zone starts: one after another,
// 0.1 s apart, each flying the last 100 units to its place in 0.3 s of real time.
TEST(DefensiveZoneTest, TheZonesGunshipsWarpInOneAfterAnother) {
    World w;
    Sample s = Load(w);
    ASSERT_TRUE(s.moving);
    Platform::Transform* zone = s.moving->GetTransform();
    SceneObject* a = zone->Find("Gunship A")->GetSceneObject();
    SceneObject* b = zone->Find("Gunship B")->GetSceneObject();
    const Vector3 placeA = a->GetTransform()->Position(), placeB = b->GetTransform()->Position();
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    ASSERT_TRUE(StepUntil(w, [&] { return s.moving->IsActive(); }, 5.0f));
    w.Step();
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_GT(Platform::Distance(a->GetTransform()->Position(), placeA), 50.0f);
    w.StepSeconds(0.5f);
    EXPECT_TRUE(b->ActiveSelf());
    EXPECT_LT(Platform::Distance(a->GetTransform()->Position(), placeA), 1e-3f);
    EXPECT_LT(Platform::Distance(b->GetTransform()->Position(), placeB), 1e-3f);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

namespace {

// The rocket in flight of the sample's rocket zone; null while none flies.
std::shared_ptr<Zephon::Logic::Weapons::Projectiles::RocketProjectile> FlyingRocket(const Sample& s) {
    auto rocket = std::dynamic_pointer_cast<Zephon::Logic::Weapons::Projectiles::RocketProjectile>(
        s.rocket->CompiledShootingPatterns().front()->CurrentProjectile);
    return rocket && rocket->Rocket && !rocket->Rocket->IsReleased() ? rocket : nullptr;
}

// The pooled border the zone holds, if one shows.
SceneObject* ShownBorder() {
    for (auto* t : Platform::FindAllOfType<Platform::Transform>())
        if (t->GetSceneObject()->Name().rfind("PatternBorder", 0) == 0 && t->GetSceneObject()->ActiveInHierarchy() &&
            t->Find("Cells"))
            return t->GetSceneObject();
    return nullptr;
}

}  // namespace

// The border of a volley lights exactly the cells it lands on, from far enough ahead of the
// arrival for a player to see it, react and swipe.
TEST(DefensiveZoneTest, TheBorderLightsTheThreatenedCellsWellBeforeTheVolleyArrives) {
    World w;
    Sample s = Load(w, true);
    ASSERT_TRUE(s.moving);
    SwipeRight(w);  // out of the volley's cells beforehand
    ASSERT_TRUE(StepUntil(w, [&] { return ShownBorder() != nullptr; }, 10.0f));
    const float shown = Platform::Time::UnscaledTime();
    SceneObject* border = ShownBorder();
    std::vector<int> lit;
    for (int i = 0; i < 6; ++i)
        if (border->GetTransform()->Find("Cells/Cell" + std::to_string(i))->GetSceneObject()->ActiveSelf()) lit.push_back(i);
    EXPECT_EQ(lit, (std::vector<int>{1, 4}));  // the sample's volley: the rest cell and the one above it
    const CompiledShootingPattern& shot = RestCellShot(*s.moving);
    ASSERT_TRUE(StepUntil(w, [&] { return s.moving->FireFraction(shot) >= 1.0f; }, 10.0f));
    EXPECT_GT(Platform::Time::UnscaledTime() - shown, 1.0f);
    ASSERT_TRUE(StepUntil(w, [&] { return !s.moving->IsActive(); }, 15.0f));
    EXPECT_EQ(ShownBorder(), nullptr);
}

// On normal difficulty the rocket's read-out turns into its "move now" cue while a swipe still
// escapes, early enough for a 0.6 s reaction and not so early that a swipe at the cue is followed;
// the pooled read-out goes back without the cue.
TEST(DefensiveZoneTest, TheRocketsMoveNowCueOpensWhenASwipeCanNoLongerBeFollowed) {
    // Played alike up to the swipe (a fixed step and the same input), runs meet the cue at the
    // same moment after the launch.
    float opensAfterLaunch = 0.0f;
    {
        World w;
        Sample s = Load(w, true);
        ASSERT_TRUE(s.rocket);
        SurviveMoving(w, s);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StepUntil(w, [&] { return FlyingRocket(s) != nullptr; }, 15.0f));
        const float launch = Platform::Time::UnscaledTime();
        auto rocket = FlyingRocket(s);
        Platform::TextMesh* readout = rocket->DistanceTextMesh.Get();
        SceneObject* cue = rocket->MoveNowCue.Get();
        ASSERT_TRUE(readout && cue);
        const Platform::Color idle = readout->color;
        EXPECT_FALSE(cue->ActiveSelf());
        ASSERT_TRUE(StepUntil(w, [&] { return rocket->SwipeWindowOpen || s.ship->GetPlayerData().IsDead; }, 15.0f));
        ASSERT_FALSE(s.ship->GetPlayerData().IsDead);
        const float opened = Platform::Time::UnscaledTime();
        opensAfterLaunch = opened - launch;
        w.Step();
        EXPECT_TRUE(cue->ActiveSelf());
        EXPECT_NE(readout->color, idle);
        ASSERT_TRUE(StepUntil(w, [&] { return s.ship->GetPlayerData().IsDead; }, 10.0f));
        const float cueToHit = Platform::Time::UnscaledTime() - opened;
        EXPECT_GE(cueToHit, 0.65f) << "opened " << opensAfterLaunch << " s after the launch";
        EXPECT_LE(cueToHit, 1.6f);
        EXPECT_FALSE(cue->ActiveSelf());
        EXPECT_EQ(readout->color, idle);
    }
    struct Row {
        const char* what;
        float afterCue;  // seconds from the cue to the registered swipe
        bool killed;
    };
    const Row rows[] = {
        {"a swipe well before the cue is followed", -0.5f, true},
        {"a swipe at the cue escapes", 0.0f, false},
        {"a swipe after a 0.6 s reaction escapes", 0.6f, false},
    };
    constexpr float c_strokeLead = 4.0f / 60.0f;  // a stroke registers on its fifth frame
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        World w;
        Sample s = Load(w, true);
        SurviveMoving(w, s);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StepUntil(w, [&] { return FlyingRocket(s) != nullptr; }, 15.0f));
        const float launch = Platform::Time::UnscaledTime();
        ASSERT_TRUE(StepUntil(w, [&] {
            return Platform::Time::UnscaledTime() - launch >= opensAfterLaunch + row.afterCue - c_strokeLead - 1e-4f;
        }, 15.0f));
        SwipeLeft(w);
        EXPECT_EQ(s.Cell(), 4);
        ASSERT_TRUE(StepUntil(w, [&] { return !s.rocket->IsActive() || s.ship->GetPlayerData().IsDead; }, 20.0f));
        EXPECT_EQ(s.ship->GetPlayerData().IsDead, row.killed);
    }
}
