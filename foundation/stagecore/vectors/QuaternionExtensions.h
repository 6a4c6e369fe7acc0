#pragma once
#include "platform/math/Math.h"

namespace Thornquill::StageCore {

// Quaternion algebra up to spherical quadrangle interpolation (squad).
class QuaternionExtensions {
public:
    QuaternionExtensions() = delete;

    // Frame-rate independent approach: slerp by the scaled frame delta times dampingFactor.
    static Platform::Quaternion Smooth(const Platform::Quaternion& q, const Platform::Quaternion& target,
                                       float dampingFactor);
    static float GetMagnitude(const Platform::Quaternion& q);
    static Platform::Quaternion Normalize(const Platform::Quaternion& q);
    static Platform::Quaternion MultiplyScalar(const Platform::Quaternion& q, float s);
    static Platform::Quaternion Add(const Platform::Quaternion& q, const Platform::Quaternion& other);
    static Platform::Quaternion Subtract(const Platform::Quaternion& q, const Platform::Quaternion& other);
    // The conjugate: the inverse of a unit rotation.
    static Platform::Quaternion Inverse(const Platform::Quaternion& q);
    // Logarithm of whichever of q and -q has w >= 0; w of the result is 0.
    static Platform::Quaternion Ln(const Platform::Quaternion& q);
    static Platform::Quaternion Exp(const Platform::Quaternion& q);
    static Platform::Quaternion LnDif(const Platform::Quaternion& q, const Platform::Quaternion& other);
    static Platform::Quaternion SquadTangent(const Platform::Quaternion& previous, const Platform::Quaternion& center,
                                             const Platform::Quaternion& next);
    static Platform::Quaternion FastSquad(const Platform::Quaternion& q1, const Platform::Quaternion& q2,
                                          const Platform::Quaternion& q1Tangent,
                                          const Platform::Quaternion& q2Tangent, float s);
    // Interpolates between q1 and q2.
    static Platform::Quaternion Squad(const Platform::Quaternion& q0, const Platform::Quaternion& q1,
                                      const Platform::Quaternion& q2, const Platform::Quaternion& q3, float s);
    // Direction forms: each direction becomes the rotation looking along it with
    // VectorExtensions::GetUpVector as its up.
    static Platform::Quaternion Squad(const Platform::Vector3& d0, const Platform::Vector3& d1,
                                      const Platform::Vector3& d2, const Platform::Vector3& d3, float s);
    static Platform::Quaternion FastSquad(const Platform::Vector3& d0, const Platform::Vector3& d1,
                                          const Platform::Vector3& d0Tangent, const Platform::Vector3& d1Tangent,
                                          float s);
    // Turns at most maxAngle * t degrees of Euler-angle distance, and at least 0.1% of the way.
    static Platform::Quaternion SmoothDamp(const Platform::Quaternion& q1, const Platform::Quaternion& q2,
                                           float maxAngle, float t);
};

}  // namespace Thornquill::StageCore
