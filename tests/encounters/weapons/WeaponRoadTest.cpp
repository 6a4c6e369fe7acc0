// The ship's own fire from the trigger to the last pooled part going home: a shape shot's rocket
// and a tap's 0.2-second burst of the automatic gun, both placed from the weapon templates.
#include <gtest/gtest.h>

#include "encounters/weapons/BulletWeapon.h"
#include "encounters/weapons/executors/AutomaticContiniousExecutor.h"
#include "encounters/weapons/executors/SingleShotExecutor.h"
#include "encounters/weapons/projectiles/Projectiles.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "platform/runtime/Time.h"
#include "tests/encounters/weapons/WeaponRig.h"

using namespace WeaponTests;
using Zephon::Logic::Weapons::Executors::AutomaticContiniousExecutor;
using Zephon::Logic::Weapons::Executors::IContiniousWeaponExecutor;
using Zephon::Logic::Weapons::Executors::ISingleShotExecutor;
using Zephon::Logic::Weapons::Executors::SingleShotExecutor;
using Zephon::Logic::Weapons::Projectiles::MultiBullet;

namespace {

// Reserved instances still parked under their pool's container: out of the pool and shown
// (impacts; bullets once their flight placed them).
int Shown(const ObjectPool* pool, const std::string& templateName) {
    Platform::Transform* pools = pool->GetTransform();
    for (int i = 0; i < pools->ChildCount(); ++i) {
        Platform::Transform* container = pools->GetChild(i);
        if (container->GetSceneObject()->Name() != "Pool_" + templateName) continue;
        int n = 0;
        for (int j = 0; j < container->ChildCount(); ++j) n += container->GetChild(j)->GetSceneObject()->ActiveSelf();
        return n;
    }
    return -1;
}

}  // namespace

TEST(WeaponRoadTest, AShapeShotFliesItsRocketBurstsAtTheTargetAndGivesEveryPartBack) {
    WeaponRig rig;
    SceneObject* ship = SceneObject::Create("Ship", rig.root->GetTransform());
    SceneObject* launcher = rig.Place("Weapons/PlayerRocketLauncher", Vector3(0, 0, 0), ship->GetTransform());
    SceneObject* target = rig.Target(Vector3(0, 4, 20));
    rig.Prepare();
    rig.world.Step();
    ISingleShotExecutor* shooter = launcher->GetComponent<SingleShotExecutor>();
    ASSERT_NE(shooter, nullptr);

    const float expected = Platform::Magnitude(Vector3(0, 4, 20)) / 40.0f;
    EXPECT_NEAR(shooter->GetDurationOfShotTo(target->GetTransform()->Position()), expected, 1e-5f);
    shooter->FireSingleShot(target->GetTransform());
    const float launched = Platform::Time::TimeSinceStart();
    auto* executor = launcher->GetComponent<SingleShotExecutor>();
    ASSERT_EQ(executor->TrajectoryHandler()->Trajectories().size(), 1u);
    auto record = std::dynamic_pointer_cast<MultiBullet>(executor->TrajectoryHandler()->Trajectories()[0].Projectile());
    ASSERT_TRUE(record && record->BulletInfos.size() == 1);
    Platform::Transform* rocket = record->BulletInfos[0].Bullet->Instance()->GetTransform();
    EXPECT_EQ(Shown(rig.pool, "Weapons/PlayerRocket"), 1);
    EXPECT_EQ(rig.pool->IsEmpty("Sounds/RocketLaunch"), false);

    // Half-way it is between launcher and target, nose forward, and has climbed less than the
    // straight line would (it swings onto the flight's direction as it goes).
    rig.world.StepSeconds(expected / 2);
    Vector3 mid = rocket->Position();
    EXPECT_GT(mid.z, 5.0f);
    EXPECT_LT(mid.z, 15.0f);
    EXPECT_GT(Platform::Dot(rocket->Forward(), Platform::Vec::Forward), 0.9f);

    // On arrival: the rocket goes home, the explosion shows at the target.
    while (Platform::Time::TimeSinceStart() - launched < expected) rig.world.Step();
    rig.world.Step();
    EXPECT_TRUE(executor->TrajectoryHandler()->Trajectories().empty());
    EXPECT_TRUE(record->BulletInfos.empty());
    EXPECT_EQ(Shown(rig.pool, "Weapons/PlayerRocket"), 0);
    EXPECT_EQ(Shown(rig.pool, "Weapons/PlayerRocketImpact"), 1);

    // After the explosion's particle duration (0.8 s) and the launch sound, nothing is out.
    rig.world.StepSeconds(1.0f);
    EXPECT_TRUE(rig.AllReleased({"Weapons/PlayerRocket", "Weapons/PlayerRocketImpact", "Sounds/RocketLaunch"}));
    EXPECT_TRUE(rig.world.Errors().empty()) << ::testing::PrintToString(rig.world.Errors());
}

TEST(WeaponRoadTest, ATapsBurstFiresVolleysForItsSlotThatFlyOnAfterTheStopAndAllComeHome) {
    WeaponRig rig;
    SceneObject* ship = SceneObject::Create("Ship", rig.root->GetTransform());
    SceneObject* gun = rig.Place("Weapons/PlayerGun", Vector3(0, -0.5f, 0), ship->GetTransform());
    SceneObject* target = rig.Target(Vector3(1, 0, 30));
    rig.Prepare();
    rig.world.Step();
    auto* executor = gun->GetComponent<AutomaticContiniousExecutor>();
    IContiniousWeaponExecutor* weapon = executor;
    ASSERT_NE(executor, nullptr);

    // The slot as the shooting component runs it: start now, stop 0.2 s of game time later.
    weapon->StartFiring(target->GetTransform());
    Platform::Ref<AutomaticContiniousExecutor> held = executor;
    Thornquill::StageCore::Timers::Scheduler::Instance().StartAfter(
        0.2f,
        [held] {
            if (held && held->IsFiring()) held->StopFiring();
        },
        true);
    EXPECT_TRUE(weapon->IsFiring());
    EXPECT_EQ(executor->TrajectoryHandler()->Trajectories().size(), 1u);  // the first volley at once
    EXPECT_EQ(Shown(rig.pool, "Weapons/PlayerBullet"), 0);  // hidden until the first placement

    rig.world.StepSeconds(0.1f);
    // Bullets of the first volley are out and under way towards the target.
    auto first = std::dynamic_pointer_cast<MultiBullet>(executor->TrajectoryHandler()->Trajectories()[0].Projectile());
    ASSERT_TRUE(first);
    for (const auto& info : first->BulletInfos) {
        Platform::SceneObject* bullet = info.Bullet->Instance();
        EXPECT_TRUE(bullet->ActiveSelf());
        EXPECT_GT(bullet->GetTransform()->Position().z, 2.0f);
        EXPECT_LT(bullet->GetTransform()->Position().z, 20.0f);
    }

    rig.world.StepSeconds(0.15f);
    EXPECT_FALSE(weapon->IsFiring());
    EXPECT_FALSE(executor->HasRepeatingTask());
    size_t volleys = executor->TrajectoryHandler()->Trajectories().size();
    EXPECT_TRUE(volleys == 2 || volleys == 3) << volleys;  // at 0 and 0.1, and 0.2 when it falls before the stop
    EXPECT_EQ(Shown(rig.pool, "Weapons/PlayerBullet"), int(3 * volleys));

    // 30 units at 60 per second: the last volley lands about 0.7 s after the start.
    rig.world.StepSeconds(0.5f);
    EXPECT_TRUE(executor->TrajectoryHandler()->Trajectories().empty());
    EXPECT_EQ(Shown(rig.pool, "Weapons/PlayerBullet"), 0);
    EXPECT_GT(Shown(rig.pool, "Weapons/PlayerBulletImpact"), 0);
    rig.world.StepSeconds(0.5f);
    EXPECT_TRUE(rig.AllReleased({"Weapons/PlayerBullet", "Weapons/PlayerBulletImpact", "Sounds/BulletShot"}));
    EXPECT_TRUE(rig.world.Errors().empty()) << ::testing::PrintToString(rig.world.Errors());
}
