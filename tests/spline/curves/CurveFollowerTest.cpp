/*
 * Drives followers along straight rails by setting a global time, stepping the world and comparing
 * the resulting placement with the rail's own evaluation. Rig holds the world, one rail of 100
 * units and the controller; a test adds followers, lets the controller collect them with Load and
 * then moves through time with At. At the initial speed of 20 a pass over that rail takes 5
 * seconds, from which the expected end times and offsets follow. The other tests cover end times
 * after edits and recompiles, refused speeds, missing or empty splines, and hiding.
 */
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/testing/World.h"
#include "spline/curves/CurveFollower.h"
#include "spline/curves/FollowerController.h"

using namespace Thornquill::CurveRuntime;
using Orvane::Core::Algorithm::Data::SplineAlgorithmType;
using Orvane::Core::Data::Node::Node;
using Orvane::Core::Spline::SplineBehaviour;
using Platform::SceneObject;
using Platform::Vector3;
using Platform::Testing::World;

namespace {

// A straight rail of the given length from (0,0,0) along z, turned a quarter about y by its
// object, so that world positions differ from local ones.
SplineBehaviour* AddRail(Platform::Transform* parent, float length) {
    auto* o = SceneObject::Create("Rail", parent);
    o->GetTransform()->SetLocalPosition(Vector3(3, 1, 0));
    o->GetTransform()->SetLocalRotation(Platform::Euler(0, 90, 0));
    auto* rail = o->AddComponent<SplineBehaviour>();
    auto& spline = *rail->Spline();
    spline.SetAlgorithmType(SplineAlgorithmType::Hermite);
    spline.SetMappingStep(1.0f);
    spline.Nodes().Add(std::make_shared<Node>(Vector3(0, 0, 0), Platform::QuatIdentity()));
    spline.Nodes().Add(std::make_shared<Node>(Vector3(0, 0, length), Platform::QuatIdentity()));
    // Followers derive their end time from the compiled length, so the rail is compiled before it
    // is handed out.
    spline.Compile();
    return rail;
}

// Members are initialised in the order of their declaration: the world has to exist before objects
// are created in it, and the rail and the controller need the level. Destruction runs the other
// way, so the world goes last.
struct Rig {
    World w;
    SceneObject* level = SceneObject::Create("Level");
    SplineBehaviour* rail = AddRail(level->GetTransform(), 100.0f);
    FollowerController* controller = level->AddComponent<FollowerController>();

    CurveFollower* Add(float start, CycleMode cycle, FollowMode mode, float startOffset = 0.0f) {
        auto* f = SceneObject::Create("Follower", level->GetTransform())->AddComponent<CurveFollower>();
        f->SetCurve(rail);
        f->SetStartTime(start);
        f->SetCycleMode(cycle);
        f->SetFollowMode(mode);
        f->SetStartOffset(startOffset);
        return f;
    }
    // Setting the time alone moves nothing; the followers are placed during the step.
    void At(float global) {
        controller->SetGlobalTime(global);
        w.Step();
    }
};

// Stores field values as a scene file does, past the setters' checks.
void Store(Platform::Component& component, Platform::Json fields) {
    struct NoReferences : Platform::SerializationContext {
        Platform::Json NameReference(const Platform::Object*) override { return nullptr; }
        void ResolveLater(const Platform::Json&, Setter, const std::string&, std::type_index) override {}
    } context;
    Platform::FieldVisitor v(Platform::FieldVisitor::Mode::Read, fields, context, "test");
    component.Fields(v);
}

void ExpectOn(const CurveFollower& f, const SplineBehaviour& rail, float offset) {
    const auto expected = rail.Calculate(offset);
    EXPECT_NEAR(glm::distance(f.GetTransform()->Position(), expected.Position()), 0.0f, 1e-3f);
    // A rotation equals its negated quaternion, so the sign of the dot product is ignored.
    EXPECT_GT(std::abs(glm::dot(f.GetTransform()->Rotation(), expected.Rotation())), 0.99999f);
}

TEST(CurveFollowerTest, OffsetsOverThePassesOfEachMode) {
    struct Case {
        CycleMode cycle;
        FollowMode mode;
        float startOffset;
        float end;
        std::vector<std::pair<float, float>> globalToOffset;
    };
    // The start comes last: a follower at local time 0 is not placed until its time moves.
    const Case cases[] = {
        {CycleMode::Once, FollowMode::Forward, 0, 10, {{7.5f, 0.5f}, {10, 1}, {12, 1}, {5, 0}}},
        {CycleMode::Once, FollowMode::Backward, 0, 10, {{7.5f, 0.5f}, {10, 0}, {30, 0}, {5, 1}}},
        {CycleMode::Twice, FollowMode::PingPong, 0, 15, {{7.5f, 0.5f}, {10, 1}, {12.5f, 0.5f}, {15, 0}, {5, 0}}},
        {CycleMode::Twice, FollowMode::Forward, 0, 15, {{7.5f, 0.5f}, {10, 1}, {12.5f, 0.5f}, {15, 1}, {5, 0}}},
        {CycleMode::Twice, FollowMode::PongPing, 0, 15, {{7.5f, 0.5f}, {10, 0}, {12.5f, 0.5f}, {15, 1}, {5, 1}}},
        // From a quarter in: up to the end, wrapping to the start at three quarters of the way.
        {CycleMode::Once, FollowMode::Forward, 0.25f, 10, {{8.75f, 1}, {9, 0.05f}, {10, 0.25f}, {5, 0.25f}}},
    };
    for (const auto& c : cases) {
        Rig rig;
        ASSERT_FLOAT_EQ(rig.rail->Spline()->GetTotalLength(), 100.0f);
        CurveFollower* f = rig.Add(5, c.cycle, c.mode, c.startOffset);
        rig.controller->Load({rig.level});
        EXPECT_FLOAT_EQ(f->EndTime(), c.end);
        EXPECT_FLOAT_EQ(rig.controller->GlobalEndTime(), c.end);
        for (auto [global, offset] : c.globalToOffset) {
            rig.At(global);
            EXPECT_NEAR(f->CurrentLocalOffset(), offset, 1e-5f)
                << static_cast<int>(c.mode) << " offset " << c.startOffset << " at " << global;
            ExpectOn(*f, *rig.rail, offset);
        }
        EXPECT_TRUE(rig.w.Errors().empty());
    }
}

TEST(CurveFollowerTest, AStartOffsetAtTheWrapPointNeverReadsPastTheEnd) {
    // These offsets lie a few millionths past a whole number. Near the end of the span, 0.000005
    // plus a local time of 0.999998 comes out just above 1, where a rounding slip would leave the
    // range.
    for (float startOffset : {1.000005f, -0.999995f, 2.000004f}) {
        Rig rig;
        CurveFollower* f = rig.Add(0, CycleMode::Once, FollowMode::Forward, startOffset);
        rig.controller->Load({rig.level});
        for (float global : {0.0f, 0.001f, 2.5f, 4.99999f, 5.0f}) {
            rig.At(global);
            EXPECT_GE(f->CurrentLocalOffset(), 0.0f);
            EXPECT_LE(f->CurrentLocalOffset(), 1.0f);
        }
        // The streamed message is evaluated only when the check fails, so Errors()[0] is not
        // reached while the list is empty.
        EXPECT_TRUE(rig.w.Errors().empty()) << startOffset << ": " << rig.w.Errors()[0];
    }
}

TEST(CurveFollowerTest, ContinuousFollowersGoStraightOnPastTheEnd) {
    for (FollowMode mode : {FollowMode::Forward, FollowMode::Backward}) {
        Rig rig;
        CurveFollower* f = rig.Add(0, CycleMode::Custom, mode);
        f->SetEndTime(10);
        f->SetContinous(true);
        ASSERT_TRUE(f->Continous());
        // At speed 20 the ten seconds would cover the rail twice. A continuous follower counts
        // them as a single pass and travels the surplus beyond the rail.
        EXPECT_FLOAT_EQ(f->Cycles(), 1.0f);
        EXPECT_FLOAT_EQ(f->CycleDuration(), 10.0f);
        rig.controller->Load({rig.level});
        rig.At(7.5f);  // 150 units travelled on a rail of 100
        const bool forward = mode == FollowMode::Forward;
        const auto base = rig.rail->Calculate(forward ? 1.0f : 0.0f);
        // The first 100 units use up the rail, and the other 50 continue along the direction at
        // its end. Backward leaves at offset 0, against the forward direction, while the rotation
        // stays that of the rail's start.
        const Vector3 expected = base.Position() + base.Forward() * (forward ? 50.0f : -50.0f);
        EXPECT_NEAR(glm::distance(f->GetTransform()->Position(), expected), 0.0f, 1e-3f);
        EXPECT_GT(std::abs(glm::dot(f->GetTransform()->Rotation(), base.Rotation())), 0.99999f);
        rig.At(10);
        EXPECT_NEAR(glm::distance(f->GetTransform()->Position(), base.Position() + base.Forward() * (forward ? 100.0f : -100.0f)),
                    0.0f, 1e-3f);
    }

    // Not while going back and forth, nor with a single pass.
    Rig rig;
    CurveFollower* pingPong = rig.Add(0, CycleMode::Custom, FollowMode::PingPong);
    pingPong->SetContinous(true);
    CurveFollower* once = rig.Add(0, CycleMode::Once, FollowMode::Forward);
    once->SetContinous(true);
    EXPECT_FALSE(pingPong->Continous());
    EXPECT_FALSE(once->Continous());
}

TEST(CurveFollowerTest, EndTimeFollowsSpeedAndRecompilesOfItsCurrentSplineOnly) {
    Rig rig;
    CurveFollower* f = rig.Add(5, CycleMode::Once, FollowMode::Forward);
    rig.controller->Load({rig.level});
    rig.controller->Load({rig.level});  // collected again: still one subscription
    EXPECT_EQ(rig.rail->Spline()->Compiled.Count(), 1u);
    // Zero and negative speeds are refused, and 20.0005 is too close to the current 20 to count as
    // a change.
    for (float ignored : {0.0f, -5.0f, 20.0005f}) f->SetSpeed(ignored);
    EXPECT_EQ(f->Speed(), 20.0f);
    f->SetSpeed(10);
    // 100 units at speed 10 take 10 seconds, so the end moves to 5 + 10 = 15.
    EXPECT_FLOAT_EQ(f->EndTime(), 15.0f);
    EXPECT_FLOAT_EQ(rig.controller->GlobalEndTime(), 15.0f);

    auto& spline = *rig.rail->Spline();
    spline.Nodes()[1]->SetPosition(Vector3(0, 0, 200));
    // Compile raises Compiled, which is how the follower learns of the new length: 200 / 10 + 5 =
    // 25.
    spline.Compile();
    EXPECT_FLOAT_EQ(f->EndTime(), 25.0f);
    EXPECT_FLOAT_EQ(rig.controller->GlobalEndTime(), 25.0f);

    // Moved to another rail, the follower no longer listens to the first.
    SplineBehaviour* other = AddRail(rig.level->GetTransform(), 50.0f);
    // A null curve is ignored, so the follower keeps its rail and its subscription.
    f->SetCurve(nullptr);
    EXPECT_EQ(f->Curve(), rig.rail);
    f->SetCurve(other);
    EXPECT_FLOAT_EQ(f->EndTime(), 10.0f);
    EXPECT_EQ(spline.Compiled.Count(), 0u);
    spline.Nodes()[1]->SetPosition(Vector3(0, 0, 300));
    spline.Compile();
    // Had the follower still listened to the first rail, its 300 units would have moved the end to
    // 35.
    EXPECT_FLOAT_EQ(f->EndTime(), 10.0f);

    // A destroyed follower leaves nothing behind on its spline.
    Platform::DestroyImmediate(f->GetSceneObject());
    EXPECT_EQ(other->Spline()->Compiled.Count(), 0u);
    // A handler left behind would be called here on a follower that no longer exists.
    other->Spline()->Recompile();
    EXPECT_TRUE(rig.w.Errors().empty());
}

TEST(CurveFollowerTest, AStoredSpeedTheSetterRefusesDerivesNoEndTime) {
    // Deriving an end from such a speed gives no stable value, and each setting of the end
    // re-times the follower again.
    for (float speed : {0.0f, -5.0f, 1e-38f}) {
        Rig rig;
        CurveFollower* f = rig.Add(5, CycleMode::Once, FollowMode::Forward);
        Store(*f, {{"_speed", speed}});
        rig.controller->Load({rig.level});
        // The start, the recompile, the cycle mode and the tick are separate occasions to derive
        // the end again. At the valid speed of 20 this first one would already give 11.
        f->SetStartTime(6);
        EXPECT_FLOAT_EQ(f->EndTime(), 10.0f) << speed;  // as derived from the last valid speed
        rig.rail->Spline()->Recompile();
        f->SetCycleMode(CycleMode::Twice);
        rig.At(8);
        EXPECT_FLOAT_EQ(f->EndTime(), 10.0f) << speed;
        EXPECT_FLOAT_EQ(rig.controller->GlobalEndTime(), 10.0f) << speed;
        EXPECT_TRUE(rig.w.Errors().empty()) << speed;
    }
}

TEST(CurveFollowerTest, CyclesWithoutASplineAreZero) {
    World w;
    auto* f = SceneObject::Create("Loose")->AddComponent<CurveFollower>();
    f->SetCycleMode(CycleMode::Custom);
    f->SetEndTime(10);
    // With no curve there is no length to divide by, so the result is 0 rather than infinity or
    // NaN.
    EXPECT_EQ(f->Cycles(), 0.0f);
    EXPECT_EQ(f->CycleDuration(), 0.0f);
    EXPECT_EQ(f->CalculateOffset(3.0f), 0.0f);
    // On an empty rail nothing moves.
    auto* empty = SceneObject::Create("Empty")->AddComponent<SplineBehaviour>();
    f->SetCurve(empty);
    auto* controller = SceneObject::Create("Timeline")->AddComponent<FollowerController>();
    controller->Load({f->GetSceneObject()});
    // Halfway through the span the local time does change, so the tick reaches the follower and
    // finds no point to place it on.
    controller->SetGlobalTime(5);
    w.Step();
    EXPECT_EQ(f->GetTransform()->Position(), Vector3(0));
    EXPECT_EQ(f->CycleDuration(), 0.0f);
    EXPECT_TRUE(w.Errors().empty());
}

TEST(CurveFollowerTest, HidingBeforeTheStartAndAfterTheEnd) {
    struct Case {
        bool before, after;
        std::vector<std::pair<float, bool>> globalToVisible;
    };
    // Start 5, end 10; the first entry is the state right after the timeline collects it.
    const Case cases[] = {
        {true, false, {{0, false}, {7, true}, {12, true}, {3, false}}},
        {false, true, {{0, true}, {7, true}, {12, false}, {7, true}}},
    };
    for (const auto& c : cases) {
        Rig rig;
        CurveFollower* f = rig.Add(5, CycleMode::Once, FollowMode::Forward);
        f->SetHideBeforeStarted(c.before);
        f->SetHideAfterFinished(c.after);
        auto* renderer = f->GetSceneObject()->AddComponent<Platform::MeshRenderer>();
        auto* collider = f->GetSceneObject()->AddComponent<Platform::BoxCollider>();
        auto* child = SceneObject::Create("Flame", f->GetTransform());
        rig.controller->Load({rig.level});
        for (auto [global, visible] : c.globalToVisible) {
            rig.At(global);
            // The follower's own object is hidden through the enabled flags of its renderer and
            // collider, its children through their active flag.
            EXPECT_EQ(renderer->Enabled(), visible) << c.before << " at " << global;
            EXPECT_EQ(collider->Enabled(), visible);
            EXPECT_EQ(child->ActiveSelf(), visible);
        }
    }
}

}  // namespace
