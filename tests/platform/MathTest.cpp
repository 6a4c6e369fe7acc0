#include <gtest/gtest.h>

#include <limits>

#include "platform/math/Math.h"

using namespace Platform;

static void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, EulerAppliesZThenXThenY) {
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
    ExpectNear(EulerAngles(Euler(30, 40, 50)), {30, 40, 50}, 1e-3f);
}

TEST(Math, LookRotationAndSlerp) {
    EXPECT_EQ(LookRotation(Vec::Zero), QuatIdentity());
    ExpectNear(LookRotation(Vec::Right) * Vec::Forward, Vec::Right);
    ExpectNear(LookRotation(Vec::Up) * Vec::Forward, Vec::Up);
    Quaternion a = QuatIdentity(), b = Euler(0, 90, 0);
    ExpectNear(Slerp(a, b, 0.5f) * Vec::Forward, Normalized(Vector3(1, 0, 1)));
    ExpectNear(Slerp(a, b, 2.0f) * Vec::Forward, Vec::Right);  // clamped
    ExpectNear(Slerp(a, -b, 0.5f) * Vec::Forward, Normalized(Vector3(1, 0, 1)));  // shorter arc
}

TEST(Math, ScalarHelpersAndNumberText) {
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-0.25f, 1.0f), 0.75f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(FormatFloat(0.1f), "0.1");
    float f;
    EXPECT_TRUE(ParseFloat("1.5", f));
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_FALSE(ParseFloat("1,5", f));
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
        {"Lerp clamps above", Mathf::Lerp(0, 10, 1.5f), 10},
        {"Lerp clamps below", Mathf::Lerp(0, 10, -1), 0},
        {"LerpUnclamped does not", Mathf::LerpUnclamped(0, 10, 1.5f), 15},
        {"vector Lerp clamps", Lerp(Vector3(0), Vector3(2), 3.0f).x, 2},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(c.actual, c.expected) << c.name;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int intMin = std::numeric_limits<int>::min();
    struct IntCase {
        const char* name;
        int actual, expected;
    };
    const IntCase ints[] = {
        {"RoundToInt -2.5 to even", Mathf::RoundToInt(-2.5f), -2},
        {"RoundToInt 0.5 to even", Mathf::RoundToInt(0.5f), 0},
        {"RoundToInt 1.5 to even", Mathf::RoundToInt(1.5f), 2},
        {"RoundToInt beyond int", Mathf::RoundToInt(3e9f), intMin},
        {"RoundToInt NaN", Mathf::RoundToInt(nan), intMin},
        {"FloorToInt below int", Mathf::FloorToInt(-3e9f), intMin},
        {"CeilToInt largest float below 2^31", Mathf::CeilToInt(2147483520.0f), 2147483520},
    };
    for (const IntCase& c : ints) EXPECT_EQ(c.actual, c.expected) << c.name;

    // A paused frame moves nothing and leaves no NaN behind, also when already at the target.
    float velocity = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(2.0f, 2.0f, velocity, 0.3f, 100.0f, 0.0f), 2.0f);
    EXPECT_EQ(velocity, 0.0f);
    Vector3 v3(0.0f);
    ExpectNear(SmoothDamp(Vector3(1), Vector3(1), v3, 0.3f, 100.0f, 0.0f), Vector3(1));
    ExpectNear(v3, Vector3(0));
    EXPECT_LT(Mathf::SmoothDamp(0.0f, 10.0f, velocity, 0.3f, 100.0f, 0.1f), 10.0f);

    float f = 0;
    int i = 0;
    EXPECT_FALSE(ParseFloat("+-1", f));
    EXPECT_FALSE(ParseInt("+-1", i));
    EXPECT_TRUE(ParseInt("+7", i));
    EXPECT_EQ(i, 7);
}
