/*
 * Small vector helpers, most of them built on snapping a vector to its nearest axis. Snap does the
 * search, SnapDefault runs it over the six default axes, and the up, right, horizontal and
 * vertical queries reason about the snapped result instead of the raw vector. No state is kept
 * between calls.
 */
#include "foundation/stagecore/vectors/VectorExtensions.h"

#include <cmath>
#include <limits>

#include "foundation/stagecore/math/MathfExtensions.h"
#include "platform/runtime/Time.h"

namespace Thornquill::StageCore {

using Platform::Vector2;
using Platform::Vector3;
namespace Vec = Platform::Vec;

Vector2 VectorExtensions::ToVector2(const Vector3& value) { return {value.x, value.y}; }

Vector3 VectorExtensions::ToVector3(const Vector2& value) { return {value.x, value.y, 0.0f}; }

Vector2 VectorExtensions::Clamp(const Vector2& value, float min, float max) {
    return {FloatExtensions::Clamp(value.x, min, max), FloatExtensions::Clamp(value.y, min, max)};
}

Vector2 VectorExtensions::Clamp(const Vector2& value, const Vector2& min, const Vector2& max) {
    return {FloatExtensions::Clamp(value.x, min.x, max.x), FloatExtensions::Clamp(value.y, min.y, max.y)};
}

Vector3 VectorExtensions::Clamp(const Vector3& value, float min, float max) {
    return {FloatExtensions::Clamp(value.x, min, max), FloatExtensions::Clamp(value.y, min, max),
            FloatExtensions::Clamp(value.z, min, max)};
}

bool VectorExtensions::IsNaN(const Vector3& vector) {
    return std::isnan(vector.x) || std::isnan(vector.y) || std::isnan(vector.z);
}

Vector3 VectorExtensions::Smooth(const Vector3& v, const Vector3& target, float dampingFactor) {
    return Platform::Lerp(v, target, Platform::Time::DeltaTime() * dampingFactor);
}

Vector2 VectorExtensions::GetCenter(std::span<const Vector2> points) {
    // Without points the running bounds stay inverted and would give an infinite centre.
    if (points.empty()) return Vector2(0.0f);
    constexpr float big = std::numeric_limits<float>::max();
    // Inverted bounds, so that the first point replaces both. The result is the middle of the
    // extremes, not the average: (0, 0), (0, 0) and (6, 2) give (3, 1).
    Vector2 min(big, big), max(-big, -big);
    for (const Vector2& p : points) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    return min + (max - min) / 2.0f;
}

std::span<const Vector3> VectorExtensions::GetDefaultAxes() {
    // Static, because the returned span only points at the array. The order decides ties in Snap,
    // so a horizontal axis beats a vertical one.
    static constexpr Vector3 axes[] = {Vec::Forward, Vec::Back, Vec::Left, Vec::Right, Vec::Up, Vec::Down};
    return axes;
}

Vector3 VectorExtensions::Snap(const Vector3& vector, std::span<const Vector3> snapAxes) {
    float m = Platform::Magnitude(vector);
    float best = std::numeric_limits<float>::max();
    Vector3 result(0.0f);
    for (const Vector3& axis : snapAxes) {
        // Giving each axis the vector's length makes the smallest distance mean the smallest
        // angle. For (3, 0, 4), axis (0, 0, 1) becomes (0, 0, 5) at distance 3.16 and (1, 0, 0)
        // becomes (5, 0, 0) at 4.47, so the former wins.
        float distance = Platform::Distance(vector, Platform::Normalized(axis) * m);
        if (distance < best) {
            result = axis;
            best = distance;
        }
    }
    return result;
}

Vector3 VectorExtensions::SnapDefault(const Vector3& vector) { return Snap(vector, GetDefaultAxes()); }

Vector3 VectorExtensions::GetUpVector(const Vector3& vector) {
    Vector3 s = SnapDefault(vector);
    // Exact comparison works because Snap returns an unchanged copy of an axis.
    if (s == Vec::Right || s == Vec::Left || s == Vec::Forward || s == Vec::Back) return Vec::Up;
    return Vec::Forward;
}

// The operand order fixes the sign, and the result is not normalised: its length grows with the
// vector's.
Vector3 VectorExtensions::GetRightVector(const Vector3& vector) { return Platform::Cross(GetUpVector(vector), vector); }

bool VectorExtensions::IsHorizontalTo(const Vector3& vector, const Vector3& direction) {
    // Snapping direction first makes the cross product an axis too, so it can be compared exactly;
    // either sign counts.
    Vector3 r = GetRightVector(SnapDefault(direction));
    Vector3 s = SnapDefault(vector);
    return s == r || s == -r;
}

bool VectorExtensions::IsVerticalTo(const Vector3& vector, const Vector3& direction) {
    // For a mainly vertical direction this is the forward axis, so forward and back then count as
    // vertical to it.
    Vector3 u = GetUpVector(SnapDefault(direction));
    Vector3 s = SnapDefault(vector);
    return s == u || s == -u;
}

bool VectorComparer::Equals(const Vector3& x, const Vector3& y) const { return MathfExtensions::IsEqual(x, y); }

}  // namespace Thornquill::StageCore
