#include <gtest/gtest.h>

#include "level/collision/Obstacles.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/math/Math.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Time.h"
#include "tests/e2e/pickups/PickupsLevel.h"

using namespace Zephon::Logic::Behaviours;
using namespace Zephon::Logic::Behaviours::LevelHelpers;
using Platform::SceneObject;
using Platform::Testing::World;
using PickupsTesting::PickupsLevel;
using Zephon::Logic::Grid::GridDirection;

TEST(BlockRulesTest, NamesRoundHalvesToEvenAndIndexOrderMatters) {
    World w;
    auto* o = SceneObject::Create("Block");
    auto* block = o->AddComponent<BlockObjectDescriptor>();
    const std::pair<float, const char*> names[] = {{119.6f, "Block @120m"}, {120.5f, "Block @120m"},
                                                   {121.5f, "Block @122m"}, {0.0f, "Block @0m"}};
    for (auto [distance, name] : names) {
        block->SetDistanceOnRail(distance);
        EXPECT_EQ(block->Name(), name) << distance;
    }
    block->SetGridIndeces({4, 3});
    EXPECT_TRUE(block->AreDifferentIndices({3, 4}));
    EXPECT_FALSE(block->AreDifferentIndices({4, 3}));
    EXPECT_TRUE(block->AreDifferentIndices({4}));
    // A clone shares the index list: a change through the block shows in the clone.
    auto clone = block->Clone();
    block->SetGridIndeces({1});
    EXPECT_EQ(*clone.GridIndices, std::vector<int>{1});
}

TEST(BlockRulesTest, RangesExcludeBothBounds) {
    struct Case {
        float current;
        bool visible, detailed;
    };
    // A block at 100: seen from 50 exclusive to 150, detailed from 70 exclusive to 105.
    const Case cases[] = {{50.0f, false, false}, {50.1f, true, false}, {70.0f, true, false}, {70.1f, true, true},
                          {104.9f, true, true},  {105.0f, true, false}, {149.9f, true, false}, {150.0f, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(BlockingBehaviourLod::IsInRange(c.current, 100.0f, 50.0f, 50.0f), c.visible) << c.current;
        EXPECT_EQ(BlockingBehaviourLod::IsInRange(c.current, 100.0f, 30.0f, 5.0f), c.detailed) << c.current;
    }
}

// The level's rows: cells 3 and 4 at 60, cells 0 and 2 at 130.
TEST(ObstacleLookAheadTest, TheNextRowLiesMoreThanItsMarginAheadAndItsCellsAreAvoided) {
    World w;
    PickupsLevel l(w);
    ASSERT_TRUE(l.Ready()) << ::testing::PrintToString(w.Errors());
    auto* detector = l.Detector();
    ASSERT_NE(detector, nullptr);
    ASSERT_EQ(detector->Obstacles().size(), 2u);
    EXPECT_EQ(detector->Obstacles()[0].DistanceOnRail, 60.0f);

    const auto* next = detector->GetNextObstacle(58.1f);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->DistanceOnRail, 60.0f);
    EXPECT_EQ(detector->GetNextObstacle(58.5f)->DistanceOnRail, 130.0f);
    EXPECT_EQ(detector->GetNextObstacle(140.0f), nullptr);

    // In cell 4, six units before the row: the free cells 0, 1, 2 and 5 give Stay (0 is a
    // diagonal), Up, Stay (2 as well) and Right.
    detector->Refresh(54.0f);
    EXPECT_TRUE(detector->GetCellOccupationInfoForPlayer().IsOccupied);
    EXPECT_FLOAT_EQ(detector->GetCellOccupationInfo(3).DistanceToObstacle, 6.0f);
    EXPECT_EQ(detector->GetCellOccupationInfo(5).DistanceToObstacle, -1.0f);
    EXPECT_EQ(detector->GetDirectionToFreeCells(20.0f, false),
              (std::vector<GridDirection>{GridDirection::Stay, GridDirection::Up, GridDirection::Stay, GridDirection::Right}));
    // Beyond the look-ahead's reach the row does not count as close, and every cell is offered.
    EXPECT_EQ(detector->GetDirectionToFreeCells(5.0f, false).size(), 4u);
    EXPECT_FALSE(detector->GetCellOccupationInfo(-1).IsOccupied);

    // Playing: the table follows the rail each frame; a swipe up leaves the blocked cell.
    ASSERT_TRUE(l.StepUntilDistance(50.0f));
    auto ahead = detector->GetCellOccupationInfoForPlayer();
    EXPECT_TRUE(ahead.IsOccupied);
    EXPECT_NEAR(ahead.DistanceToObstacle, 60.0f - l.RailDistance(), 0.01f);
    l.SwipeUp();
    EXPECT_EQ(l.Cell(), 1);
    EXPECT_FALSE(detector->GetCellOccupationInfoForPlayer().IsOccupied);
    ASSERT_TRUE(l.StepUntilDistance(63.0f));
    EXPECT_FALSE(l.ship->IsDestroyed());
    // Past the row the next one is the one at 130.
    EXPECT_FLOAT_EQ(detector->GetCellOccupationInfo(0).DistanceToObstacle, 130.0f - l.RailDistance());
}

TEST(ObstacleContactTest, StayingInABlockedCellKillsTheShipThroughItsContactCheckAndTheLevelReloads) {
    World w;
    PickupsLevel l(w);
    ASSERT_TRUE(l.Ready());
    ASSERT_TRUE(l.StepUntil([&] { return w.HasLog("Kill player"); }, 10.0f));
    // The ship's front meets the block's face a little before the row's distance.
    EXPECT_NEAR(l.RailDistance(), 60.0f - 0.6f - 0.6f, 0.5f);
    const int collision = l.LogIndex("Collision between: ");
    ASSERT_GE(collision, 0);
    EXPECT_EQ(w.Logs()[collision].message, "Collision between: MainContainer.Dynamics.Blocks.Block@60.Cell 4");
    ASSERT_TRUE(l.StepUntil([&] { return w.HasLog("Game over: loading last checkpoint"); }, 5.0f));
    EXPECT_LT(l.LogIndex("Kill player"), l.LogIndex("player destroyed"));
    EXPECT_LT(l.LogIndex("player destroyed"), l.LogIndex("Game over: loading last checkpoint"));

    // The rebuilt level's rows are far enough away for the distance culling to have put them
    // away when the ship resets; the look-ahead still knows them.
    ASSERT_TRUE(l.FinishReload());
    EXPECT_FALSE(l.Find("Blocks/Block@60")->ActiveSelf());
    ASSERT_EQ(l.Detector()->Obstacles().size(), 2u);
    ASSERT_TRUE(l.StepUntilDistance(20.0f));
    EXPECT_TRUE(l.Find("Blocks/Block@60")->ActiveSelf());
    EXPECT_TRUE(l.Detector()->GetCellOccupationInfoForPlayer().IsOccupied);
}

TEST(MineTest, TheShipInAMineBlowsItUpAndTheAttemptEndsWithoutTheShipsDestruction) {
    World w;
    PickupsLevel l(w);
    ASSERT_TRUE(l.Ready());
    ASSERT_TRUE(l.StepUntilDistance(40.0f));
    l.SwipeUp();  // over the row at 60, into the mine's cell
    auto* body = l.Find("Mine@85/Body");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(l.Mine()->MineObject(), nullptr) << ::testing::PrintToString(w.Errors());
    EXPECT_EQ(l.Mine()->MineObject(), body);
    ASSERT_TRUE(l.StepUntil([&] { return MineBehaviour::IsExplosionPending(); }, 5.0f));
    EXPECT_NEAR(l.RailDistance(), 85.0f - 1.2f, 0.6f);
    ASSERT_TRUE(l.StepUntil([&] { return w.HasLog("Game over: loading last checkpoint"); }, 1.0f));
    EXPECT_FALSE(body->ActiveSelf());  // the destruction played and put the body away
    EXPECT_FALSE(w.HasLog("Kill player"));
    EXPECT_FALSE(MineBehaviour::IsExplosionPending());
}

TEST(MineTest, ThePulseRunsOnGameTimeAndTheTriggerIsHidden) {
    World w;
    PickupsLevel l(w);
    ASSERT_TRUE(l.Ready());
    auto* trigger = l.Find("Mine@85/Trigger");
    EXPECT_FALSE(trigger->GetComponent<Platform::Renderer>()->Enabled());
    const float p = Platform::Math::PingPong(Platform::Time::TimeSinceStart(), 0.5f);
    EXPECT_NEAR(l.Mine()->MineObject()->GetTransform()->LocalScale().x, 1.0f + p, 0.02f);
}

// One pending explosion for the whole level: leaving in time cancels it, a second mine entered
// meanwhile schedules nothing, and a reload does not leave a dead task behind.
TEST(MineTest, OnePendingExplosionForTheLevel) {
    World w;
    PickupsLevel l(w);
    ASSERT_TRUE(l.Ready());
    auto* mine = l.Mine();
    auto* collider = l.ShipCollider();

    mine->OnTriggerEnter(collider);
    EXPECT_TRUE(MineBehaviour::IsExplosionPending());
    w.Step();
    mine->OnTriggerExit(collider);
    EXPECT_FALSE(MineBehaviour::IsExplosionPending());
    w.StepSeconds(0.3f);
    EXPECT_FALSE(w.HasLog("Game over: loading last checkpoint"));
    EXPECT_TRUE(mine->MineObject()->ActiveSelf());

    // A second mine beside the first.
    auto* second = Platform::Instantiate(Platform::Resources::Load<Platform::Template>("Pickups/Mine"),
                                         l.Find("Mine@85")->GetTransform()->Parent());
    w.Step();
    auto* secondMine = second->GetComponentInChildren<MineBehaviour>();
    ASSERT_NE(secondMine->MineObject(), nullptr);
    mine->OnTriggerEnter(collider);
    secondMine->OnTriggerEnter(collider);
    w.StepSeconds(0.3f);
    EXPECT_FALSE(mine->MineObject()->ActiveSelf());
    EXPECT_TRUE(secondMine->MineObject()->ActiveSelf());
    EXPECT_EQ(w.CountLogs("Game over: loading last checkpoint"), 1);
    ASSERT_TRUE(l.FinishReload());

    // Entering a mine and restarting before it goes off: the restart clears the scheduler, and
    // the rebuilt level's mines are live.
    l.Mine()->OnTriggerEnter(collider);
    l.c->LogicController()->ResetToStart(false);
    ASSERT_TRUE(l.StepUntil([&] { return !l.Reload().IsReloading(); }, 10.0f));
    EXPECT_FALSE(MineBehaviour::IsExplosionPending());
    w.Step();
    l.Mine()->OnTriggerEnter(collider);
    EXPECT_TRUE(MineBehaviour::IsExplosionPending());
}

TEST(MineTest, AMineWithoutADestroyableStaysInert) {
    World w;
    PickupsLevel l(w);
    ASSERT_TRUE(l.Ready());
    auto* lone = SceneObject::Create("Lone Mine");
    lone->GetTransform()->SetParent(l.Find("Mine@85")->GetTransform()->Parent(), false);
    auto* trigger = SceneObject::Create("Trigger");
    trigger->GetTransform()->SetParent(lone->GetTransform(), false);
    auto* mine = trigger->AddComponent<MineBehaviour>();
    w.Step();
    EXPECT_TRUE(w.HasLog("Destroyable mine not found in MainContainer.Dynamics.Lone Mine"))
        << ::testing::PrintToString(w.Errors());
    mine->OnTriggerEnter(l.ShipCollider());
    EXPECT_FALSE(MineBehaviour::IsExplosionPending());
}
