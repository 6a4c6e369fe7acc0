/*
 * Checks what a level keeps when it is rebuilt in place: the object tree under its root, and the
 * shard count and score held in snapshots. The tree tests hand a small root to a shared level
 * object and run its reload as a routine, stepping the world before they judge the result. The
 * snapshot test calls its controller directly, without stepping, and depends on the order of the
 * store and reset calls.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/stagecore/timers/StaticRoutine.h"
#include "level/controllers/CollectibleController.h"
#include "level/controllers/ReloadController.h"
#include "level/rail/RailMarkers.h"
#include "platform/core/SceneObject.h"
#include "platform/testing/World.h"

using Platform::SceneObject;
using Platform::Testing::World;
using Thornquill::StageCore::Timers::StaticRoutine;
using Zephon::Logic::Controllers::ReloadableLevel;

namespace {

// A level root with its dynamic part holding one object.
SceneObject* MakeLevelRoot(bool withDynamics) {
    auto* root = SceneObject::Create("Level");
    auto* dynamics = SceneObject::Create("Dynamics", root->GetTransform());
    // This component marks the dynamic part for the level. Without it the constructor logs that
    // reloading is disabled and keeps no copy, even though the object is still named Dynamics.
    if (withDynamics) dynamics->AddComponent<Zephon::RailRuntime::DynamicObjectsContainer>();
    SceneObject::Create("Enemy", dynamics->GetTransform());
    return root;
}

}  // namespace

TEST(ReloadableLevelTest, KeepsAnInactiveCopyAndSwapsAFreshInstanceInForTheDynamicPart) {
    World w;
    auto* root = MakeLevelRoot(true);
    auto level = std::make_shared<ReloadableLevel>(root);
    SceneObject* copy = level->KeptCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), ReloadableLevel::c_copyName);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->GetTransform()->Parent(), root->GetTransform());
    SceneObject* before = level->Current();

    bool injectedWhileInactive = false;
    // The callback runs between the swap and the activation: Current() already gives the new
    // instance, but that instance is still inactive.
    StaticRoutine::Instance()->StartRoutine(ReloadableLevel::Reload(level, [&] {
        injectedWhileInactive = level->Current() != before && !level->Current()->ActiveSelf();
    }));
    w.Step(2);
    EXPECT_TRUE(injectedWhileInactive);
    SceneObject* reloaded = level->Current();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->Name(), ReloadableLevel::c_reloadedName);
    EXPECT_TRUE(reloaded->ActiveSelf());
    EXPECT_NE(reloaded->GetTransform()->Find("Enemy"), nullptr);
    // The new instance carries another name, so finding nothing here shows that the original part
    // has left the root.
    EXPECT_EQ(root->GetTransform()->Find("Dynamics"), nullptr);
    // The kept copy stays as it was, ready for the next reload.
    EXPECT_EQ(level->KeptCopy(), copy);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(w.HasLog("Destroying current level..."));
    EXPECT_TRUE(w.HasLog("Reloading level..."));
    EXPECT_TRUE(w.HasLog("finished reloading level..."));
}

TEST(ReloadableLevelTest, WithoutADynamicPartOrALevelRootNothingIsRebuilt) {
    World w;
    auto level = std::make_shared<ReloadableLevel>(MakeLevelRoot(false));
    EXPECT_TRUE(w.HasLog("Rail not build - Reloading disabled"));
    EXPECT_EQ(level->KeptCopy(), nullptr);

    auto* root = MakeLevelRoot(true);
    auto gone = std::make_shared<ReloadableLevel>(root);
    // The root goes while the shared level object lives on, so the reload has to notice the loss
    // itself and end before the destroy step and the callback.
    Platform::Object::DestroyImmediate(root);
    bool injected = false;
    StaticRoutine::Instance()->StartRoutine(ReloadableLevel::Reload(gone, [&] { injected = true; }));
    w.Step(2);
    EXPECT_EQ(w.CountLogs("Reload impossible! No level was loaded"), 1);
    EXPECT_FALSE(injected);
    EXPECT_FALSE(w.HasLog("Destroying current level..."));
}

// The snapshots in the order a reload takes them: the revive snapshot at the decision, the
// checkpoint's at the decision and again at the rebuild's reset, the revive's at the end.
TEST(CollectibleControllerTest, ARevivalAfterSpawnedShardsKeepsTheScoreAboveTheCheckpointsCount) {
    World w;
    auto* c = SceneObject::Create("Collectibles")->AddComponent<Zephon::Logic::Controllers::CollectibleController>();
    c->Load(nullptr, nullptr, nullptr);
    c->SetShardletCount(5);
    c->SetCurrentScore(2);
    c->StoreCheckpoint();
    for (int i = 0; i < 3; ++i) c->AddCollectible();  // a destroyed crate's shards
    c->SetCurrentScore(7);

    // Has to come before the resets: it captures 8 shards (5 + 3) and score 7, which
    // ResetToCheckpoint then replaces with the checkpoint's 5 and 2.
    c->StoreForRevive();
    c->ResetToCheckpoint();
    c->OnReset();
    EXPECT_EQ(c->CurrentScore(), 2);
    EXPECT_EQ(c->ShardletCount(), 5);
    c->ResetForRevive();
    EXPECT_EQ(c->ShardletCount(), 8);
    EXPECT_EQ(c->CurrentScore(), 7);
}
