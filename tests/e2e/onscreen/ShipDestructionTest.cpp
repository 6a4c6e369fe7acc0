#include <gtest/gtest.h>

#include "level/controllers/ZephonLevel.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/testing/World.h"

using Platform::Testing::World;
using Zephon::RailRuntime::MainFollower;

TEST(ShipDestructionTest, TheShipBlowsUpThenReportsItsEnd) {
    World w;
    w.LoadScene("TestLevel");
    w.StepSeconds(5.0f);  // loaded, intro over
    auto* ship = MainFollower::Instance()->Player();
    ASSERT_NE(ship, nullptr);
    ship->Kill();
    EXPECT_TRUE(ship->GetSceneObject()->ActiveSelf());
    // The game runs at a tenth of its speed: the destruction time of 0.1 s takes a second.
    w.StepSeconds(0.5f);
    EXPECT_FALSE(w.HasLog("player destroyed"));
    int explosions = 0;
    for (auto* t : Platform::FindAllOfType<Platform::Transform>(false))
        if (t->GetSceneObject()->Name().rfind("Destruction/ShipExplosion", 0) == 0) ++explosions;
    EXPECT_GE(explosions, 1);
    w.StepSeconds(0.6f);
    EXPECT_TRUE(w.HasLog("player destroyed"));
    EXPECT_FALSE(ship->GetSceneObject()->ActiveSelf());
}
