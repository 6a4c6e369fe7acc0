#pragma once
#include <span>

#include "platform/math/Math.h"

namespace Thornquill::StageCore {

class VectorExtensions {
public:
    VectorExtensions() = delete;

    static Platform::Vector2 ToVector2(const Platform::Vector3& value);
    static Platform::Vector3 ToVector3(const Platform::Vector2& value);
    static Platform::Vector2 Clamp(const Platform::Vector2& value, float min, float max);
    static Platform::Vector2 Clamp(const Platform::Vector2& value, const Platform::Vector2& min,
                                   const Platform::Vector2& max);
    static Platform::Vector3 Clamp(const Platform::Vector3& value, float min, float max);
    static bool IsNaN(const Platform::Vector3& vector);
    // Frame-rate independent approach: lerp by the scaled frame delta times dampingFactor.
    static Platform::Vector3 Smooth(const Platform::Vector3& v, const Platform::Vector3& target, float dampingFactor);
    // Centre of the points' bounding rectangle; no points give the zero vector.
    static Platform::Vector2 GetCenter(std::span<const Platform::Vector2> points);

    // forward, back, left, right, up, down
    static std::span<const Platform::Vector3> GetDefaultAxes();
    // The axis (as given, not normalised) nearest to the vector once scaled to its length; an
    // earlier axis wins a tie, and no axes give the zero vector.
    static Platform::Vector3 Snap(const Platform::Vector3& vector, std::span<const Platform::Vector3> snapAxes);
    static Platform::Vector3 SnapDefault(const Platform::Vector3& vector);
    // Up for mainly horizontal vectors, forward for mainly vertical ones.
    static Platform::Vector3 GetUpVector(const Platform::Vector3& vector);
    static Platform::Vector3 GetRightVector(const Platform::Vector3& vector);
    static bool IsHorizontalTo(const Platform::Vector3& vector, const Platform::Vector3& direction);
    static bool IsVerticalTo(const Platform::Vector3& vector, const Platform::Vector3& direction);
};

// Tolerant equality of 3-vectors for linear searches. It offers no hash on purpose: no hash
// can agree with a tolerance, so it must not key a hashed container.
class VectorComparer {
public:
    bool Equals(const Platform::Vector3& x, const Platform::Vector3& y) const;
    bool operator()(const Platform::Vector3& x, const Platform::Vector3& y) const { return Equals(x, y); }
};

}  // namespace Thornquill::StageCore
