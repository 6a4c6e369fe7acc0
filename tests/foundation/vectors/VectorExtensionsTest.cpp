/*
 * Pins down vector and quaternion helpers with small inputs whose results can be worked out by
 * hand. Component-wise results are mostly compared exactly, while those that go through
 * trigonometry get a tolerance, and whole rotations are often compared through a shared check that
 * ignores the quaternion's sign. The cases build their own values and share no fixture. The
 * smoothing case is the exception in one respect: it drives the global frame clock, so it resets
 * that clock before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/stagecore/vectors/QuaternionExtensions.h"
#include "foundation/stagecore/vectors/VectorExtensions.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/TimeInternal.h"

using namespace Thornquill::StageCore;
using Platform::Quaternion;
using Platform::Vector2;
using Platform::Vector3;
namespace Vec = Platform::Vec;

namespace {

// q and -q describe the same rotation, so the absolute dot product is compared. For unit
// quaternions the dot is the cosine of half the angle between them, so 0.99999 lets through a
// difference of roughly half a degree.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    EXPECT_GT(std::fabs(Platform::Dot(a, b)), 0.99999f) << a.x << " " << a.y << " " << a.z << " " << a.w;
}

struct SnapCase {
    Vector3 vector;
    Vector3 snapped;
};

}  // namespace

TEST(VectorExtensions, SnapDefaultPicksNearestAxisEarlierWinsTies) {
    // The tied rows fix the order of preference. {1, 0, 1} is as close to right as to forward and
    // gives forward, {1, 1, 0} prefers right to up, and {-1, 0, -1} prefers back to left. The zero
    // vector ties with everything and so gets the first axis, forward.
    const SnapCase cases[] = {
        {{0.1f, 0.9f, 0.3f}, Vec::Up},  {{1, 0, 1}, Vec::Forward},      {{0, 0, 0}, Vec::Forward},
        {{-3, 0.1f, 0}, Vec::Left},     {{0.2f, -5, 1}, Vec::Down},     {{0.1f, 0.2f, -0.9f}, Vec::Back},
        {{-1, 0, -1}, Vec::Back},       {{1, 1, 0}, Vec::Right},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VectorExtensions::SnapDefault(c.vector), c.snapped) << c.vector.x << "," << c.vector.y << "," << c.vector.z;
    // Axes are returned as given, not normalised; none give zero.
    const Vector3 axes[] = {{0, 3, 0}, {2, 0, 0}};
    EXPECT_EQ(VectorExtensions::Snap({0.1f, 1, 0}, axes), Vector3(0, 3, 0));
    EXPECT_EQ(VectorExtensions::Snap({1, 1, 1}, std::span<const Vector3>()), Vector3(0));
}

TEST(VectorExtensions, UpRightAndOrientationTests) {
    EXPECT_EQ(VectorExtensions::GetUpVector(Vec::Up), Vec::Forward);
    EXPECT_EQ(VectorExtensions::GetUpVector(Vec::Down), Vec::Forward);
    // A tilted direction still gets plain world up, not an up made perpendicular to it. The
    // forward fallback is for directions along the vertical, where world up would be parallel.
    EXPECT_EQ(VectorExtensions::GetUpVector({-2, 0.5f, 0}), Vec::Up);
    EXPECT_EQ(VectorExtensions::GetRightVector(Vec::Forward), Vec::Right);
    // Matches the cross product of the up vector and the direction: for up that is forward x up,
    // which is left.
    EXPECT_EQ(VectorExtensions::GetRightVector(Vec::Up), Vec::Left);
    // The first argument is sorted by the axis it lies along, as seen when looking along the
    // second. Sign and length don't matter, so {0, -2, 0} counts as vertical.
    EXPECT_TRUE(VectorExtensions::IsVerticalTo({0, -2, 0}, {0, 0, 5}));
    EXPECT_TRUE(VectorExtensions::IsHorizontalTo({-3, 0.1f, 0}, {0, 0, 1}));
    EXPECT_FALSE(VectorExtensions::IsHorizontalTo({0, 1, 0}, {0, 0, 1}));
    EXPECT_FALSE(VectorExtensions::IsVerticalTo({1, 0, 0}, {0, 0, 1}));
    // Looking up, "up" is forward and "right" follows from it.
    EXPECT_TRUE(VectorExtensions::IsVerticalTo({0, 0, -1}, {0, 1, 0}));
    EXPECT_TRUE(VectorExtensions::IsHorizontalTo({1, 0, 0}, {0, 1, 0}));
}

TEST(VectorExtensions, CenterClampAndNaN) {
    const std::vector<Vector2> points = {{0, 0}, {4, 2}, {1, 5}};
    // This is the middle of the bounding box, not the mean: x spans 0 to 4 and y spans 0 to 5,
    // giving (2, 2.5), whereas the average would be about (1.67, 2.33).
    EXPECT_EQ(VectorExtensions::GetCenter(points), Vector2(2, 2.5f));
    EXPECT_EQ(VectorExtensions::GetCenter(std::vector<Vector2>{}), Vector2(0));
    EXPECT_EQ(VectorExtensions::Clamp(Vector2(-3, 7), 0.0f, 5.0f), Vector2(0, 5));
    // Each component has its own bounds here: x is held to -1..1 and y to 0..2.
    EXPECT_EQ(VectorExtensions::Clamp(Vector2(-3, 7), Vector2(-1, 0), Vector2(1, 2)), Vector2(-1, 2));
    EXPECT_EQ(VectorExtensions::Clamp(Vector3(-3, 0.5f, 7), 0.0f, 1.0f), Vector3(0, 0.5f, 1));
    // One NaN component is enough, and infinity doesn't count as NaN.
    EXPECT_TRUE(VectorExtensions::IsNaN({0, std::numeric_limits<float>::quiet_NaN(), 0}));
    EXPECT_FALSE(VectorExtensions::IsNaN({0, std::numeric_limits<float>::infinity(), 0}));
    EXPECT_EQ(VectorExtensions::ToVector2({1, 2, 3}), Vector2(1, 2));
    EXPECT_EQ(VectorExtensions::ToVector3({1, 2}), Vector3(1, 2, 0));
}

TEST(VectorExtensions, SmoothScalesByFrameDelta) {
    Platform::TimeInternal::Reset();
    Platform::TimeInternal::BeginFrame(0.1f, 0.1f);
    // The blend factor is damping times frame delta: 2 * 0.1 = 0.2, so x covers 2 of the 10 units.
    Vector3 v = VectorExtensions::Smooth(Vector3(0), Vector3(10, 0, 0), 2.0f);
    EXPECT_NEAR(v.x, 2.0f, 1e-5f);
    // The factor is clamped: a large damping reaches the target, no overshoot.
    EXPECT_EQ(VectorExtensions::Smooth(Vector3(0), Vector3(10, 0, 0), 100.0f), Vector3(10, 0, 0));
    // 5 * 0.1 = 0.5, half of the 90 degree turn.
    Quaternion q = QuaternionExtensions::Smooth(Platform::QuatIdentity(), Platform::Euler(0, 90, 0), 5.0f);
    EXPECT_NEAR(Platform::Angle(q, Platform::Euler(0, 45, 0)), 0.0f, 0.05f);
    Platform::TimeInternal::Reset();
}

TEST(VectorComparer, ToleratesWithinEpsilonForLinearSearch) {
    VectorComparer cmp;
    EXPECT_TRUE(cmp.Equals({0, 0, 0}, {0.0005f, 0, 0}));
    EXPECT_FALSE(cmp.Equals({0, 0, 0}, {0, 0, 0.002f}));
    const std::vector<Vector3> list = {{1, 2, 3}, {4, 5, 6}};
    // Off by 0.0004 in x and z, which is inside the tolerance. Such equality isn't transitive, so
    // it suits a linear scan but not hashing or sorting.
    Vector3 probe(4.0004f, 5, 5.9996f);
    auto it = std::find_if(list.begin(), list.end(), [&](const Vector3& v) { return cmp(v, probe); });
    EXPECT_EQ(it - list.begin(), 1);
}

TEST(QuaternionExtensions, LnAndExpRoundTrip) {
    // The identity has a zero vector part, so there is no axis to normalise; the result must be
    // zero, not NaN.
    EXPECT_EQ(QuaternionExtensions::Ln(Platform::QuatIdentity()), Platform::Quat(0, 0, 0, 0));
    Quaternion q = Platform::Euler(30, 40, 50);
    Quaternion l = QuaternionExtensions::Ln(q);
    EXPECT_EQ(l.w, 0.0f);
    // Ln of a unit rotation is half its angle about its axis.
    float degrees;
    Vector3 axis;
    Platform::ToAngleAxis(q, degrees, axis);
    EXPECT_NEAR(Platform::Magnitude(Vector3(l.x, l.y, l.z)), degrees * Platform::Math::Deg2Rad * 0.5f, 1e-4f);

    Quaternion back = QuaternionExtensions::Exp(l);
    EXPECT_NEAR(back.x, q.x, 1e-5f);
    EXPECT_NEAR(back.w, q.w, 1e-5f);
    // For w < 0 the round trip gives -q, the same rotation.
    Quaternion neg = QuaternionExtensions::MultiplyScalar(q, -1.0f);
    Quaternion negBack = QuaternionExtensions::Exp(QuaternionExtensions::Ln(neg));
    EXPECT_NEAR(negBack.x, q.x, 1e-5f);
    EXPECT_NEAR(negBack.w, q.w, 1e-5f);
    // A vector part of w = 0 (half turn) stays finite.
    Quaternion half = QuaternionExtensions::Exp(QuaternionExtensions::Ln(Platform::Quat(0, 1, 0, 0)));
    ExpectSameRotation(half, Platform::Quat(0, 1, 0, 0));
}

TEST(QuaternionExtensions, AlgebraHelpers) {
    Quaternion a = Platform::Quat(1, 2, 3, 4), b = Platform::Quat(0.5f, -1, 0, 2);
    EXPECT_FLOAT_EQ(QuaternionExtensions::GetMagnitude(a), std::sqrt(30.0f));
    EXPECT_NEAR(QuaternionExtensions::GetMagnitude(QuaternionExtensions::Normalize(a)), 1.0f, 1e-6f);
    EXPECT_EQ(QuaternionExtensions::Add(a, b), Platform::Quat(1.5f, 1, 3, 6));
    EXPECT_EQ(QuaternionExtensions::Subtract(a, b), Platform::Quat(0.5f, 3, 3, 2));
    // The inverse is the bare conjugate, not divided by the squared length (30 here), so it undoes
    // a rotation only for unit quaternions such as r below.
    EXPECT_EQ(QuaternionExtensions::Inverse(a), Platform::Quat(-1, -2, -3, 4));
    Quaternion r = Platform::Euler(10, 20, 30);
    ExpectSameRotation(QuaternionExtensions::Inverse(r) * r, Platform::QuatIdentity());
    // LnDif of equal rotations is zero.
    Quaternion d = QuaternionExtensions::LnDif(r, r);
    EXPECT_NEAR(QuaternionExtensions::GetMagnitude(d), 0.0f, 1e-6f);
}

TEST(QuaternionExtensions, SquadPassesThroughInnerKeys) {
    Quaternion q0 = Platform::Euler(0, 0, 0), q1 = Platform::Euler(10, 40, 0), q2 = Platform::Euler(30, 80, 10),
               q3 = Platform::Euler(20, 120, 0);
    // The curve runs from q1 at t = 0 to q2 at t = 1; q0 and q3 merely shape it in between.
    ExpectSameRotation(QuaternionExtensions::Squad(q0, q1, q2, q3, 0.0f), q1);
    ExpectSameRotation(QuaternionExtensions::Squad(q0, q1, q2, q3, 1.0f), q2);
    Quaternion mid = QuaternionExtensions::Squad(q0, q1, q2, q3, 0.5f);
    // The outer keys bend the path away from the plain slerp, hence the wide 10 degree margin.
    EXPECT_LT(Platform::Angle(mid, Platform::Slerp(q1, q2, 0.5f)), 10.0f);
    // Tangent of evenly spaced keys about one axis is the centre key itself.
    ExpectSameRotation(QuaternionExtensions::SquadTangent(Platform::Euler(0, 10, 0), Platform::Euler(0, 20, 0),
                                                          Platform::Euler(0, 30, 0)),
                       Platform::Euler(0, 20, 0));

    Vector3 d0 = Vec::Forward, d1 = Vec::Right, d2 = Vec::Back, d3 = Vec::Left;
    Quaternion v0 = QuaternionExtensions::Squad(d0, d1, d2, d3, 0.0f);
    Quaternion v1 = QuaternionExtensions::Squad(d0, d1, d2, d3, 1.0f);
    // Direction keys produce look rotations, so turning forward by the result must give the key
    // direction back.
    EXPECT_LT(Platform::Distance(v0 * Vec::Forward, d1), 1e-4f);
    EXPECT_LT(Platform::Distance(v1 * Vec::Forward, d2), 1e-4f);
    // Looking straight up uses forward as up, not a degenerate look rotation.
    Quaternion up = QuaternionExtensions::FastSquad(Vec::Up, Vec::Up, Vec::Up, Vec::Up, 0.3f);
    EXPECT_LT(Platform::Distance(up * Vec::Forward, Vec::Up), 1e-4f);
    EXPECT_LT(Platform::Distance(up * Vec::Up, Vec::Forward), 1e-4f);
}

TEST(QuaternionExtensions, SmoothDampLimitsTheStep) {
    Quaternion a = Platform::QuatIdentity(), b = Platform::Euler(0, 90, 0);
    // Equal rotations have no angle between them, so the step can't be taken as a plain fraction
    // of it. Both calls must still return the target, even with zero speed and time.
    ExpectSameRotation(QuaternionExtensions::SmoothDamp(b, b, 10.0f, 0.1f), b);
    ExpectSameRotation(QuaternionExtensions::SmoothDamp(b, b, 0.0f, 0.0f), b);
    // 9 of 90 degrees: a tenth of the way.
    ExpectSameRotation(QuaternionExtensions::SmoothDamp(a, b, 90.0f, 0.1f), Platform::Euler(0, 9, 0));
    // 1000 degrees allowed against 90 needed: the fraction stops at 1 and the target isn't
    // overshot.
    ExpectSameRotation(QuaternionExtensions::SmoothDamp(a, b, 1000.0f, 1.0f), b);
    // At least 0.1% of the way.
    ExpectSameRotation(QuaternionExtensions::SmoothDamp(a, b, 0.0f, 1.0f), Platform::Euler(0, 0.09f, 0));
}
