// The four update scripts of the custom followers: the pose as a function of the local time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "level/behaviours/CustomFollowers.h"
#include "platform/core/SceneObject.h"
#include "platform/testing/World.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"

using namespace Zephon::Logic::Behaviours::CustomFollowers;
using Platform::Quaternion;
using Platform::Vector3;
using Zephon::Logic::Behaviours::QuaternionHolder;
using Zephon::Logic::Behaviours::VectorHolder;

namespace {

// A follower over [0, duration] with one script beside it.
template <class Script> Script* Make(float duration) {
    auto* o = Platform::SceneObject::Create("Prop");
    auto* follower = o->AddComponent<Thornquill::CurveRuntime::CustomFollower>();
    follower->SetCycleMode(Thornquill::CurveRuntime::CycleMode::Custom);
    follower->SetStartTime(0.0f);
    follower->SetEndTime(duration);
    // Added last, so the follower beside the script already has its cycle mode and its range.
    return o->AddComponent<Script>();
}

// t is a share of the duration, not seconds: with a duration of 10, a t of 0.2 stands for 2 s.
struct MovementCase {
    float speed, overshoot, duration, t, expected;  // expected: 0 start .. 1 final
};

// Speed counts the one-way trips within the duration: at speed 2 the object is at its final
// position at t 0.5 and back at the start at t 1. Overshoot is in seconds, so 2 of 10 s delay the
// swing by 0.2 in t.
TEST(CustomFollowersTest, TheContinuousMovementSwingsSmoothlyBetweenItsPositions) {
    const MovementCase cases[] = {
        {1, 0, 10, 0.0f, 0.0f}, {1, 0, 10, 0.5f, 0.5f}, {1, 0, 10, 1.0f, 1.0f},
        {2, 0, 10, 0.5f, 1.0f}, {2, 0, 10, 1.0f, 0.0f},
        {1, 2, 10, 0.2f, 0.0f},  // two seconds late
        {1, 0, 10, 0.25f, 0.15625f},  // 3q^2 - 2q^3 at a quarter
    };
    for (const auto& c : cases) {
        Platform::Testing::World w;
        auto* s = Make<ContiniousMovementFollower>(c.duration);
        s->StartPosition = VectorHolder(Vector3(0, 0, 0));
        s->FinalPosition = VectorHolder(Vector3(10, 0, 0));
        s->Speed = c.speed;
        s->Overshoot = c.overshoot;
        s->OnInit();
        s->OnUpdate(c.t);
        EXPECT_NEAR(s->Target()->LocalPosition().x, 10.0f * c.expected, 1e-4f)
            << "speed " << c.speed << " overshoot " << c.overshoot << " t " << c.t;
    }
}

TEST(CustomFollowersTest, TheContinuousRotationPassesItsFinalRotationOvershootSecondsBeforeTheEnd) {
    struct Case {
        float overshoot, t, expectedYaw;
    };
    // 90 degrees a second over 4 seconds.
    const Case cases[] = {{0, 0.0f, 0.0f}, {0, 0.5f, 180.0f}, {0, 1.0f, 0.0f}, {0, 0.75f, 90.0f}, {1, 0.75f, 0.0f}};
    for (const auto& c : cases) {
        Platform::Testing::World w;
        auto* s = Make<ContiniousRotationFollower>(4.0f);
        s->RotationSpeed = Vector3(0, 90, 0);
        s->Overshoot = c.overshoot;
        s->FinalRotation = QuaternionHolder(Platform::QuatIdentity());
        s->OnInit();
        s->OnUpdate(c.t);
        // Comparing the angle between two rotations, not their yaw numbers, lets the full turn at
        // t 0, 4 s at 90 degrees, count as 0.
        const float angle = Platform::Angle(s->Target()->LocalRotation(), Platform::Euler(0, c.expectedYaw, 0));
        EXPECT_NEAR(angle, 0.0f, 0.05f) << "overshoot " << c.overshoot << " t " << c.t;
    }
}

TEST(CustomFollowersTest, TheBlendingScriptsMoveAndTurnAndLeaveTheTargetAloneWithoutTheirValues) {
    Platform::Testing::World w;
    auto* mover = Make<ObjectMovementFollower>(1.0f);
    auto* other = Platform::SceneObject::Create("Other");
    mover->SetTarget(other->GetTransform());
    mover->StartPosition = VectorHolder(Vector3(0, 0, 0));
    mover->FinalPosition = VectorHolder(Vector3(0, 4, 0));
    // This blend is linear: a quarter of 4 is 1, where the smooth curve of the continuous movement
    // would give 0.625.
    mover->OnUpdate(0.25f);
    EXPECT_EQ(other->GetTransform()->LocalPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(mover->GetTransform()->LocalPosition(), Vector3(0, 0, 0)) << "the set target moves, not the own object";

    auto* turner = Make<ObjectRotationFollower>(1.0f);
    turner->StartRotation = QuaternionHolder(Platform::QuatIdentity());
    turner->FinalRotation = QuaternionHolder(Platform::Euler(0, 90, 0));
    turner->OnUpdate(0.5f);
    EXPECT_NEAR(Platform::Angle(turner->Target()->LocalRotation(), Platform::Euler(0, 45, 0)), 0.0f, 0.05f);

    auto* unset = Make<ObjectMovementFollower>(1.0f);
    // A position the blend could not produce: starting from zero, the update below would write (0,
    // 2, 0), so an unchanged (3, 3, 3) proves that nothing was written.
    unset->Target()->SetLocalPosition(Vector3(3, 3, 3));
    // Only the final position is filled in; one missing end is enough for the update to leave the
    // target alone.
    unset->FinalPosition = VectorHolder(Vector3(0, 4, 0));
    unset->OnUpdate(0.5f);
    EXPECT_EQ(unset->Target()->LocalPosition(), Vector3(3, 3, 3));
}

}  // namespace
