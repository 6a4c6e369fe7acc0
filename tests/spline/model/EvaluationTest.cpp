#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/Exceptions.h"
#include "spline/model/CompiledSplineCalculator.h"
#include "spline/model/NotImplementedException.h"

using namespace Orvane::Core::SplineCalculators;
using Orvane::Core::Data::Node::Node;
using Platform::Quaternion;
using Platform::Vector3;

namespace {

// Compiled nodes along +z, one unit apart; every point has its own yaw (10 degrees times its z)
// so a result shows which point it came from. Joint points are separate objects: the first point
// of a node gets an extra 1 degree so that it differs from the previous node's last point.
CompiledNodeList Chain(std::initializer_list<int> pointCounts) {
    CompiledNodeList nodes;
    float z = 0.0f;
    for (int count : pointCounts) {
        auto node = std::make_shared<Node>(Vector3(0, 0, z), Platform::QuatIdentity());
        CompiledNode::PointList pts;
        for (int i = 0; i < count; ++i) {
            float yaw = 10.0f * (z + i) + (i == 0 && z > 0 ? 1.0f : 0.0f);
            pts.push_back(std::make_shared<SplinePoint>(Vector3(0, 0, z + i), Platform::Euler(0, yaw, 0)));
        }
        nodes.push_back(std::make_shared<CompiledNode>(node, 1.0f, pts));
        z += static_cast<float>(count - 1);
    }
    return nodes;
}

bool SameRotation(const Quaternion& a, const Quaternion& b) { return std::fabs(Platform::Dot(a, b)) > 0.99999f; }

}  // namespace

TEST(CompiledSplineCalculatorTest, CountsJointPointsOnce) {
    EXPECT_EQ(CompiledSplineCalculator::GetNumberOfControlPoints(Chain({3, 3, 1})), 5);
    EXPECT_EQ(CompiledSplineCalculator::GetNumberOfControlPoints(Chain({11, 1})), 11);
    EXPECT_EQ(CompiledSplineCalculator::GetNumberOfControlPoints({}), 1);
}

TEST(CompiledSplineCalculatorTest, MapsTimeOntoEquallySpacedPoints) {
    struct Case {
        std::initializer_list<int> chain;
        float time;
        float z;          // expected position along the chain
        int node, point;  // the stored point whose rotation is expected, or -1 for an interpolated one
        float yaw;        // expected yaw when interpolated
    };
    const Case cases[] = {
        {{3, 3, 1}, 0.0f, 0.0f, 0, 0, 0},
        {{3, 3, 1}, 0.3f, 1.2f, -1, -1, 12.0f},   // x = 1.2: span 1 -> 2 of node 0, f = 0.2
        {{3, 3, 1}, 0.6f, 2.4f, -1, -1, 24.6f},   // x = 2.4: node 1 points 0 -> 1 (yaw 21 -> 30), f = 0.4
        {{3, 3, 1}, 0.5f, 2.0f, 0, 2, 0},         // whole-numbered x ends the span before it
        {{3, 3, 1}, 1.0f, 4.0f, 1, 2, 0},         // the last point of the last node with more than one point
        {{3, 3, 1}, -0.5f, 0.0f, 0, 0, 0},        // before the start: the first point
        {{11, 1}, 0.55f, 5.5f, -1, -1, 55.0f},    // halfway between points 5 and 6
        {{2, 1, 3, 1}, 0.5f, 1.5f, -1, -1, 15.5f}, // a single-point node in the middle is passed over
    };
    CompiledSplineCalculator calc;
    for (const auto& c : cases) {
        auto chain = Chain(c.chain);
        SplinePoint p = calc.Calculate(chain, c.time);
        EXPECT_NEAR(p.Position().z, c.z, 1e-5f) << "time " << c.time;
        EXPECT_EQ(p.Position().x, 0.0f);
        if (c.node >= 0) {
            const auto& stored = *chain[c.node]->CompiledPoints()[c.point];
            EXPECT_EQ(p.Position(), stored.Position()) << "time " << c.time;
            EXPECT_TRUE(p.Rotation() == stored.Rotation()) << "time " << c.time;
        } else {
            EXPECT_TRUE(SameRotation(p.Rotation(), Platform::Euler(0, c.yaw, 0))) << "time " << c.time;
        }
    }
}

TEST(CompiledSplineCalculatorTest, FindsTheSpanInALongIrregularChain) {
    // Points lie one unit apart along z, so time t sits at z = (N - 1) t whichever node holds it;
    // single-point nodes are scattered through the chain.
    std::vector<int> counts;
    for (int i = 0; i < 300; ++i) counts.push_back(i % 7 == 3 ? 1 : 2 + i % 5);
    counts.push_back(1);
    CompiledNodeList chain;
    float z = 0.0f;
    for (int count : counts) {
        CompiledNode::PointList pts;
        for (int i = 0; i < count; ++i) pts.push_back(std::make_shared<SplinePoint>(Vector3(0, 0, z + i), Platform::QuatIdentity()));
        chain.push_back(std::make_shared<CompiledNode>(std::make_shared<Node>(Vector3(0, 0, z), Platform::QuatIdentity()), 1.0f, pts));
        z += static_cast<float>(count - 1);
    }
    const CompiledSpans spans(chain);
    ASSERT_EQ(spans.NumberOfPoints(), static_cast<int>(z) + 1);
    CompiledSplineCalculator calc;
    for (int i = 0; i <= 1000; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        EXPECT_NEAR(calc.Calculate(chain, spans, t).Position().z, z * t, 1e-3f) << t;
    }
    EXPECT_EQ(calc.Calculate(chain, spans, 1.0f).Position(), Vector3(0, 0, z));
    EXPECT_THROW(calc.Calculate(chain, spans, 1.001f), Platform::IndexOutOfRangeException);
}

TEST(CompiledSplineCalculatorTest, DistancesAreClampedOntoTheSpline) {
    CompiledSplineCalculator calc;
    auto chain = Chain({3, 3, 1});
    EXPECT_NEAR(calc.CalculateWithLength(chain, 4.0f, 2.4f).Position().z, 2.4f, 1e-5f);
    EXPECT_EQ(calc.CalculateWithLength(chain, 4.0f, 100.0f).Position(), Vector3(0, 0, 4));
    EXPECT_EQ(calc.CalculateWithLength(chain, 4.0f, -3.0f).Position(), Vector3(0, 0, 0));
    // A result is a new point, never a stored one.
    SplinePoint p = calc.Calculate(chain, 0.0f);
    p.SetPosition(Vector3(7, 7, 7));
    EXPECT_EQ(chain[0]->CompiledPoints()[0]->Position(), Vector3(0, 0, 0));
}

TEST(CompiledSplineCalculatorTest, RefusesTimesItCannotMap) {
    CompiledSplineCalculator calc;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto chain = Chain({3, 3, 1});
    EXPECT_THROW(calc.Calculate(chain, nan), Platform::ArgumentException);
    EXPECT_THROW(calc.CalculateWithLength(chain, 4.0f, nan), Platform::ArgumentException);
    EXPECT_THROW(calc.CalculateWithLength(chain, 0.0f, 0.0f), Platform::ArgumentException);  // 0 / 0
    EXPECT_THROW(calc.Calculate(chain, 1.01f), Platform::IndexOutOfRangeException);
    EXPECT_THROW(calc.Calculate(chain, inf), Platform::IndexOutOfRangeException);
    EXPECT_THROW(calc.Calculate(chain, 3e9f), Platform::IndexOutOfRangeException);
    // Nothing to map onto comes before any check of the time, even the NaN of 0 / 0.
    for (const auto& tooShort : {CompiledNodeList{}, Chain({1})}) {
        EXPECT_THROW(calc.Calculate(tooShort, 0.0f), Platform::IndexOutOfRangeException);
        EXPECT_THROW(calc.Calculate(tooShort, nan), Platform::IndexOutOfRangeException);
        EXPECT_THROW(calc.CalculateWithLength(tooShort, 0.0f, 0.0f), Platform::IndexOutOfRangeException);
    }
    EXPECT_EQ(calc.Calculate(chain, -inf).Position(), Vector3(0, 0, 0));
}

TEST(CompiledNodeSplineCalculatorTest, MapsTimeAndLengthOnOneNode) {
    CompiledNodeSplineCalculator calc;
    auto node = Chain({5})[0];
    EXPECT_EQ(calc.GetTotalLength(*node, 2.0f), 8.0f);
    EXPECT_EQ(calc.Calculate(*node, 1.0f).Position(), Vector3(0, 0, 4));
    EXPECT_TRUE(calc.Calculate(*node, 1.0f).Rotation() == node->CompiledPoints()[4]->Rotation());
    EXPECT_NEAR(calc.Calculate(*node, 0.3f).Position().z, 1.2f, 1e-5f);
    EXPECT_NEAR(calc.CalculateWithLength(*node, 3.0f, 2.0f).Position().z, 1.5f, 1e-5f);
    EXPECT_EQ(calc.CalculateWithLength(*node, 99.0f, 2.0f).Position(), Vector3(0, 0, 4));
    EXPECT_THROW(calc.Calculate(*Chain({1})[0], 0.0f), Platform::IndexOutOfRangeException);
    EXPECT_THROW(calc.CalculateWithLength(*Chain({1})[0], 0.0f, 2.0f), Platform::IndexOutOfRangeException);
    EXPECT_THROW(calc.Calculate(*node, 1.5f), Platform::IndexOutOfRangeException);
}

TEST(NonUniformFixedStepSplineCalculatorTest, EveryOperationIsAPlaceholder) {
    NonUniformFixedStepSplineCalculator calc;
    INonUniformFixedStepSplineCalculator::NodeList nodes;
    EXPECT_THROW(calc.GetTotalLength(nodes), Orvane::Core::NotImplementedException);
    EXPECT_THROW(calc.Calculate(nodes, 0.5f), Orvane::Core::NotImplementedException);
    EXPECT_THROW(calc.CalculateWithLength(nodes, 1.0f), Orvane::Core::NotImplementedException);
}
