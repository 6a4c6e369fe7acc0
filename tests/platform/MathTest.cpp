/*
 * Checks the rotation and scalar helpers of Platform's math code against answers known beforehand.
 * The rotation tests turn a fixed axis vector and compare where it lands, so they hold whatever
 * sign a quaternion has, while the Slerp tests compare component by component and do fix the sign.
 * The scalar tests then pin clamping, rounding, number text and the results for values an int
 * cannot hold. Each test builds its own values, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/support/ExpectNear.h"
#include "platform/math/Math.h"

using namespace Platform;

TEST(Math, EulerAppliesZThenXThenY) {
    // A quarter turn about one axis at a time fixes the sign of each angle: positive y takes
    // forward to right, positive x takes forward to down, positive z takes right to up. The
    // combined cases below rest on these three.
    ExpectNear(Euler(0, 90, 0) * Vec::Forward, Vec::Right);
    ExpectNear(Euler(90, 0, 0) * Vec::Forward, Vec::Down);
    ExpectNear(Euler(0, 0, 90) * Vec::Right, Vec::Up);
    // z first, then x, then y, worked out by hand in the left-handed frame: each answer differs
    // in another order.
    ExpectNear(Euler(90, 0, 90) * Vec::Right, Vec::Forward);   // right -> up -> forward
    ExpectNear(Euler(90, 90, 90) * Vec::Right, Vec::Right);    // right -> up -> forward -> right
    ExpectNear(Euler(90, 90, 0) * Vec::Right, Vec::Back);      // x leaves right; y turns it back
    ExpectNear(Euler(90, 0, 90) * Vec::Forward, Vec::Down);    // z leaves forward; x turns it down
    ExpectNear(Euler(0, 90, 90) * Vec::Forward, Vec::Right);
    // The way back to angles is checked at x = 30, well away from the straight up or down pose
    // where y and z turn about the same axis and cannot be told apart. The tolerance is in
    // degrees, hence wider.
    ExpectNear(EulerAngles(Euler(30, 40, 50)), {30, 40, 50}, 1e-3f);
}

TEST(Math, LookRotationAndSlerp) {
    // A zero vector has no direction to look in, so the answer is exactly the identity, not NaN
    // from normalizing it.
    EXPECT_EQ(LookRotation(Vec::Zero), QuatIdentity());
    ExpectNear(LookRotation(Vec::Right) * Vec::Forward, Vec::Right);
    ExpectNear(LookRotation(Vec::Up) * Vec::Forward, Vec::Up);
    Quaternion a = QuatIdentity(), b = Euler(0, 90, 0);
    // Half of a 90 degree yaw is 45 degrees, which puts forward midway between forward and right,
    // about (0.707, 0, 0.707).
    ExpectNear(Slerp(a, b, 0.5f) * Vec::Forward, Normalized(Vector3(1, 0, 1)));
    ExpectNear(Slerp(a, b, 2.0f) * Vec::Forward, Vec::Right);  // clamped
    ExpectNear(Slerp(a, -b, 0.5f) * Vec::Forward, Normalized(Vector3(1, 0, 1)));  // shorter arc
}

// Known answers, component by component (a quaternion and its negation are different answers here:
// the result keeps the sign of the shorter arc's end).
TEST(Math, SlerpKnownAnswers) {
    struct Case {
        Quaternion a, b;
        float t;
        Quaternion expected;
    };
    const Quaternion yaw90 = AngleAxis(90, Vec::Up);
    // The expected angles follow from the fraction of the arc: from 10 to 130 degrees at 0.25 is
    // 10 + 0.25 * 120 = 40. From -identity to yaw90 the dot product is negative, so b is negated
    // and the result is minus the 22.5 degree turn.
    const Case cases[] = {
        {QuatIdentity(), yaw90, 0.5f, AngleAxis(45, Vec::Up)},
        {QuatIdentity(), yaw90, 0.0f, QuatIdentity()},
        {QuatIdentity(), yaw90, 1.0f, yaw90},
        {QuatIdentity(), yaw90, -1.0f, QuatIdentity()},                       // factor clamped
        {QuatIdentity(), yaw90, 2.0f, yaw90},                                 // factor clamped
        {QuatIdentity(), -yaw90, 0.5f, AngleAxis(45, Vec::Up)},               // shorter arc: -b is b
        {-QuatIdentity(), yaw90, 0.25f, -AngleAxis(22.5f, Vec::Up)},         // b flips to a's side
        {QuatIdentity(), Quat(0, 1, 0, 0), 0.5f, yaw90},                      // half turn: 90 degrees
        {AngleAxis(10, Vec::Forward), AngleAxis(130, Vec::Forward), 0.25f, AngleAxis(40, Vec::Forward)},
        {AngleAxis(30, Vec::Right), AngleAxis(30.0001f, Vec::Right), 0.5f, AngleAxis(30.00005f, Vec::Right)},  // nearly equal
        {AngleAxis(20, Vec::Up), AngleAxis(20, Vec::Up), 0.7f, AngleAxis(20, Vec::Up)},
    };
    for (const auto& c : cases) {
        const Quaternion q = Slerp(c.a, c.b, c.t);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], c.expected[i], 2e-6f) << "t " << c.t << " component " << i;
    }
}

// Against the textbook form in double precision over many pairs and factors: float rounding only.
TEST(Math, SlerpMatchesTheTextbookForm) {
    float worst = 0.0f;
    for (int i = 0; i < 200; ++i) {
        // The two sets of angles grow at different rates, so the pairs cover short arcs, long arcs
        // and both signs of the dot product.
        const Quaternion a = Euler(7.0f * i, 13.0f * i, 3.0f * i), b = Euler(11.0f * i + 5, 2.0f * i, 17.0f * i);
        for (int k = 1; k < 10; ++k) {
            const double t = k / 10.0;
            double d = glm::dot(glm::dquat(a), glm::dquat(b));
            // A negative dot product means b lies on the far side, so its negation, which is the
            // same rotation, gives the shorter arc.
            const glm::dquat bb = d < 0 ? -glm::dquat(b) : glm::dquat(b);
            d = std::fabs(d);
            // Rounding can push the dot product of two unit quaternions just above 1, where acos
            // gives NaN, hence the min. A vanishing sine would mean dividing by zero, so b itself
            // then stands as the reference.
            const double angle = std::acos(std::min(d, 1.0)), s = std::sin(angle);
            const glm::dquat ref = s < 1e-9 ? glm::dquat(b)
                                            : glm::normalize(glm::dquat(a) * (std::sin((1 - t) * angle) / s) +
                                                             bb * (std::sin(t * angle) / s));
            const Quaternion q = Slerp(a, b, static_cast<float>(t));
            for (int j = 0; j < 4; ++j) worst = std::max(worst, static_cast<float>(std::fabs(q[j] - ref[j])));
        }
    }
    EXPECT_LT(worst, 1e-6f);
}

TEST(Math, ScalarHelpersAndNumberText) {
    // Halves go to the even neighbour: 2.5 falls to 2 while 3.5 rises to 4.
    EXPECT_EQ(Math::RoundToInt(2.5f), 2);
    EXPECT_EQ(Math::RoundToInt(3.5f), 4);
    // Repeat wraps a negative value up into the range, -0.25 + 1 = 0.75. PingPong goes up to 1 and
    // then comes back by the remaining 0.5.
    EXPECT_FLOAT_EQ(Math::Repeat(-0.25f, 1.0f), 0.75f);
    EXPECT_FLOAT_EQ(Math::PingPong(1.5f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(Math::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(FormatFloat(0.1f), "0.1");
    float f;
    EXPECT_TRUE(ParseFloat("1.5", f));
    EXPECT_FLOAT_EQ(f, 1.5f);
    // A comma is no decimal point, and the text must be used up whole: reading 1 and stopping
    // there would be wrong.
    EXPECT_FALSE(ParseFloat("1,5", f));
    // Centre 0 and size 2 put the faces at -1 and 1, so a ray from z = -5 meets the box after 4
    // units. The one at y = 5 passes above it.
    Bounds b(Vector3(0), Vector3(2));
    float d;
    EXPECT_TRUE(b.IntersectRay(Ray({0, 0, -5}, {0, 0, 1}), d));
    EXPECT_FLOAT_EQ(d, 4.0f);
    EXPECT_FALSE(b.IntersectRay(Ray({0, 5, -5}, {0, 0, 1})));
}

TEST(Math, ScalarEdgesOfTheEngineSemantics) {
    struct FloatCase {
        const char* name;
        float actual, expected;
    };
    const FloatCase floats[] = {
        {"Lerp clamps above", Math::Lerp(0, 10, 1.5f), 10},
        {"Lerp clamps below", Math::Lerp(0, 10, -1), 0},
        {"LerpUnclamped does not", Math::LerpUnclamped(0, 10, 1.5f), 15},
        {"vector Lerp clamps", Lerp(Vector3(0), Vector3(2), 3.0f).x, 2},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(c.actual, c.expected) << c.name;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int intMin = std::numeric_limits<int>::min();
    struct IntCase {
        const char* name;
        int actual, expected;
    };
    // Values an int cannot hold, and NaN, come out as the smallest int. The last row is the
    // largest float that still fits and must convert exactly.
    const IntCase ints[] = {
        {"RoundToInt -2.5 to even", Math::RoundToInt(-2.5f), -2},
        {"RoundToInt 0.5 to even", Math::RoundToInt(0.5f), 0},
        {"RoundToInt 1.5 to even", Math::RoundToInt(1.5f), 2},
        {"RoundToInt beyond int", Math::RoundToInt(3e9f), intMin},
        {"RoundToInt NaN", Math::RoundToInt(nan), intMin},
        {"FloorToInt below int", Math::FloorToInt(-3e9f), intMin},
        {"CeilToInt largest float below 2^31", Math::CeilToInt(2147483520.0f), 2147483520},
    };
    for (const IntCase& c : ints) EXPECT_EQ(c.actual, c.expected) << c.name;

    // A paused frame moves nothing and leaves no NaN behind, also when already at the target.
    float velocity = 0.0f;
    // The last argument is the time step. With a step of 0, working out a velocity as distance
    // over time would be 0 / 0.
    EXPECT_EQ(Math::SmoothDamp(2.0f, 2.0f, velocity, 0.3f, 100.0f, 0.0f), 2.0f);
    EXPECT_EQ(velocity, 0.0f);
    Vector3 v3(0.0f);
    ExpectNear(SmoothDamp(Vector3(1), Vector3(1), v3, 0.3f, 100.0f, 0.0f), Vector3(1));
    ExpectNear(v3, Vector3(0));
    EXPECT_LT(Math::SmoothDamp(0.0f, 10.0f, velocity, 0.3f, 100.0f, 0.1f), 10.0f);

    float f = 0;
    int i = 0;
    // One sign is accepted, two are not, for floats and ints alike.
    EXPECT_FALSE(ParseFloat("+-1", f));
    EXPECT_FALSE(ParseInt("+-1", i));
    EXPECT_TRUE(ParseInt("+7", i));
    EXPECT_EQ(i, 7);
}
