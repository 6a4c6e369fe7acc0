/*
 * Builds smooth rotation curves from plain quaternion arithmetic. Ln turns a relative rotation
 * into a vector that can be added and scaled, and Exp turns it back; SquadTangent uses both to
 * place a control rotation at a key. Squad derives two such controls and hands them to FastSquad,
 * which blends them in by nested slerps.
 */
#include "foundation/stagecore/vectors/QuaternionExtensions.h"

#include <cmath>

#include "foundation/stagecore/math/MathfExtensions.h"
#include "foundation/stagecore/vectors/VectorExtensions.h"
#include "platform/runtime/Time.h"

namespace Thornquill::StageCore {

using Platform::Quat;
using Platform::Quaternion;
using Platform::Vector3;

namespace {
// The up vector is an axis other than the one nearest to d, so the two are never parallel, which
// would leave the roll undefined.
Quaternion LookAlong(const Vector3& d) { return Platform::LookRotation(d, VectorExtensions::GetUpVector(d)); }
}  // namespace

Quaternion QuaternionExtensions::Smooth(const Quaternion& q, const Quaternion& target, float dampingFactor) {
    return Platform::Slerp(q, target, Platform::Time::DeltaTime() * dampingFactor);
}

float QuaternionExtensions::GetMagnitude(const Quaternion& q) {
    return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}

Quaternion QuaternionExtensions::Normalize(const Quaternion& q) { return MultiplyScalar(q, 1.0f / GetMagnitude(q)); }

Quaternion QuaternionExtensions::MultiplyScalar(const Quaternion& q, float s) {
    return Quat(q.x * s, q.y * s, q.z * s, q.w * s);
}

Quaternion QuaternionExtensions::Add(const Quaternion& q, const Quaternion& other) {
    return Quat(q.x + other.x, q.y + other.y, q.z + other.z, q.w + other.w);
}

Quaternion QuaternionExtensions::Subtract(const Quaternion& q, const Quaternion& other) {
    return Quat(q.x - other.x, q.y - other.y, q.z - other.z, q.w - other.w);
}

Quaternion QuaternionExtensions::Inverse(const Quaternion& q) { return Quat(-q.x, -q.y, -q.z, q.w); }

Quaternion QuaternionExtensions::Ln(const Quaternion& q) {
    float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // Avoids dividing by a vanishing m; near the identity the factor below tends to 1 anyway.
    if (MathfExtensions::IsZero(m)) return Quat(q.x, q.y, q.z, 0.0f);
    // atan (not atan2) keeps the angle within +-pi/2, i.e. the log of the w >= 0 twin.
    float k = std::atan(m / q.w) / m;
    // For a 90 degree turn m and w are both about 0.707, so the result has length 0.785: half the
    // angle in radians.
    return Quat(q.x * k, q.y * k, q.z * k, 0.0f);
}

Quaternion QuaternionExtensions::Exp(const Quaternion& q) {
    // Expects w to be 0, as Ln leaves it, since the magnitude counts all four components.
    float theta = GetMagnitude(q);
    float k = theta > MathfExtensions::EPSILON ? std::sin(theta) / theta : 1.0f;
    return Quat(q.x * k, q.y * k, q.z * k, std::cos(theta));
}

Quaternion QuaternionExtensions::LnDif(const Quaternion& q, const Quaternion& other) { return Ln(Inverse(q) * other); }

Quaternion QuaternionExtensions::SquadTangent(const Quaternion& previous, const Quaternion& center,
                                              const Quaternion& next) {
    // Both logs are relative to center, so evenly spaced turns about one axis cancel: keys at 0,
    // 30 and 60 degrees give the middle key itself as tangent.
    Quaternion sum = Add(LnDif(center, previous), LnDif(center, next));
    return center * Exp(MultiplyScalar(sum, -0.25f));
}

Quaternion QuaternionExtensions::FastSquad(const Quaternion& q1, const Quaternion& q2, const Quaternion& q1Tangent,
                                           const Quaternion& q2Tangent, float s) {
    // The outer weight is 0 at both ends, so the curve meets q1 and q2, and peaks at 0.5 for s =
    // 0.5.
    return Platform::Slerp(Platform::Slerp(q1, q2, s), Platform::Slerp(q1Tangent, q2Tangent, s), 2.0f * s * (1.0f - s));
}

Quaternion QuaternionExtensions::Squad(const Quaternion& q0, const Quaternion& q1, const Quaternion& q2,
                                       const Quaternion& q3, float s) {
    // q0 and q3 only shape the tangents. The next segment derives the same tangent at q2 from the
    // same three keys, which keeps the join smooth.
    return FastSquad(q1, q2, SquadTangent(q0, q1, q2), SquadTangent(q1, q2, q3), s);
}

Quaternion QuaternionExtensions::Squad(const Vector3& d0, const Vector3& d1, const Vector3& d2, const Vector3& d3,
                                       float s) {
    return Squad(LookAlong(d0), LookAlong(d1), LookAlong(d2), LookAlong(d3), s);
}

Quaternion QuaternionExtensions::FastSquad(const Vector3& d0, const Vector3& d1, const Vector3& d0Tangent,
                                           const Vector3& d1Tangent, float s) {
    return FastSquad(LookAlong(d0), LookAlong(d1), LookAlong(d0Tangent), LookAlong(d1Tangent), s);
}

Quaternion QuaternionExtensions::SmoothDamp(const Quaternion& q1, const Quaternion& q2, float maxAngle, float t) {
    // With a distance of 90, maxAngle 180 and t 0.1, the fraction is 18 / 90 = 0.2.
    float distance = Platform::Distance(Platform::EulerAngles(q1), Platform::EulerAngles(q2));
    // Equal rotations divide by zero; the positive infinity clamps to 1, a NaN to the minimum.
    float f = FloatExtensions::Clamp(maxAngle * t / distance, 0.001f, 1.0f);
    return Platform::Slerp(q1, q2, f);
}

}  // namespace Thornquill::StageCore
