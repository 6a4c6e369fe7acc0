/*
 * Small numeric helpers for comparing, snapping, wrapping, easing and clamping, with a few for
 * colours, time and curved motion. They keep no state of their own: PingPongRange leaves its
 * direction flag with the caller, and some read the platform's clock, screen or random source. The
 * float comparisons all rest on the same absolute tolerance, and the easing functions clamp their
 * input first. Most do not check their arguments, so the preconditions noted below are the
 * caller's to keep.
 */
#include "foundation/stagecore/math/MathfExtensions.h"

#include <bit>
#include <cmath>
#include <limits>

#include "platform/core/Exceptions.h"
#include "platform/math/Random.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Time.h"

namespace Thornquill::StageCore {

using Platform::Bounds;
using Platform::Vector3;

bool MathfExtensions::IsZero(float value) { return std::fabs(value) < EPSILON; }

// The tolerance is absolute and strict, so it does not scale with the size of the values. A NaN on
// either side compares as unequal.
bool MathfExtensions::IsEqual(float valueA, float valueB) { return std::fabs(valueA - valueB) < EPSILON; }

bool MathfExtensions::IsEqual(const Vector3& vectorA, const Vector3& vectorB) {
    return IsEqual(vectorA.x, vectorB.x) && IsEqual(vectorA.y, vectorB.y) && IsEqual(vectorA.z, vectorB.z);
}

// Not clamped: 15 between 10 and 20 gives 0.5, and 25 gives 1.5. Start and end must differ, since
// their difference is the divisor; a start above the end works and runs downwards.
float MathfExtensions::Percentage01(float value, float start, float end) { return (value - start) / (end - start); }

// Squeezes 0..1 into newStart..1: with newStart 0.2, 0 gives 0.2, 0.5 gives 0.6 and 1 stays 1.
float MathfExtensions::MapUp(float value, float newStart) { return (1.0f - newStart) * value + newStart; }

float MathfExtensions::Snap(float value, float snapStep) {
    if (snapStep == 0.0f) return value;
    // In the default rounding mode halves go to the even neighbour: with step 1, 2.5 snaps to 2
    // and 3.5 to 4.
    return std::nearbyint(value / snapStep) * snapStep;
}

float MathfExtensions::SnapFloor(float value, float snapStep) {
    if (snapStep == 0.0f) return value;
    // Rounds towards negative infinity, not towards zero: -1.2 with step 0.5 gives -1.5, where
    // SnapCeil gives -1.
    return std::floor(value / snapStep) * snapStep;
}

float MathfExtensions::SnapCeil(float value, float snapStep) {
    if (snapStep == 0.0f) return value;
    return std::ceil(value / snapStep) * snapStep;
}

float MathfExtensions::Wrap01(float value) {
    // The small bias keeps positive whole numbers at 1 instead of 0.
    float a = std::fabs(value);
    float b = std::floor(a - 0.00001f);
    // For magnitudes below the bias the floor is -1, and without this line an input of 0 would
    // give 1.
    if (b < 0.0f) b = 0.0f;
    // Negative values count back from the next whole number: 2.3 gives about 0.3, 2 gives 1 and
    // -0.3 gives 0.7.
    return value >= 0.0f ? a - b : (b + 1.0f) - a;
}

// Jumps to the opposite end and drops the excess: in 0..9, both 10 and 12 give 0. This suits
// stepping an index by one, not modular arithmetic.
int MathfExtensions::WrapRange(int value, int min, int max) {
    if (value > max) return min;
    if (value < min) return max;
    return value;
}

// Corrects by one turn at most, so the result lies in 0..360 only for inputs from -360 up to, but
// not including, 720. An input of 725 gives 365.
float MathfExtensions::WrapAngle(float value) {
    if (value >= 360.0f) return value - 360.0f;
    if (value < 0.0f) return value + 360.0f;
    return value;
}

// Moves the value between -range/2 and range/2, one frame's step per call. The caller must pass
// the same flag each time, because between the ends it alone holds the direction.
float MathfExtensions::PingPongRange(float currentValue, float range, float speed, bool& isPingingUp) {
    float half = range * 0.5f;
    if (currentValue >= half)
        isPingingUp = false;
    else if (currentValue <= -half)
        isPingingUp = true;

    // A zero range counts as being at the turning point, so the slowest factor applies.
    float f = half != 0.0f ? std::fabs(currentValue / half) : std::numeric_limits<float>::infinity();
    // Full speed up to 90 percent of the way out, then slower: 0.95 gives a factor of 0.5, and
    // from 0.97 on it stays at 0.3. The lower limit keeps the value from stalling before it
    // reaches the turning point.
    float factor = f < 0.9f ? 1.0f : FloatExtensions::Clamp(1.0f - 10.0f * (f - 0.9f), 0.3f, 1.0f);
    float step = factor * speed * Platform::Time::DeltaTime();
    return isPingingUp ? currentValue + step : currentValue - step;
}

// Maps 0 to 0 and 1 to 1, bending the curve between: with amount 4, 0.5 gives (2 - 1) / 3, about
// 0.33. The amount must be positive and not 1, which would divide zero by zero.
float MathfExtensions::Exponentialify(float value, float amount) {
    float v = FloatExtensions::Clamp(value, 0.0f, 1.0f);
    return (std::pow(amount, v) - 1.0f) / (amount - 1.0f);
}

// The inverse of Exponentialify for the same amount: with 4, one third gives log 2 / log 4 = 0.5.
// The same limits on the amount apply.
float MathfExtensions::Logarithmify(float value, float amount) {
    float v = FloatExtensions::Clamp(value, 0.0f, 1.0f);
    // log base amount of 1 + (amount - 1) * v; log1p keeps v = 0 at exactly 0.
    return std::log1p((amount - 1.0f) * v) / std::log(amount);
}

// Each half is stretched to 0..1, eased and halved again, and both meet at 0.5. With amount 4,
// 0.25 gives about 0.17 and 0.75 about 0.83, a slow start and a slow end.
float MathfExtensions::ExpoLogarithmify(float value, float amount) {
    if (value < 0.5f) return Exponentialify(2.0f * value, amount) * 0.5f;
    return Logarithmify((value - 0.5f) * 2.0f, amount) * 0.5f + 0.5f;
}

int MathfExtensions::GetNextPowerOf2(int value) {
    if (value <= 0) return 0;
    // 1 << 30 is the largest power of two an int can hold, so anything above it has no answer.
    if (value > (1 << 30)) throw Platform::ArgumentOutOfRangeException("value");
    return static_cast<int>(std::bit_ceil(static_cast<unsigned>(value)));
}

int MathfExtensions::GetNextPowerOf2Sqrt(int value) {
    if (value <= 0) return 0;
    // The root loses its fraction before the rounding up: 17 becomes 4 and stays 4, while 30
    // becomes 5 and gives 8.
    return GetNextPowerOf2(static_cast<int>(std::sqrt(static_cast<double>(value))));
}

Bounds MathfExtensions::GetFaceBounds(const Bounds& bounds, const Platform::Ray& ray) {
    Vector3 mn = bounds.Min(), mx = bounds.Max();
    // The six faces as flat boxes, in the order min x, max x, min y, max y, min z, max z.
    const Vector3 corners[6][2] = {
        {{mn.x, mn.y, mn.z}, {mn.x, mx.y, mx.z}}, {{mx.x, mn.y, mn.z}, {mx.x, mx.y, mx.z}},
        {{mn.x, mn.y, mn.z}, {mx.x, mn.y, mx.z}}, {{mn.x, mx.y, mn.z}, {mx.x, mx.y, mx.z}},
        {{mn.x, mn.y, mn.z}, {mx.x, mx.y, mn.z}}, {{mn.x, mn.y, mx.z}, {mx.x, mx.y, mx.z}},
    };
    Bounds result;
    float best = std::numeric_limits<float>::max();
    for (const auto& c : corners) {
        Bounds face;
        face.SetMinMax(c[0], c[1]);
        float distance = 0.0f;
        // The nearest face hit wins. On equal distances, as on a shared edge, the later face in
        // the table replaces the earlier one. If none is hit, the result stays a default Bounds.
        if (face.IntersectRay(ray, distance) && distance <= best) {
            result = face;
            best = distance;
        }
    }
    return result;
}

bool FloatExtensions::IsEqual(float value, float otherValue) { return MathfExtensions::IsEqual(value, otherValue); }

bool FloatExtensions::IsZero(float value) { return IsEqual(value, 0.0f); }

bool FloatExtensions::IsSmallerOrEqual(float value, float otherValue) {
    return value < otherValue || IsEqual(value, otherValue);
}

bool FloatExtensions::IsGreaterOrEqual(float value, float otherValue) {
    return value > otherValue || IsEqual(value, otherValue);
}

// With min above max the result is max. A NaN value gives min, because the inner comparison is
// false and std::max then keeps its first argument.
float FloatExtensions::Clamp(float value, float min, float max) { return std::min(max, std::max(min, value)); }

// Subtracts the threshold instead of just gating, so there is no jump at the edge: with threshold
// 2, 1.9 gives 0, 2 gives 0 and 5 gives 3.
float FloatExtensions::Cut(float value, float threshold) { return value < threshold ? 0.0f : value - threshold; }

float FloatExtensions::Distance(float value, float otherValue) { return std::fabs(value - otherValue); }

float FloatExtensions::MakePositive(float value) { return std::fabs(value); }

float FloatExtensions::ToCentimeters(float value) {
    return static_cast<float>(Platform::Screen::Width()) / Platform::Screen::Dpi() * 2.54f * value;
}

int IntExtensions::Clamp(int value, int min, int max) { return std::min(max, std::max(min, value)); }

// Components are not clamped, so values outside 0..255 give channels outside 0..1. Alpha is fixed
// at 1.
Platform::Color ColorExtensions::FromRGB(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}

Platform::Color RandomExtensions::NextColor() {
    float r = static_cast<float>(Platform::Random::Range(0, 255)) / 255.0f;
    float g = static_cast<float>(Platform::Random::Range(0, 255)) / 255.0f;
    float b = static_cast<float>(Platform::Random::Range(0, 255)) / 255.0f;
    return {r, g, b, 1.0f};
}

// Outside play mode a constant step stands in for the frame time.
float TimeExtensions::DeltaTime() {
    return Platform::Application::IsPlaying() ? Platform::Time::DeltaTime() : EditorUpdateRate;
}

// Blends two straight paths that both reach the target at t = 1: one from the start position, one
// along the start rotation's forward axis. A tBend of 0 follows the first and 1 the second. If
// both parameters run from 0 to 1 together, the motion leaves the start heading for the target and
// arrives facing along that axis. Only tBend is clamped, so t beyond 1 overshoots.
PseudoCurve PseudoCurve::CreateFromTo(const Vector3& startPosition, const Vector3& targetPosition,
                                      const Platform::Quaternion& startRotation, float t, float tBend) {
    float s = FloatExtensions::Clamp(tBend, 0.0f, 1.0f);
    Vector3 d = targetPosition - startPosition;
    // Given the same length as the direct way, so both paths cover equal distance and the blended
    // direction stays comparable in size.
    Vector3 bent = (startRotation * Platform::Vec::Forward) * Platform::Magnitude(d);
    Vector3 a = startPosition + d * t;
    Vector3 b = (targetPosition - bent) + bent * t;
    return PseudoCurve(a + (b - a) * s, d + (bent - d) * s);
}

}  // namespace Thornquill::StageCore
