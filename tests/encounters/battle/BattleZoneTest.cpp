// The rail-timed events of the enemy-fire sample, played through the level with the fixed
// clock step: the battle's steps one after another up to its rail ramp, the slowed stretch and
// the held rail.
#include <gtest/gtest.h>

#include <set>

#include "encounters/enemy/AntiPlayerBeamWeaponExecutor.h"
#include "encounters/enemy/AntiPlayerRailgunWeaponExecutor.h"
#include "encounters/zones/battle/BattleActions.h"
#include "encounters/zones/battle/BattleZone.h"
#include "encounters/zones/defensive/DefensiveActionZone.h"
#include "level/controllers/CheckpointController.h"
#include "level/controllers/LogicController.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/grid/GridCalculator.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Time.h"
#include "platform/scene/Instantiate.h"
#include "platform/testing/World.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "spline/curves/FollowerController.h"
#include "tests/support/StoryTelling.h"

using Platform::SceneObject;
using Platform::Testing::World;
using Zephon::Logic::ActionZones::DefensiveAction::DefensiveActionZone;
using Zephon::Logic::Behaviours::PlayerBehaviour;
using Zephon::Logic::Behaviours::Followers::BattleZone;
using Zephon::Logic::ActionZones::BattleActions::MultiRailGunAction;
using Zephon::Logic::Weapons::AntiPlayer::AntiPlayerBeamWeaponExecutor;
using Zephon::Logic::Weapons::AntiPlayer::AntiPlayerRailgunWeaponExecutor;
using Zephon::RailRuntime::MainFollower;

namespace {

struct SampleRail {
    World w;
    std::shared_ptr<Zephon::Data::ZephonScriptContainer> container;
    PlayerBehaviour* ship = nullptr;

    // The ship out of harm's way: spared by the railguns in offensive mode, and without a body
    // for the beams' casts and the volley's slabs. Only the timing is looked at here.
    explicit SampleRail(bool untouchable = true) {
        w.LoadScene("sample_enemy_fire");
        auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
        container = level ? level->ScriptContainer() : nullptr;
        StoryTelling::PlayIntro(w);
        ship = MainFollower::Instance() ? MainFollower::Instance()->Player() : nullptr;
        if (ship && untouchable) {
            ship->GetPlayerData().IsOffensive = true;
            ship->GetPlayerData().SupressCollision = true;
            if (auto* body = ship->GetSceneObject()->GetComponent<Platform::Collider>()) body->SetEnabled(false);
        }
    }
    float RailTime() const { return container->FollowerController()->GlobalTime(); }
    float RailScale() const { return container->RailController()->RailTimeScale(); }
    template <class F> bool StepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            w.Step();
        }
        return done();
    }
    template <class T> T* Find(const char* path) {
        SceneObject* o = SceneObject::Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // The live battle, first built or rebuilt by a reload.
    BattleZone* Battle() {
        for (const char* path : {"MainContainer/Dynamics/Battle@14", "MainContainer/Dynamic Level (Reloaded)/Battle@14"})
            if (auto* battle = Find<BattleZone>(path)) return battle;
        return nullptr;
    }
    // Through a failure's reload, declining the revival offer as a player would.
    bool FinishReload() {
        const std::string revival = "ReloadManager(Clone)/RevivalScreen";
        return StepUntil(
            [&] {
                auto* screen = SceneObject::Find(revival);
                if (screen && screen->ActiveInHierarchy()) w.Press(revival + "/SkipButton");
                return !container->ReloadController()->IsReloading();
            },
            15.0f);
    }
};

std::multiset<int> IndicatedCells();

// A multi-railgun step over copies of the sample's gunship, on a rail held after the sample's own
// railguns are done and before its beam.
MultiRailGunAction* MultiRailguns(SampleRail& s, int count) {
    SceneObject* gunship = SceneObject::Find("MainContainer/Dynamics/Railgun@3/Gunship");
    SceneObject* dynamics = SceneObject::Find("MainContainer/Dynamics");
    if (!gunship || !dynamics) return nullptr;
    if (!s.StepUntil([&] { return s.RailTime() >= 8.5f && IndicatedCells().empty(); }, 30.0f)) return nullptr;
    s.container->RailController()->StopImmediatly();
    SceneObject* holder = SceneObject::Create("Multi Railgun", dynamics->GetTransform());
    auto* action = holder->AddComponent<MultiRailGunAction>();
    for (int i = 0; i < count; ++i) {
        auto* gun = Platform::Instantiate(gunship, holder->GetTransform())->GetComponent<AntiPlayerRailgunWeaponExecutor>();
        gun->Load(s.container.get());
        action->_railGuns.emplace_back(gun);
    }
    s.w.Step();
    return action;
}

// The cells the railguns' indicators mark now; they ride on the rail at the cell's offset.
std::multiset<int> IndicatedCells() {
    std::multiset<int> cells;
    Platform::Transform* rail = MainFollower::Instance()->FollowerTransform();
    Zephon::Logic::Grid::GridCalculator grid;
    for (auto* t : Platform::FindAllOfType<Platform::Transform>())
        if (t->Parent() == rail && t->GetSceneObject()->Name().find("RailgunIndicator") != std::string::npos) {
            const Platform::Vector3 local = t->LocalPosition();
            cells.insert(grid.GetGridIndex(Platform::Vector2(local.x, local.y)));
        }
    return cells;
}

}  // namespace

TEST(BattleZoneTest, RunsTheVolleyTheRailgunAndTheBeamOneAfterAnotherWithTheRailStoppedThenRampsItBack) {
    SampleRail s;
    auto* battle = s.Find<BattleZone>("MainContainer/Dynamics/Battle@14");
    auto* volley = s.Find<DefensiveActionZone>("MainContainer/Dynamics/Battle@14/Defense");
    auto* beam = s.Find<AntiPlayerBeamWeaponExecutor>("MainContainer/Dynamics/Battle@14/Sweeper");
    ASSERT_TRUE(s.container && s.ship && battle && volley && beam) << ::testing::PrintToString(s.w.Errors());
    EXPECT_EQ(battle->CurrentActionZoneIndex(), -1);

    ASSERT_TRUE(s.StepUntil([&] { return battle->CurrentActionZoneIndex() >= 0; }, 40.0f));
    const float held = s.RailTime();
    EXPECT_NEAR(held, 14.0f, 0.05f);
    EXPECT_EQ(s.RailScale(), 0.0f);
    EXPECT_NEAR(s.container->LogicController()->GetCheckpointController()->LastPassedCheckpointTime(), 14.0f, 1e-4f);
    EXPECT_EQ(battle->CurrentActionZoneIndex(), 0);
    EXPECT_TRUE(volley->IsActive());

    // The volley holds the battle until it is over; then the railgun fires.
    ASSERT_TRUE(s.StepUntil([&] { return !volley->IsActive(); }, 15.0f));
    EXPECT_EQ(battle->CurrentActionZoneIndex(), 1);
    EXPECT_FALSE(beam->BeamsLive());
    // The shot: 1 s of warning, 0.5 s to the shot, then the shot's own second.
    float railgunStart = Platform::Time::TimeSinceStart();
    ASSERT_TRUE(s.StepUntil([&] { return battle->CurrentActionZoneIndex() == 2; }, 5.0f));
    EXPECT_GT(Platform::Time::TimeSinceStart() - railgunStart, 1.4f);
    EXPECT_FALSE(battle->IsFinished());
    EXPECT_NEAR(s.RailTime(), held, 1e-4f);

    // The beam sweeps for 3 s, then the battle ends and the rail ramps to full speed over 1 s.
    float beamStart = Platform::Time::TimeSinceStart();
    s.w.Step();
    EXPECT_TRUE(beam->BeamsLive());
    ASSERT_TRUE(s.StepUntil([&] { return battle->IsFinished(); }, 5.0f));
    EXPECT_NEAR(Platform::Time::TimeSinceStart() - beamStart, 3.0f, 0.05f);
    EXPECT_TRUE(beam->IsStopping());
    EXPECT_NEAR(s.RailTime(), held, 1e-4f);
    s.w.StepSeconds(0.5f);
    EXPECT_GT(s.RailScale(), 0.3f);
    EXPECT_LT(s.RailScale(), 0.7f);
    s.w.StepSeconds(0.6f);
    EXPECT_EQ(s.RailScale(), 1.0f);
    EXPECT_GT(s.RailTime(), held + 0.3f);
    EXPECT_FALSE(s.ship->IsDestroyed());
    EXPECT_TRUE(s.w.Errors().empty()) << ::testing::PrintToString(s.w.Errors());
}

TEST(BattleZoneTest, TheSlowedStretchHalvesTheRailPaceInsideItAndGivesFullSpeedBackAfterIt) {
    SampleRail s;
    ASSERT_TRUE(s.container && s.ship);
    ASSERT_TRUE(s.StepUntil([&] { return s.RailTime() >= 16.2f; }, 80.0f));
    EXPECT_EQ(s.RailScale(), 0.5f);
    const float t0 = s.RailTime();
    s.w.StepSeconds(1.0f);
    EXPECT_NEAR(s.RailTime() - t0, 0.5f * s.container->DifficultyController()->SpeedFactor(), 0.05f);
    ASSERT_TRUE(s.StepUntil([&] { return s.RailTime() >= 17.05f; }, 5.0f));
    EXPECT_EQ(s.RailScale(), 1.0f);
    EXPECT_EQ(s.container->RailController()->RampTask(), nullptr);
}

TEST(BattleZoneTest, TheRailStopHoldsTheRailUntilTheWaitBesideItRampsItBack) {
    SampleRail s;
    ASSERT_TRUE(s.container && s.ship);
    ASSERT_TRUE(s.StepUntil([&] { return s.RailTime() >= 18.0f; }, 80.0f));
    s.w.Step();
    EXPECT_EQ(s.RailScale(), 0.0f);
    const float held = s.RailTime();
    EXPECT_NEAR(held, 18.0f, 0.05f);
    s.w.StepSeconds(0.9f);
    EXPECT_NEAR(s.RailTime(), held, 1e-4f);
    EXPECT_EQ(s.RailScale(), 0.0f);
    s.w.StepSeconds(1.3f);
    EXPECT_EQ(s.RailScale(), 1.0f);
    EXPECT_GT(s.RailTime(), held + 0.3f);
    EXPECT_NEAR(s.container->LogicController()->GetCheckpointController()->LastPassedCheckpointTime(), 18.0f, 1e-4f);
}

// The volley kills a ship that stays in its cell, so the battle never hears back from its first
// step and holds there; the attempt goes back to the battle's start, its checkpoint.
TEST(BattleZoneTest, AShipKilledInTheBattleHaltsItAndTheAttemptGoesBackToTheBattlesStart) {
    SampleRail s;
    ASSERT_TRUE(s.container && s.ship);
    ASSERT_TRUE(s.StepUntil([&] { return s.RailTime() >= 13.9f; }, 40.0f));
    auto& data = s.ship->GetPlayerData();
    data.IsOffensive = false;
    data.SupressCollision = false;
    s.ship->GetSceneObject()->GetComponent<Platform::Collider>()->SetEnabled(true);
    auto* battle = s.Find<BattleZone>("MainContainer/Dynamics/Battle@14");
    ASSERT_TRUE(battle);
    ASSERT_TRUE(s.StepUntil([&] { return battle->CurrentActionZoneIndex() == 0; }, 5.0f));
    ASSERT_TRUE(s.StepUntil([&] { return s.w.HasLog("Loading last checkpoint @14"); }, 20.0f));
    EXPECT_EQ(s.w.CountLogs("Kill player"), 1);
    EXPECT_TRUE(s.w.HasLogContaining("Collision between: MainContainer.Dynamics.Battle@14.Defense.Colliders"));
    Platform::Ref<BattleZone> first = battle;
    if (first) {
        EXPECT_EQ(first->CurrentActionZoneIndex(), 0);
        EXPECT_FALSE(first->IsFinished());
    }
}

// The first railgun aims at the ship's cell and alone ends the step; the others take other cells,
// each a different one, drawn anew at every start.
TEST(BattleZoneTest, AMultiRailgunStepFiresTheShipsCellAndShuffledOtherCellsAndEndsWithTheFirstShot) {
    SampleRail s;
    ASSERT_TRUE(s.container && s.ship);
    MultiRailGunAction* action = MultiRailguns(s, 3);
    ASSERT_TRUE(action);
    const int shipCell = s.ship->GetPlayerData().TargetGridIndex();
    std::set<std::multiset<int>> drawn;
    for (int run = 0; run < 8; ++run) {
        int done = 0;
        action->StartAction([&] { ++done; });
        s.w.Step();
        const std::multiset<int> cells = IndicatedCells();
        ASSERT_EQ(cells.size(), 3u) << run;
        EXPECT_EQ(std::set<int>(cells.begin(), cells.end()).size(), 3u) << "one cell per railgun";
        EXPECT_EQ(cells.count(shipCell), 1u);
        EXPECT_EQ(*cells.begin() >= 0 && *cells.rbegin() < 6, true);
        drawn.insert(cells);
        ASSERT_TRUE(s.StepUntil([&] { return done > 0; }, 4.0f)) << run;
        s.w.StepSeconds(0.3f);
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(IndicatedCells().empty());
    }
    // Two cells of five drawn eight times: the same pair every time would not be a shuffle.
    EXPECT_GT(drawn.size(), 1u);
    EXPECT_FALSE(s.ship->IsDestroyed());  // spared in offensive mode
}

// Six railguns cover every cell: a swipe during the warning does not escape them.
TEST(BattleZoneTest, SixRailgunsHitEveryCellSoASwipeDoesNotEscape) {
    SampleRail s;
    ASSERT_TRUE(s.container && s.ship);
    MultiRailGunAction* action = MultiRailguns(s, 6);
    ASSERT_TRUE(action);
    s.ship->GetPlayerData().IsOffensive = false;
    EXPECT_EQ(s.w.CountLogs("Kill player"), 0);
    action->StartAction([] {});
    s.w.Step();
    EXPECT_EQ(IndicatedCells(), (std::multiset<int>{0, 1, 2, 3, 4, 5}));
    s.w.StepSeconds(0.5f);
    s.w.Stroke({{0.3f, 0.5f}, {0.4f, 0.5f}, {0.5f, 0.5f}, {0.6f, 0.5f}, {0.7f, 0.5f}});
    ASSERT_TRUE(s.StepUntil([&] { return s.ship->GetPlayerData().IsDead; }, 4.0f));
    EXPECT_EQ(s.w.CountLogs("Kill player"), 1);
}

// A death in the battle goes back to its checkpoint; once the player declines the revival the
// rebuilt battle runs again from its first step, to its end.
TEST(BattleZoneTest, ABattleRunsAgainFromItsFirstStepAfterADeathAndTheReload) {
    SampleRail s;
    ASSERT_TRUE(s.container && s.ship);
    ASSERT_TRUE(s.StepUntil([&] { return s.RailTime() >= 13.9f; }, 40.0f));
    // In harm's way from the battle on.
    s.ship->GetPlayerData().IsOffensive = false;
    s.ship->GetPlayerData().SupressCollision = false;
    s.ship->GetSceneObject()->GetComponent<Platform::Collider>()->SetEnabled(true);
    ASSERT_TRUE(s.StepUntil([&] { return s.Battle() && s.Battle()->CurrentActionZoneIndex() == 0; }, 5.0f));
    ASSERT_TRUE(s.StepUntil([&] { return s.ship->GetPlayerData().IsDead; }, 20.0f));
    ASSERT_TRUE(s.StepUntil([&] { return s.container->ReloadController()->IsReloading(); }, 10.0f));
    ASSERT_TRUE(s.FinishReload()) << ::testing::PrintToString(s.w.Errors());
    ASSERT_TRUE(s.w.HasLog("Loading last checkpoint @14"));

    PlayerBehaviour* ship = MainFollower::Instance()->Player();
    ASSERT_TRUE(ship);
    auto& data = ship->GetPlayerData();
    EXPECT_FALSE(data.IsDead);
    data.IsOffensive = true;  // untouchable this time, to see the whole battle through
    data.SupressCollision = true;
    ship->GetSceneObject()->GetComponent<Platform::Collider>()->SetEnabled(false);
    BattleZone* again = nullptr;
    ASSERT_TRUE(s.StepUntil([&] {
        again = s.Battle();
        return again && again->CurrentActionZoneIndex() == 0;
    }, 10.0f));
    EXPECT_NEAR(s.RailTime(), 14.0f, 0.05f);
    EXPECT_EQ(s.RailScale(), 0.0f);
    ASSERT_TRUE(s.StepUntil([&] { return again->IsFinished(); }, 30.0f));
    s.w.StepSeconds(1.2f);
    EXPECT_EQ(s.RailScale(), 1.0f);
    EXPECT_GT(s.RailTime(), 14.3f);
}
