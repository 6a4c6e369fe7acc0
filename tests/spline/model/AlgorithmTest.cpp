/*
 * Checks how a curve position is worked out from a four-node span, how rotations are laid along a
 * row of positions, and how an algorithm object is chosen from an enum value. Each test builds a
 * few nodes in memory and compares the result with numbers worked out by hand, some exactly and
 * the rest within a tolerance. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ExpectNear.h"
#include "platform/core/Exceptions.h"
#include "spline/model/SplineAlgorithm.h"

using namespace Orvane::Core::Algorithm;
using Orvane::Core::Algorithm::Data::SplineAlgorithmType;
using Orvane::Core::Data::SplineSegment;
using Orvane::Core::Data::Node::Node;
using Platform::QuatIdentity;
using Platform::Vector3;

namespace {

// The node gets no handles, so a Bezier span through it falls back to default ones.
std::shared_ptr<Node> At(Vector3 p, Platform::Quaternion r = QuatIdentity()) { return std::make_shared<Node>(p, r); }

}  // namespace

TEST(HermiteSplineTest, PassesThroughInnerNodesWithCatmullRomShape) {
    // The halved weights give x = (0 + 9 + 18 - 3) / 16 = 1.5 and y = (0 + 0 + 9 - 1) / 16 = 0.5
    // at the midpoint.
    SplineSegment seg(At({0, 0, 0}), At({1, 0, 0}), At({2, 1, 0}), At({3, 1, 0}));
    // Exactly the inner nodes at the ends of the span.
    EXPECT_EQ(HermiteSpline::CalculatePosition(seg, 0.0f), Vector3(1, 0, 0));
    EXPECT_EQ(HermiteSpline::CalculatePosition(seg, 1.0f), Vector3(2, 1, 0));
    // Weights at t = 0.5: -1/8, 9/8, 9/8, -1/8, halved.
    ExpectNear(HermiteSpline().Calculate(seg, 0.5f), Vector3(1.5f, 0.5f, 0), 1e-6f, "midpoint");
    // Tangent at Node1 is (P2 - P0) / 2.
    const float h = 1e-3f;
    // A forward difference is off by roughly h times the curvature, plus float rounding divided by
    // h, hence the wide 5e-3 tolerance.
    Vector3 slope = (HermiteSpline::CalculatePosition(seg, h) - HermiteSpline::CalculatePosition(seg, 0.0f)) / h;
    ExpectNear(slope, Vector3(1.0f, 0.5f, 0), 5e-3f, "tangent");
    // Node rotations and handles play no part.
    auto turned = std::make_shared<Node>(Vector3(1, 0, 0), Platform::Euler(0, 90, 0), Vector3(9, 9, 9), Vector3(9, 9, 9));
    SplineSegment same(At({0, 0, 0}), turned, At({2, 1, 0}), At({3, 1, 0}));
    EXPECT_EQ(HermiteSpline::CalculatePosition(same, 0.3f), HermiteSpline::CalculatePosition(seg, 0.3f));
}

TEST(BezierCurveAlgorithmTest, HandlesAndDefaultHandles) {
    struct Case {
        const char* name;
        std::shared_ptr<Node> n1, n2;
        float t;
        Vector3 expected;
    };
    // With this handle the cubic at t = 0.5 is (P0 + 3 H1 + 3 H2 + P3) / 8: x = (30 + 10) / 8 = 5,
    // y = 30 / 8 = 3.75, z = -15 / 8 = -1.875.
    auto withAfter = std::make_shared<Node>(Vector3(0, 0, 0), QuatIdentity(), std::nullopt, Vector3(0, 10, 0));
    // Handles on the far sides are not used for this span.
    auto arriving = std::make_shared<Node>(Vector3(10, 0, 0), QuatIdentity(), std::nullopt, Vector3(50, 50, 50));
    auto leavingWithBefore = std::make_shared<Node>(Vector3(0, 0, 0), QuatIdentity(), Vector3(-50, 0, 0), std::nullopt);
    const Case cases[] = {
        // default handles at (0,0,5) from both sides: the straight line
        {"straight", At({0, 0, 0}), At({0, 0, 10}), 0.5f, {0, 0, 5}},
        {"start", At({0, 0, 0}), At({0, 0, 10}), 0.0f, {0, 0, 0}},
        {"end", At({0, 0, 0}), At({0, 0, 10}), 1.0f, {0, 0, 10}},
        // after-handle (0,10,0); default before-handle (10,0,-5)
        {"after handle", withAfter, arriving, 0.5f, {5, 3.75f, -1.875f}},
        // both default: (0,0,5) ahead of the first node, (10,0,-5) behind the second
        {"before handle ignored", leavingWithBefore, At({10, 0, 0}), 0.5f, {5, 0, 0}},
        // first node faces +x: its handle is (5,0,0); second node's handle (0,0,5)
        {"turned node", At({0, 0, 0}, Platform::Euler(0, 90, 0)), At({0, 0, 10}), 0.5f, {1.875f, 0, 3.125f}},
    };
    for (const auto& c : cases) {
        // The outer nodes sit far off at x = -99 and 99, so any influence they had on the span
        // would show in the result.
        SplineSegment seg(At({-99, 0, 0}), c.n1, c.n2, At({99, 0, 0}));
        ExpectNear(BezierCurveAlgorithm().Calculate(seg, c.t), c.expected, 1e-5f, c.name);
    }
    {
        auto a = At({0, 0, 0}), b = At({0, 0, 10});
        // Default handles between nodes 10 apart lie 5 along the node's own forward axis, ahead of
        // it for false and behind it for true. Both calls therefore meet at z = 5.
        EXPECT_EQ(BezierCurveAlgorithm::CaluclateTangent(*a, *b, false), Vector3(0, 0, 5));
        EXPECT_EQ(BezierCurveAlgorithm::CaluclateTangent(*b, *a, true), Vector3(0, 0, 5));
    }
}

TEST(RotationCalculatorTest, OrientsAlongPositionsWithBlendedUp) {
    RotationCalculator calc;
    Node n1(Vector3(0), QuatIdentity());
    // Its up vector is (-1, 0, 0), so halfway between the two nodes the up vector leans 45 degrees
    // towards -x.
    Node n2(Vector3(0, 0, 2), Platform::AngleAxis(90, Platform::Vec::Forward));  // rolled a quarter turn
    auto points = calc.Calculate({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, n1, n2);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2]->Position(), Vector3(0, 0, 2));
    ExpectNear(points[0]->Up(), {0, 1, 0}, 1e-6f, "time 0 up");
    // time 0.5: up rolled by half the difference
    ExpectNear(points[1]->Up(), {-0.70710678f, 0.70710678f, 0}, 1e-5f, "time 0.5 up");
    ExpectNear(points[1]->Forward(), {0, 0, 1}, 1e-6f, "forward");
    // The last position has no next one to look at, so it takes over the rotation of the point
    // before it.
    EXPECT_TRUE(points[2]->Rotation() == points[1]->Rotation());

    auto turn = calc.Calculate({{0, 0, 0}, {1, 0, 0}}, n1, n1);
    ExpectNear(turn[0]->Forward(), {1, 0, 0}, 1e-6f, "looks at next");

    // A lone position has neither a next nor a previous point to give a direction, so the identity
    // is expected.
    auto single = calc.Calculate({{3, 3, 3}}, n1, n2);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_TRUE(single[0]->Rotation() == QuatIdentity());

    // equal consecutive positions give no direction: identity
    auto still = calc.Calculate(Vector3(1, 1, 1), Vector3(1, 1, 1), n1, n1, 0.0f);
    EXPECT_TRUE(still->Rotation() == QuatIdentity());

    EXPECT_THROW(calc.Calculate(std::vector<Vector3>{}, n1, n2), Platform::InvalidOperationException);
}

TEST(SplineAlgorithmFactoryTest, CreatesEachAlgorithmAndRefusesOtherValues) {
    EXPECT_NE(dynamic_cast<HermiteSpline*>(SplineAlgorithmFactory::Create(SplineAlgorithmType::Hermite).get()), nullptr);
    EXPECT_NE(dynamic_cast<BezierCurveAlgorithm*>(SplineAlgorithmFactory::Create(SplineAlgorithmType::Bezier).get()), nullptr);
    // One value on either side of the valid range 0 to 1.
    for (int bad : {2, -1}) {
        try {
            SplineAlgorithmFactory::Create(static_cast<SplineAlgorithmType>(bad));
            // Reached only when Create returns, which would mean the bad value was accepted.
            ADD_FAILURE() << bad;
        } catch (const Platform::ArgumentOutOfRangeException& e) {
            EXPECT_NE(std::string(e.what()).find("splineAlgorithmType"), std::string::npos);
            EXPECT_NE(std::string(e.what()).find(std::to_string(bad)), std::string::npos);
        }
    }
}
