/*
 * Checks number, vector, curve, bounds, time and colour helpers against fixed expected values.
 * Functions that give one number share a table: each row holds a name, a deferred computation, the
 * result and a tolerance, and one parameterized test runs each row as a separate case. Helpers
 * with vector results or with state have tests of their own. Frame time and the playing flag are
 * global, so the tests that set them put them back at the end.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <functional>

#include "foundation/stagecore/math/MathfExtensions.h"
#include "platform/core/Exceptions.h"
#include "platform/math/Random.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/TimeInternal.h"

using namespace Thornquill::StageCore;
using Platform::Bounds;
using Platform::Ray;
using Platform::Vector3;

namespace {

// One row of the table. The call is wrapped in a function, so it runs inside its own test and not
// while the table is being built. A tolerance left out is 0 and demands the exact value, which
// suits results such as 1.5 that binary floating point holds exactly.
struct ScalarCase {
    const char* name;
    std::function<double()> compute;
    double expected;
    double tolerance = 0.0;
};

// Lets yes/no functions share the numeric table: true is expected as 1, false as 0.
double B(bool v) { return v ? 1.0 : 0.0; }

// Some rows pin down choices that are easy to break. Clamp lets the maximum win when the limits
// are swapped. Wrap01 keeps whole positive numbers at 1 and whole negative ones at 0. WrapAngle
// corrects by 360 once, so 725 gives 365. Snap rounds halves to even: 0.25 / 0.5 is 0.5 and goes
// to 0, while 0.75 / 0.5 is 1.5 and goes to 2 steps, which is 1. MapUp(0.5, 0.2) is 0.2 + 0.5 *
// 0.8 = 0.6.
const ScalarCase c_scalarCases[] = {
    {"IsEqual within tolerance", [] { return B(MathfExtensions::IsEqual(1.0f, 1.0009f)); }, 1},
    {"IsEqual at tolerance is strict", [] { return B(MathfExtensions::IsEqual(1.0f, 1.001f)); }, 0},
    {"IsGreaterOrEqual just below", [] { return B(FloatExtensions::IsGreaterOrEqual(0.9995f, 1.0f)); }, 1},
    {"IsSmallerOrEqual clearly above", [] { return B(FloatExtensions::IsSmallerOrEqual(1.01f, 1.0f)); }, 0},
    {"IsZero", [] { return B(FloatExtensions::IsZero(-0.0009f)); }, 1},
    {"Clamp with min above max gives max", [] { return FloatExtensions::Clamp(5, 3, 1); }, 1},
    {"int Clamp with min above max gives max", [] { return IntExtensions::Clamp(5, 3, 1); }, 1},
    {"Cut below threshold", [] { return FloatExtensions::Cut(0.4f, 0.5f); }, 0},
    {"Cut above threshold", [] { return FloatExtensions::Cut(2.0f, 0.5f); }, 1.5},
    {"Percentage01 unclamped", [] { return MathfExtensions::Percentage01(15, 10, 12); }, 2.5},
    {"MapUp", [] { return MathfExtensions::MapUp(0.5f, 0.2f); }, 0.6, 1e-6},
    {"Wrap01 1", [] { return MathfExtensions::Wrap01(1); }, 1},
    {"Wrap01 2", [] { return MathfExtensions::Wrap01(2); }, 1},
    {"Wrap01 -1", [] { return MathfExtensions::Wrap01(-1); }, 0},
    {"Wrap01 -0.25", [] { return MathfExtensions::Wrap01(-0.25f); }, 0.75, 1e-6},
    {"Wrap01 0", [] { return MathfExtensions::Wrap01(0); }, 0},
    {"Wrap01 2.25", [] { return MathfExtensions::Wrap01(2.25f); }, 0.25, 1e-6},
    {"Wrap01 just above a whole number", [] { return MathfExtensions::Wrap01(1.000005f); }, 1.000005, 1e-6},
    {"WrapAngle corrects once", [] { return MathfExtensions::WrapAngle(725); }, 365},
    {"WrapAngle negative", [] { return MathfExtensions::WrapAngle(-10); }, 350},
    {"WrapRange above max gives min", [] { return MathfExtensions::WrapRange(12, 0, 10); }, 0},
    {"WrapRange below min gives max", [] { return MathfExtensions::WrapRange(-1, 0, 10); }, 10},
    {"Snap half goes to even (down)", [] { return MathfExtensions::Snap(0.25f, 0.5f); }, 0},
    {"Snap half goes to even (up)", [] { return MathfExtensions::Snap(0.75f, 0.5f); }, 1},
    {"Snap nearest", [] { return MathfExtensions::Snap(1.3f, 0.5f); }, 1.5},
    {"Snap zero step keeps value", [] { return MathfExtensions::Snap(1.3f, 0.0f); }, 1.3, 1e-6},
    {"SnapFloor", [] { return MathfExtensions::SnapFloor(-0.1f, 0.5f); }, -0.5},
    {"SnapCeil", [] { return MathfExtensions::SnapCeil(0.6f, 0.5f); }, 1},
    {"Exponentialify(0.5, 4)", [] { return MathfExtensions::Exponentialify(0.5f, 4); }, 1.0 / 3.0, 1e-6},
    {"Logarithmify(0.5, 8)", [] { return MathfExtensions::Logarithmify(0.5f, 8); }, std::log(4.5) / std::log(8.0), 1e-6},
    {"ExpoLogarithmify(0.25, 8)", [] { return MathfExtensions::ExpoLogarithmify(0.25f, 8); }, 0.1306, 1e-4},
    {"ExpoLogarithmify(0.75, 8)", [] { return MathfExtensions::ExpoLogarithmify(0.75f, 8); }, 0.8617, 1e-4},
    {"ExpoLogarithmify(0.5, 2)", [] { return MathfExtensions::ExpoLogarithmify(0.5f, 2); }, 0.5, 1e-6},
    {"ExpoLogarithmify(0.5, 8)", [] { return MathfExtensions::ExpoLogarithmify(0.5f, 8); }, 0.5, 1e-6},
    {"ExpoLogarithmify above 1 clamps", [] { return MathfExtensions::ExpoLogarithmify(3, 4); }, 1, 1e-6},
    {"ExpoLogarithmify below 0 clamps", [] { return MathfExtensions::ExpoLogarithmify(-2, 4); }, 0, 1e-6},
    {"Exponentialify and Logarithmify invert", [] {
         // With base 4 the first function gives (4^0.3 - 1) / 3 and the second takes log(1 + 3x) /
         // log(4) of that, which returns 0.3. Two rounded float steps need the wider tolerance.
         // The combined curve uses both on half the range each: at 0.25 with base 8 it is 0.5 *
         // (8^0.5 - 1) / 7, about 0.1306.
         return MathfExtensions::Logarithmify(MathfExtensions::Exponentialify(0.3f, 4), 4);
     }, 0.3, 1e-5},
    {"GetNextPowerOf2(0)", [] { return MathfExtensions::GetNextPowerOf2(0); }, 0},
    {"GetNextPowerOf2(-5)", [] { return MathfExtensions::GetNextPowerOf2(-5); }, 0},
    {"GetNextPowerOf2(1)", [] { return MathfExtensions::GetNextPowerOf2(1); }, 1},
    {"GetNextPowerOf2(5)", [] { return MathfExtensions::GetNextPowerOf2(5); }, 8},
    {"GetNextPowerOf2(8)", [] { return MathfExtensions::GetNextPowerOf2(8); }, 8},
    {"GetNextPowerOf2(2^29 + 1)", [] { return MathfExtensions::GetNextPowerOf2((1 << 29) + 1); }, 1 << 30},
    {"GetNextPowerOf2Sqrt(10)", [] { return MathfExtensions::GetNextPowerOf2Sqrt(10); }, 4},
    {"GetNextPowerOf2Sqrt(17)", [] { return MathfExtensions::GetNextPowerOf2Sqrt(17); }, 4},
    {"GetNextPowerOf2Sqrt(-4)", [] { return MathfExtensions::GetNextPowerOf2Sqrt(-4); }, 0},
};

// Adds nothing to the base; it gives the parameterized test and its instantiation a common suite
// name.
class ScalarTable : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(ScalarTable, GivesExpectedValue) {
    const auto& c = GetParam();
    EXPECT_NEAR(c.compute(), c.expected, c.tolerance) << c.name;
}

// Test names may hold letters, digits and underscores and must differ from each other. Each other
// character becomes one underscore, so "(-5)" and "(5)" stay apart by the extra underscore for the
// minus. A new row needs a name that is still unique after this.
INSTANTIATE_TEST_SUITE_P(MathfExtensions, ScalarTable, ::testing::ValuesIn(c_scalarCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Compares each component on its own with a margin of 0.0001, so one run reports every component
// that is off.
void ExpectVector(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

}  // namespace

TEST(MathfExtensions, GetNextPowerOf2RefusesValuesWithoutIntAnswer) {
    // 2^30 is the largest power of two a 32-bit int holds. One more would need 2^31, so it has to
    // throw instead of overflowing.
    EXPECT_EQ(MathfExtensions::GetNextPowerOf2(1 << 30), 1 << 30);
    EXPECT_THROW(MathfExtensions::GetNextPowerOf2((1 << 30) + 1), Platform::ArgumentOutOfRangeException);
}

TEST(MathfExtensions, VectorIsEqualChecksEveryComponent) {
    // Differences of 0.0009 pass and 0.002 fails. The failing pairs differ in one component each,
    // z and then y, so a check that skipped either would be noticed.
    EXPECT_TRUE(MathfExtensions::IsEqual(Vector3(1, 2, 3), Vector3(1.0009f, 1.9991f, 3)));
    EXPECT_FALSE(MathfExtensions::IsEqual(Vector3(1, 2, 3), Vector3(1, 2, 3.002f)));
    EXPECT_FALSE(MathfExtensions::IsEqual(Vector3(1, 2, 3), Vector3(1, 2.002f, 3)));
}

// At t = 1 the curve has to meet the target whatever the bend and rotation. At t = 0 without bend
// it starts at the start point, and its vector is the whole way to the target.
TEST(PseudoCurve, EndsAtTargetForEveryBendAndStartsAtStartWhenStraight) {
    Vector3 s(1, 2, 3), t(10, -4, 7);
    Platform::Quaternion r = Platform::Euler(20, 70, 0);
    for (float bend : {0.0f, 0.3f, 1.0f, 2.0f})
        ExpectVector(PseudoCurve::CreateFromTo(s, t, r, 1.0f, bend).CurrentPosition, t);
    PseudoCurve start = PseudoCurve::CreateFromTo(s, t, r, 0.0f, 0.0f);
    ExpectVector(start.CurrentPosition, s);
    ExpectVector(start.CurrentVector, t - s);

    // Fully bent from the identity rotation: the path runs along forward into the target.
    Vector3 target(3, 0, 4);
    // From the origin to (3, 0, 4) is a distance of 5. Fully bent, the path covers that length
    // along forward (0, 0, 1) and so begins 5 before the target, at (3, 0, -1).
    PseudoCurve bent = PseudoCurve::CreateFromTo(Vector3(0), target, Platform::QuatIdentity(), 0.0f, 1.0f);
    ExpectVector(bent.CurrentPosition, Vector3(3, 0, -1));
    ExpectVector(bent.CurrentVector, Vector3(0, 0, 5));
    // tBend above 1 is clamped; t is not (the path overshoots past the target).
    ExpectVector(PseudoCurve::CreateFromTo(Vector3(0), target, Platform::QuatIdentity(), 0.0f, 5.0f).CurrentPosition,
                 Vector3(3, 0, -1));
    ExpectVector(PseudoCurve::CreateFromTo(Vector3(0), target, Platform::QuatIdentity(), 2.0f, 0.0f).CurrentPosition,
                 Vector3(6, 0, 8));
}

TEST(MathfExtensions, GetFaceBoundsGivesFirstFaceHit) {
    Bounds box(Vector3(0), Vector3(2, 4, 6));  // min (-1,-2,-3), max (1,2,3)
    // The ray enters through the side at z = -3 and leaves at z = 3; the nearer one counts. The
    // result is a box of zero depth there, with the full width and height of the original.
    Bounds front = MathfExtensions::GetFaceBounds(box, Ray(Vector3(0, 0, -10), Vector3(0, 0, 1)));
    ExpectVector(front.Min(), Vector3(-1, -2, -3));
    ExpectVector(front.Max(), Vector3(1, 2, -3));

    // The hit is off centre at y = z = 0.5, yet the whole face at x = 1 is returned, not an area
    // around the hit point.
    Bounds right = MathfExtensions::GetFaceBounds(box, Ray(Vector3(10, 0.5f, 0.5f), Vector3(-1, 0, 0)));
    ExpectVector(right.Min(), Vector3(1, -2, -3));
    ExpectVector(right.Max(), Vector3(1, 2, 3));

    // This ray points away from the box. A miss gives a default Bounds instead of an error, so
    // callers have to compare against that.
    Bounds miss = MathfExtensions::GetFaceBounds(box, Ray(Vector3(10, 10, 10), Vector3(1, 0, 0)));
    EXPECT_EQ(miss, Bounds());
}

TEST(MathfExtensions, PingPongRangeTurnsAndSlowsNearTheEnds) {
    Platform::TimeInternal::Reset();
    // A frame of 0.1 s at speed 1 gives a full step of 0.1. The range of 2 spans -1 to 1 around
    // zero.
    Platform::TimeInternal::BeginFrame(0.1f, 0.1f);
    // Passed by reference and carried from call to call: each call starts with the direction the
    // one before left, so the calls cannot be reordered.
    bool up = true;
    // Middle of the range: full speed.
    EXPECT_NEAR(MathfExtensions::PingPongRange(0.0f, 2.0f, 1.0f, up), 0.1f, 1e-6f);
    EXPECT_TRUE(up);
    // At the upper end the direction flips and the slowest factor applies.
    EXPECT_NEAR(MathfExtensions::PingPongRange(1.0f, 2.0f, 1.0f, up), 1.0f - 0.03f, 1e-6f);
    EXPECT_FALSE(up);
    // At 95% the factor is 0.5.
    EXPECT_NEAR(MathfExtensions::PingPongRange(-0.95f, 2.0f, 1.0f, up), -0.95f - 0.05f, 1e-6f);
    EXPECT_FALSE(up);
    // At the lower end the direction turns upward again, and the slowest factor of 0.3 gives a
    // step of 0.03.
    EXPECT_NEAR(MathfExtensions::PingPongRange(-1.0f, 2.0f, 1.0f, up), -0.97f, 1e-6f);
    EXPECT_TRUE(up);
    // A zero range stays finite.
    EXPECT_TRUE(std::isfinite(MathfExtensions::PingPongRange(0.0f, 0.0f, 1.0f, up)));
    Platform::TimeInternal::Reset();
}

// While playing, the helper returns the 0.05 s of the current frame; otherwise it returns the
// fixed editor rate. The flag is set back to true at the end for the tests that follow.
TEST(TimeExtensions, DeltaTimeFollowsFrameOnlyWhilePlaying) {
    Platform::TimeInternal::Reset();
    Platform::TimeInternal::BeginFrame(0.05f, 0.05f);
    Platform::Application::SetIsPlaying(true);
    EXPECT_FLOAT_EQ(TimeExtensions::DeltaTime(), 0.05f);
    Platform::Application::SetIsPlaying(false);
    EXPECT_FLOAT_EQ(TimeExtensions::DeltaTime(), TimeExtensions::EditorUpdateRate);
    Platform::Application::SetIsPlaying(true);
    Platform::TimeInternal::Reset();
}

TEST(ColorExtensions, ChannelsAreWholeNumbersOver255) {
    // 51 / 255 is 0.2, and alpha is 1 although it is not passed in.
    Platform::Color c = ColorExtensions::FromRGB(255, 0, 51);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 0.2f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);

    // A fixed seed draws the same 200 colours on each run, so a failure can be repeated.
    Platform::Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        Platform::Color n = RandomExtensions::NextColor();
        for (float ch : {n.r, n.g, n.b}) {
            float whole = ch * 255.0f;
            EXPECT_NEAR(whole, std::round(whole), 1e-3f);
            // The upper limit is exclusive: 255 is not drawn, so a random channel stays below 1.
            EXPECT_LE(std::round(whole), 254.0f);
            EXPECT_GE(ch, 0.0f);
        }
        EXPECT_EQ(n.a, 1.0f);
    }
}
