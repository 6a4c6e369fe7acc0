// Enemy fire in the sample scene, played through the level with the real clock steps and
// swipes: the railgun's cell rule, its offensive-zone immunity and the fail finisher that lifts
// it, and the beams' sphere cast against the ship's body.
#include <gtest/gtest.h>

#include <numbers>

#include "encounters/enemy/AntiPlayerBeamWeaponExecutor.h"
#include "encounters/enemy/AntiPlayerRailgunWeaponExecutor.h"
#include "encounters/weapons/beam/BeamWeapon.h"
#include "encounters/zones/offensive/EnemyShootsPlayerWithRailgunFailFinisher.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/testing/World.h"
#include "spline/curves/FollowerController.h"
#include "tests/support/StoryTelling.h"

using Platform::SceneObject;
using Platform::Vector3;
using Platform::Testing::World;
using Zephon::Logic::ActionZones::OffensiveAction::Finishers::EnemyShootsPlayerWithRailgunFailFinisher;
using Zephon::Logic::Behaviours::PlayerBehaviour;
using Zephon::Logic::Weapons::AntiPlayer::AntiPlayerBeamWeaponExecutor;
using Zephon::Logic::Weapons::AntiPlayer::AntiPlayerRailgunWeaponExecutor;
using Zephon::RailRuntime::MainFollower;

namespace {

constexpr float c_pi = std::numbers::pi_v<float>;

struct UnderFire {
    World w;
    std::shared_ptr<Zephon::Data::ZephonScriptContainer> container;
    PlayerBehaviour* ship = nullptr;

    UnderFire() {
        w.LoadScene("sample_enemy_fire");
        auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
        container = level ? level->ScriptContainer() : nullptr;
        // Through the warp-in, its story tapped away, to the moving rail.
        StoryTelling::PlayIntro(w);
        ship = MainFollower::Instance() ? MainFollower::Instance()->Player() : nullptr;
    }
    float RailTime() const { return container->FollowerController()->GlobalTime(); }
    void StepToRailTime(float t) {
        for (int i = 0; i < 3000 && RailTime() < t; ++i) w.Step();
    }
    template <class T> T* Find(const char* path) {
        SceneObject* o = SceneObject::Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    AntiPlayerRailgunWeaponExecutor* FirstRailgun() {
        return Find<AntiPlayerRailgunWeaponExecutor>("MainContainer/Dynamics/Railgun@3/Gunship");
    }
    AntiPlayerBeamWeaponExecutor* Sweeper() {
        return Find<AntiPlayerBeamWeaponExecutor>("MainContainer/Dynamics/Beam@9/Sweeper");
    }
    void SwipeRight() { w.Stroke({{0.3f, 0.5f}, {0.4f, 0.5f}, {0.5f, 0.5f}, {0.6f, 0.5f}, {0.7f, 0.5f}}); }
};

}  // namespace

TEST(EnemyFireTest, TheRailgunKillsAShipStayingInTheFiredCellDuringTheShotAndSparesOneThatSwipedAway) {
    for (bool swipe : {false, true}) {
        SCOPED_TRACE(swipe ? "swiped away" : "stayed");
        UnderFire f;
        ASSERT_TRUE(f.container && f.ship && f.FirstRailgun()) << ::testing::PrintToString(f.w.Errors());
        EXPECT_EQ(f.ship->GetPlayerData().TargetGridIndex(), 4);
        f.StepToRailTime(3.0f);
        f.w.Step();
        // The warning lasts 1 s at speed factor 1, then 0.5 s before the shot.
        if (swipe) {
            f.w.StepSeconds(1.2f);
            f.SwipeRight();
            EXPECT_EQ(f.ship->GetPlayerData().TargetGridIndex(), 5);
        } else {
            f.w.StepSeconds(1.4f);
            EXPECT_FALSE(f.ship->IsDestroyed()) << "killed before the shot";
        }
        f.w.StepSeconds(0.7f);
        EXPECT_EQ(f.ship->IsDestroyed(), !swipe);
        EXPECT_EQ(f.w.CountLogs("Kill player"), swipe ? 0 : 1);
        EXPECT_TRUE(f.w.Errors().empty()) << ::testing::PrintToString(f.w.Errors());
    }
}

TEST(EnemyFireTest, AShipInAnOffensiveZoneIsSparedByTheRailgunUnlessTheRailgunFailFinisherFires) {
    UnderFire f;
    ASSERT_TRUE(f.ship && f.FirstRailgun());
    auto& data = f.ship->GetPlayerData();
    data.IsOffensive = true;
    // Both scene railguns fire at the ship's cell and find it in offensive mode.
    f.StepToRailTime(6.0f);
    f.w.StepSeconds(2.2f);
    EXPECT_FALSE(f.ship->IsDestroyed());
    EXPECT_EQ(data.TargetGridIndex(), 4);

    EnemyShootsPlayerWithRailgunFailFinisher::FinishWithWeapon(f.container->TimeController(),
                                                               f.container->RailController(), f.FirstRailgun());
    EXPECT_FALSE(data.IsMovementEnabled);
    // 0.5 s and 1 s of real time (the game runs at 0.3 meanwhile), then the unannounced shot.
    f.w.StepSeconds(1.4f);
    EXPECT_FALSE(f.ship->IsDestroyed());
    EXPECT_EQ(data.CameraOffset, Vector3(2, 2, 0));
    f.w.StepSeconds(0.3f);
    EXPECT_TRUE(data.IsOffensive);
    EXPECT_TRUE(f.ship->IsDestroyed());
}

TEST(EnemyFireTest, ABeamsSphereCastKillsTheShipOnContactAndNotBesideItOrBeforeItsBeamsStarted) {
    UnderFire f;
    AntiPlayerBeamWeaponExecutor* beam = f.Sweeper();
    ASSERT_TRUE(f.ship && beam);
    Vector3 ship = f.ship->GetTransform()->Position();
    beam->ShootBeams(ship, true);
    EXPECT_FALSE(f.ship->IsDestroyed()) << "no beams live yet";
    beam->StartBeams();
    // 0.4 radius + the hull's 0.45 half-width, well clear at 1.2 units aside or 0.8 above.
    beam->ShootBeams(ship + Vector3(1.3f, 0, 0), true);
    beam->ShootBeams(ship + Vector3(0, 0.6f, 0), true);
    beam->ShootBeams(ship + Vector3(0, 0, 8.0f), true);
    EXPECT_FALSE(f.ship->IsDestroyed());
    beam->ShootBeams(ship + Vector3(0.5f, 0, 0), false);
    EXPECT_FALSE(f.ship->IsDestroyed()) << "pointed without the hit test";
    beam->ShootBeams(ship + Vector3(0.5f, 0.2f, 0.8f), true);
    EXPECT_TRUE(f.ship->IsDestroyed());
    EXPECT_EQ(f.w.CountLogs("Kill player"), 1);
    beam->StopBeams();
}

TEST(EnemyFireTest, TheSweepStartsBelowATopRowShipAndAboveABottomRowShipAndShowsItsBeamFromTheWeapon) {
    UnderFire f;
    AntiPlayerBeamWeaponExecutor* beam = f.Sweeper();
    ASSERT_TRUE(f.ship && beam);
    // Out of the railguns' way: the test is about the sweep's geometry.
    f.ship->GetPlayerData().IsOffensive = true;
    beam->BeamRotationChangeProbability = 0.0f;
    struct Case {
        Platform::Vector2 cell;
        float low, high;
    };
    for (Case c : {Case{Zephon::Logic::Grid::GridCalculator::LeftTop, 5 * c_pi / 4, 7 * c_pi / 4},
                   Case{Zephon::Logic::Grid::GridCalculator::CenterBottom, c_pi / 4, 3 * c_pi / 4}}) {
        f.ship->GetPlayerData().SetTargetGridPosition(c.cell);
        for (int i = 0; i < 8; ++i) {
            beam->ShootBeamWeapon();
            EXPECT_GE(beam->CurrentAngle(), c.low);
            EXPECT_LE(beam->CurrentAngle(), c.high);
            beam->StopBeams();
        }
    }
    f.ship->GetPlayerData().SetTargetGridPosition(Zephon::Logic::Grid::GridCalculator::CenterBottom);
    // The ship's body out of the casts; only the drawing is looked at here.
    f.ship->GetSceneObject()->GetComponent<Platform::Collider>()->SetEnabled(false);
    beam->ShootBeamWeapon();
    f.w.StepSeconds(1.0f);
    auto* weapon = beam->_beamWeapons.front().Get();
    SceneObject* drawn = nullptr;
    for (auto* b : Platform::FindAllOfType<Zephon::Logic::Weapons::BeamWeaponBehaviour>(false)) drawn = b->GetSceneObject();
    ASSERT_NE(drawn, nullptr);
    Platform::Transform* t = drawn->GetTransform();
    EXPECT_LT(Platform::Magnitude(t->Position() - weapon->Position()), 1e-3f);
    Vector3 aim = beam->CurrentTargetPosition();
    EXPECT_GT(Platform::Dot(t->Forward(), Platform::Normalized(aim - weapon->Position())), 0.99f);
    // 10 units per z scale, one frame behind a moving aim.
    EXPECT_NEAR(t->LocalScale().z * 10.0f, Platform::Magnitude(aim - weapon->Position()), 1.0f);

    // Stopped, it slides home and goes out within 2 units of its weapon.
    beam->StopBeamWeapon();
    EXPECT_TRUE(beam->IsStopping());
    f.w.StepSeconds(3.0f);
    EXPECT_FALSE(beam->IsStopping());
    EXPECT_FALSE(beam->BeamsLive());
}

// A sweeper with a script override turns its model towards the aim, seen 10 units out from the
// rail, while it shoots, and hands the model back to its animator once the beam is home.
TEST(EnemyFireTest, TheSweepersModelFollowsTheAimWhileItShootsAndIsHandedBackWhenTheBeamIsHome) {
    UnderFire f;
    AntiPlayerBeamWeaponExecutor* beam = f.Sweeper();
    ASSERT_TRUE(f.ship && beam);
    f.ship->GetSceneObject()->GetComponent<Platform::Collider>()->SetEnabled(false);
    SceneObject* hull = SceneObject::Find("MainContainer/Dynamics/Beam@9/Sweeper/Hull");
    ASSERT_TRUE(hull);
    auto* model = hull->AddComponent<Zephon::Graphics::Behaviours::AnimatorScriptOverride>();
    beam->_animatorScriptOverride = model;
    beam->ShootBeamWeapon();
    EXPECT_TRUE(model->IsOverriding());
    f.w.StepSeconds(1.0f);
    Platform::Transform* rail = MainFollower::Instance()->FollowerTransform();
    const Vector3 aim = rail->Position() + Platform::Normalized(beam->CurrentTargetPosition() - rail->Position()) * 10.0f;
    const Vector3 wanted = Platform::Normalized(aim - hull->GetTransform()->Position());
    // The aim moved on by one frame since the rotation was set.
    EXPECT_GT(Platform::Dot(model->TargetRotation() * Platform::Vec::Forward, wanted), 0.999f);
    beam->StopBeamWeapon();
    EXPECT_TRUE(model->IsOverriding());
    f.w.StepSeconds(3.0f);
    EXPECT_FALSE(beam->BeamsLive());
    EXPECT_FALSE(model->IsOverriding());
}
