#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/stagecore/pooling/ObjectPool.h"
#include "level/collectibles/MandatoryCollectible.h"
#include "level/collectibles/Shardlets.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Time.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Graphic.h"
#include "presentation/controllers/DifficultyController.h"
#include "tests/e2e/pickups/PickupsLevel.h"

using namespace Zephon::Logic::Behaviours;
using Platform::SceneObject;
using Platform::Testing::World;
using PickupsTesting::PickupsLevel;
using Zephon::Logic::Controllers::DifficultyController;

// The level holds a placed shard at 20 (beside the ship's cell), a crate at 45 that releases
// five shards, and a weapon part at 110 in the bottom centre cell.
TEST(CollectiblesTest, APlacedShardFliesToTheShipAndIsCountedAgainAfterAReload) {
    World w;
    PickupsLevel l(w);
    ASSERT_TRUE(l.Ready()) << ::testing::PrintToString(w.Errors());
    EXPECT_EQ(l.Collectibles().ShardletCount(), 2);
    EXPECT_EQ(l.Collectibles().CurrentScore(), 0);
    auto* shard = l.Find("Shard@20")->GetComponent<CollectibleToPlayer>();
    ASSERT_NE(shard, nullptr);
    EXPECT_EQ(shard->Shard()->GetSceneObject()->Name(), "Shard");

    // Touched from the next cell, it flies (1.3 units: a few frames) and is counted once.
    ASSERT_TRUE(l.StepUntil([&] { return shard->IsFlying(); }, 5.0f));
    EXPECT_FALSE(shard->IsCollected());
    ASSERT_TRUE(l.StepUntil([&] { return shard->IsCollected(); }, 0.2f));
    EXPECT_EQ(l.Collectibles().CurrentScore(), 1);
    EXPECT_FALSE(shard->GetSceneObject()->GetComponent<Platform::Collider>()->Enabled());
    shard->OnTriggerEnter(l.ShipCollider());  // touching it again does nothing
    w.StepSeconds(0.2f);
    EXPECT_EQ(l.Collectibles().CurrentScore(), 1);

    // The block at 60 ends the attempt; the rebuilt level's shard is driven and counted again.
    ASSERT_TRUE(l.StepUntil([&] { return l.Reload().IsReloading(); }, 10.0f));
    ASSERT_TRUE(l.FinishReload());
    EXPECT_EQ(l.Collectibles().CurrentScore(), 0);
    auto* rebuilt = l.Find("Shard@20")->GetComponent<CollectibleToPlayer>();
    ASSERT_NE(rebuilt, shard);
    ASSERT_TRUE(l.StepUntil([&] { return rebuilt->IsCollected(); }, 5.0f));
    EXPECT_EQ(l.Collectibles().CurrentScore(), 1);
    EXPECT_EQ(l.Collectibles().ShardletCount(), 2);
}

// The part that spins and flies is reset to unit scale when a collectible wakes, so each template
// sizes its visible crystal below that part: the drawn shard stays small instead of a unit cube.
TEST(CollectiblesTest, EveryCollectibleTemplateDrawsASmallShardAfterItsFlyingPartIsReset) {
    World w;
    for (const char* name : {"Pickups/Shard", "Collectable", "Pickups/MandatoryShard"}) {
        SCOPED_TRACE(name);
        auto* o = Platform::Instantiate(Platform::Resources::Load<Platform::Template>(name));
        ASSERT_NE(o, nullptr);
        auto* shard = o->GetComponent<CollectibleToPlayer>();
        ASSERT_NE(shard, nullptr);
        ASSERT_NE(shard->Shard(), nullptr);
        EXPECT_EQ(shard->Shard()->LocalScale(), Platform::Vector3(1.0f));
        auto* drawn = shard->Shard()->GetSceneObject()->GetComponentInChildren<Platform::Renderer>();
        ASSERT_NE(drawn, nullptr);
        const Platform::Vector3 size = drawn->GetBounds().Size();
        EXPECT_LT(std::max({size.x, size.y, size.z}), 0.8f);
    }
}

TEST(CollectiblesTest, ADestroyedCrateReleasesShardsThatFlyToTheShipAndAreCounted) {
    World w;
    PickupsLevel l(w);
    ASSERT_TRUE(l.Ready());
    ASSERT_TRUE(l.StepUntilDistance(30.0f));
    const int before = l.Collectibles().CurrentScore();
    auto* crate = l.Find("Crate@45");
    ASSERT_NE(crate, nullptr);
    // What the ship's weapons do to an enemy they destroyed.
    l.c->GraphicsController()->HandleDestruction(crate);
    // Five shards, a tenth of a second apart, each flying its distance at 40 units a second.
    ASSERT_TRUE(l.StepUntil([&] { return l.Collectibles().CurrentScore() == before + 5; }, 2.0f))
        << l.Collectibles().CurrentScore() << ::testing::PrintToString(w.Errors());
    EXPECT_FALSE(crate->ActiveSelf());
    EXPECT_EQ(l.Collectibles().ShardletCount(), 2 + 5);
    // The released shards went back to the pool; their effects play out and return as well.
    w.StepSeconds(1.1f);
    EXPECT_TRUE(l.c->ObjectPool()->IsEmpty("Collectable"));
    EXPECT_TRUE(l.c->ObjectPool()->IsEmpty("CollectedEffect"));
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

// With the rail stopped, a released shard flies its distance at 40 units a second; one released
// within a unit of the ship is taken at once.
TEST(CollectiblesTest, AReleasedShardFliesItsDistanceAtFortyUnitsASecond) {
    World w;
    PickupsLevel l(w);
    ASSERT_TRUE(l.Ready());
    l.c->RailController()->SetRailTimeScale(0.0f);
    w.Step(2);
    auto* pool = l.c->ObjectPool();
    const std::pair<float, float> cases[] = {{20.0f, 0.5f}, {0.8f, 0.0f}};
    for (auto [distance, seconds] : cases) {
        auto reserved = pool->Get("Collectable");
        auto* shard = reserved->Instance()->GetComponent<CollectibleToPlayer>();
        reserved->Instance()->GetTransform()->SetPosition(l.ship->GetSceneObject()->GetTransform()->Position() +
                                                          Platform::Vector3(0.0f, 0.0f, distance));
        shard->SetPooledObject(reserved);
        const int score = l.Collectibles().CurrentScore();
        l.Collectibles().Add(shard);
        shard->MoveToPlayer();
        const float start = Platform::Time::TimeSinceStart();
        ASSERT_TRUE(l.StepUntil([&] { return l.Collectibles().CurrentScore() == score + 1; }, 1.0f)) << distance;
        EXPECT_NEAR(Platform::Time::TimeSinceStart() - start, seconds, 1.5f / 60.0f) << distance;
        EXPECT_TRUE(reserved->IsReleased()) << distance;  // back in the pool
    }
}

TEST(CollectiblesTest, AShardCollectedWithoutAFreeEffectIsStillCounted) {
    World w;
    PickupsLevel l(w);
    ASSERT_TRUE(l.Ready());
    auto* pool = l.c->ObjectPool();
    std::vector<Thornquill::StageCore::ObjectPooling::ReservedObjectPtr> held;
    while (pool->HasFree("CollectedEffect")) held.push_back(pool->Get("CollectedEffect"));
    auto* shard = l.Find("Shard@20")->GetComponent<CollectibleToPlayer>();
    ASSERT_TRUE(l.StepUntil([&] { return shard->IsCollected(); }, 5.0f));
    EXPECT_TRUE(w.HasLog("Did not find enough collected particle effects"));
    EXPECT_EQ(l.Collectibles().CurrentScore(), 1);
}

TEST(MandatoryCollectibleTest, PassingTheWeaponPartUntakenStopsTheRailAndEndsTheAttemptThreeSecondsLater) {
    World w;
    PickupsLevel l(w);
    ASSERT_TRUE(l.Ready());
    l.SwipeRight();  // cell 5: beside the row at 60 and the mine, but past the part
    ASSERT_EQ(l.Cell(), 5);
    auto* part = l.Find("WeaponPart@110");
    auto* mandatory = part->GetComponentInChildren<MandatoryCollectible>();
    ASSERT_NE(mandatory, nullptr);
    ASSERT_TRUE(l.StepUntil([&] { return mandatory->IsEndingAttempt(); }, 10.0f));
    const float passed = Platform::Time::TimeSinceStart();
    EXPECT_GT(l.RailDistance(), 110.0f);
    EXPECT_EQ(l.c->RailController()->RailTimeScale(), 0.0f);
    auto& data = l.ship->GetPlayerData();
    EXPECT_EQ(data.CameraTarget.Get(), part->GetTransform());
    EXPECT_NEAR(data.CameraOffset.z, -5.0f, 0.01f);

    ASSERT_TRUE(l.StepUntil([&] { return w.HasLog("Game over: loading last checkpoint"); }, 4.0f));
    EXPECT_NEAR(Platform::Time::TimeSinceStart() - passed, 3.0f, 0.05f);
    EXPECT_EQ(data.CameraTarget.Get(), nullptr);
    EXPECT_EQ(data.CameraOffset, Platform::Vector3(0.0f));
    EXPECT_FALSE(w.HasLog("Kill player"));
    EXPECT_TRUE(l.FinishReload());
}

TEST(MandatoryCollectibleTest, ATakenPartLetsTheShipThroughToTheEnd) {
    World w;
    PickupsLevel l(w);
    ASSERT_TRUE(l.Ready());
    l.SwipeRight();
    ASSERT_TRUE(l.StepUntilDistance(95.0f));
    l.SwipeLeft();  // back into the part's cell after the mine
    auto* part = l.Find("WeaponPart@110")->GetComponent<CollectibleToPlayer>();
    ASSERT_TRUE(l.StepUntil([&] { return part->IsCollected(); }, 3.0f));
    ASSERT_TRUE(l.StepUntil([&] { return w.HasLog("Transition to next level"); }, 5.0f));
    EXPECT_FALSE(w.HasLog("Game over: loading last checkpoint"));
    EXPECT_EQ(l.Collectibles().CurrentScore(), 1);  // the shard at 20 lay beyond reach
}

TEST(MandatoryCollectibleTest, ARestartDuringTheWaitGivesTheCameraBack) {
    World w;
    PickupsLevel l(w);
    ASSERT_TRUE(l.Ready());
    l.SwipeRight();
    auto* mandatory = l.Find("WeaponPart@110")->GetComponentInChildren<MandatoryCollectible>();
    ASSERT_TRUE(l.StepUntil([&] { return mandatory->IsEndingAttempt(); }, 10.0f));
    l.c->LogicController()->ResetToStart(false);
    ASSERT_TRUE(l.StepUntil([&] { return !l.Reload().IsReloading(); }, 10.0f));
    EXPECT_EQ(l.ship->GetPlayerData().CameraTarget.Get(), nullptr);
    EXPECT_EQ(l.ship->GetPlayerData().CameraOffset, Platform::Vector3(0.0f));
    w.StepSeconds(3.5f);
    EXPECT_FALSE(w.HasLog("Game over: loading last checkpoint"));
}

TEST(MandatoryCollectibleTest, WithoutACollectibleAboveItReportsAndNeverEndsTheAttempt) {
    World w;
    auto* o = SceneObject::Create("Stray");
    auto* mandatory = o->AddComponent<MandatoryCollectible>();
    EXPECT_TRUE(w.HasLog("Mandatory collectible did not find collectible parent. Stray"));
    EXPECT_EQ(mandatory->Collectible(), nullptr);
}

TEST(ShardletDisplayTest, TheCountNamesTheCollectiblesOfTheRun) {
    World w;
    struct Case {
        int count;
        bool galaxyCenter, ultraHard;
        const char* text;
    };
    const Case cases[] = {{0, false, false, ""},      {1, false, false, "1 Shards"}, {12, false, true, "12 Novas"},
                          {3, true, false, "3 Parts"}, {3, true, true, "3 Parts"},   {-1, false, false, ""}};
    auto* o = SceneObject::Create("Counter");
    auto* label = o->AddComponent<Platform::UI::Text>();
    auto* display = o->AddComponent<ShardletDisplay>();
    EXPECT_EQ(label->GetText(), "");
    for (const auto& c : cases) {
        display->Load(c.ultraHard ? DifficultyController::CreateForUltraHardDifficulty()
                                  : DifficultyController::CreateForNormalDifficulty(),
                      c.galaxyCenter);
        display->UpdateShardletCount(c.count);
        EXPECT_EQ(label->GetText(), c.text) << c.count;
    }
}
