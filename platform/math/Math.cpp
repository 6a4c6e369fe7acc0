/*
 * Holds the longer bodies of the math helpers: damped and stepped movement, angles, rotations,
 * colour conversion, a ray test and number text. The functions keep no state; what must last
 * between calls, such as the velocity of SmoothDamp, belongs to the caller. Some build on others:
 * RotateTowards measures with Angle and then turns with a spherical interpolation, and
 * LookRotation falls back on FromToRotation. Zero or parallel vectors take early branches, since
 * the general formulas divide by a length. Arguments of inverse sines and cosines are clamped,
 * because rounding can push them just past 1 and give NaN.
 */
#include "platform/math/Math.h"

#include <charconv>

namespace Platform {

// Moves like a critically damped spring: velocity is read and rewritten on each call, so the
// caller must pass the same variable every frame.
float Math::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    // The arrival branch divides by the frame time: at 0 it would leave a NaN velocity.
    if (!(deltaTime > 0.0f)) return current;
    // The lower limit keeps the division for omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e^-x without calling exp: for x = 1 it gives 1 / 2.715 = 0.3683 against 0.3679.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // The spring aims at a nearer point when the distance was cut, which is how maxSpeed takes
    // effect; originalTo keeps the real goal for the overshoot test.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step passed the goal. From 0 towards 10, an output of 10.5 makes both sides
    // true and is set back to 10, which leaves a velocity of 0.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

// The vectors need not be normalised; one of zero length gives 0 degrees.
float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(glm::length2(from) * glm::length2(to));
    if (denom < 1e-15f) return 0.0f;
    float dot = Math::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * Math::Rad2Deg;
}

float Angle(const Vector2& from, const Vector2& to) {
    float denom = std::sqrt(glm::length2(from) * glm::length2(to));
    if (denom < 1e-15f) return 0.0f;
    float dot = Math::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * Math::Rad2Deg;
}

// The sign tells which side of the axis the cross product falls on: forward to right about up is
// +90. Parallel vectors have a zero cross product and keep the positive sign.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    Vector3 c = glm::cross(from, to);
    return glm::dot(axis, c) < 0.0f ? -a : a;
}

// Counterclockwise is positive with y up: (1, 0) to (0, 1) is +90. Exactly opposite vectors give
// +180, since Sign(0) is 1.
float SignedAngle(const Vector2& from, const Vector2& to) {
    float a = Angle(from, to);
    float s = Math::Sign(from.x * to.y - from.y * to.x);
    return a * s;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float sq = glm::length2(d);
    // A negative step moves away from the target. It has to be excluded here because its square is
    // positive: -2 at distance 1 would otherwise count as arrived.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTo = target;
    // The limit applies to the length of the whole vector, so a capped move keeps its direction.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    Vector3 tgt = current - change;
    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    Vector3 output = tgt + (change + temp) * exp;
    // A positive dot product means the output lies beyond the goal along the direction of travel.
    if (glm::dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

// Direction and length are interpolated separately: halfway from (2, 0, 0) to (0, 4, 0) points at
// 45 degrees with length 3.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Math::Clamp01(t);
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    Vector3 na = a / la, nb = b / lb;
    float dot = Math::Clamp(glm::dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(dot) * t;
    // What is left of nb after removing its part along na spans the plane of rotation.
    Vector3 rel = nb - na * dot;
    if (glm::length2(rel) < 1e-12f) {
        if (dot > 0.0f) return LerpUnclamped(a, b, t);
        // Opposite vectors define no plane, so a perpendicular is picked. Up replaces Right when
        // na lies close to the x axis, where the cross product would shrink towards zero.
        rel = glm::cross(na, std::fabs(na.x) < 0.9f ? Vec::Right : Vec::Up);
    }
    rel = Normalized(rel);
    return (na * std::cos(theta) + rel * std::sin(theta)) * Math::LerpUnclamped(la, lb, t);
}

Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                      float maxMagnitudeDelta) {
    float lc = glm::length(current), lt = glm::length(target);
    if (lc < 1e-6f || lt < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    float angle = Angle(current, target) * Math::Deg2Rad;
    // Share of the full angle allowed in this step: 90 degrees apart with a limit of 30 degrees in
    // radians gives one third.
    float t = angle > 0.0f ? std::min(1.0f, maxRadiansDelta / angle) : 1.0f;
    Vector3 dir = Normalized(Slerp(current / lc, target / lt, t));
    float mag = Math::MoveTowards(lc, lt, maxMagnitudeDelta);
    return dir * mag;
}

// The normal must have unit length. (1, -1, 0) on an up normal becomes (1, 1, 0).
Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
    return direction - 2.0f * glm::dot(direction, normal) * normal;
}

Quaternion Euler(float x, float y, float z) {
    Quaternion qx = glm::angleAxis(x * Math::Deg2Rad, Vec::Right);
    Quaternion qy = glm::angleAxis(y * Math::Deg2Rad, Vec::Up);
    Quaternion qz = glm::angleAxis(z * Math::Deg2Rad, Vec::Forward);
    // A quaternion product applies its right factor first, so changing this order changes the
    // meaning of every Euler angle.
    return qy * qx * qz;
}

static float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which this brings back to 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Vector3 EulerAngles(const Quaternion& q0) {
    Quaternion q = glm::normalize(q0);
    // R = Ry * Rx * Rz; R[2][1] (row 1, col 2) = -sin(x)
    Matrix4x4 m = glm::mat4_cast(q);
    float sx = -m[2][1];
    sx = Math::Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Beyond about 89.2 degrees of pitch, y and z turn about nearly the same axis and cannot be
    // told apart. The other branch puts the whole turn into y and sets z to 0.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {WrapDegrees(x * Math::Rad2Deg), WrapDegrees(y * Math::Rad2Deg), WrapDegrees(z * Math::Rad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Normalized(axis);
    if (glm::length2(n) == 0.0f) return QuatIdentity();
    return glm::angleAxis(degrees * Math::Deg2Rad, n);
}

// w is the cosine of half the angle, so the result spans 0 to 360 degrees. With almost no rotation
// the axis is undefined and Right is returned.
void ToAngleAxis(const Quaternion& q0, float& degrees, Vector3& axis) {
    Quaternion q = glm::normalize(q0);
    degrees = 2.0f * std::acos(Math::Clamp(q.w, -1.0f, 1.0f)) * Math::Rad2Deg;
    float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    axis = s > 1e-6f ? Vector3(q.x, q.y, q.z) / s : Vec::Right;
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalized(forward);
    if (glm::length2(f) == 0.0f) return QuatIdentity();
    Vector3 r = glm::cross(up, f);
    if (glm::length2(r) < 1e-12f) {
        // up parallel to forward: rotate the plain forward onto f
        return FromToRotation(Vec::Forward, f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    // GLM takes columns, so these are the images of right, up and forward.
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Normalized(from), b = Normalized(to);
    if (glm::length2(a) == 0.0f || glm::length2(b) == 0.0f) return QuatIdentity();
    float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-6f) return QuatIdentity();
    if (d <= -1.0f + 1e-6f) {
        // For a half turn, any axis perpendicular to a will do; Up steps in when a lies along
        // Right.
        Vector3 axis = glm::cross(Vec::Right, a);
        if (glm::length2(axis) < 1e-6f) axis = glm::cross(Vec::Up, a);
        return glm::angleAxis(Math::PI, glm::normalize(axis));
    }
    return glm::rotation(a, b);
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b0, float t) {
    t = Math::Clamp01(t);
    // q and -q are the same rotation; flipping the sign picks the shorter way.
    Quaternion b = glm::dot(a, b0) < 0.0f ? -b0 : b0;
    return glm::normalize(Quaternion(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                     a.z + (b.z - a.z) * t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // Rotations closer than about 0.16 degrees count as equal, and RotateTowards then returns its
    // target directly.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Math::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

// Points are scaled first, then rotated, then moved.
Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    Matrix4x4 m = glm::translate(Matrix4x4(1.0f), t) * glm::mat4_cast(r);
    return glm::scale(m, s);
}

Color Color::HSVToRGB(float h, float s, float v) {
    if (s == 0.0f) return {v, v, v, 1.0f};
    // Hue wraps, so 1.25 equals 0.25. Hue 0.5 at full s and v lands in sector 3 with f = 0 and
    // gives (0, 1, 1).
    h = h - std::floor(h);
    float hh = h * 6.0f;
    int i = static_cast<int>(std::floor(hh));
    float f = hh - static_cast<float>(i);
    float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    // A tiny negative hue can round to 1 after wrapping, making i 6; the remainder maps it back to
    // sector 0.
    switch (i % 6) {
        case 0: return {v, t, p, 1.0f};
        case 1: return {q, v, p, 1.0f};
        case 2: return {p, v, t, 1.0f};
        case 3: return {p, q, v, 1.0f};
        case 4: return {t, p, v, 1.0f};
        default: return {v, p, q, 1.0f};
    }
}

Color32 ToColor32(const Color& c) {
    // Rounded by adding a half rather than through lround: painting textures converts millions.
    auto conv = [](float f) {
        const float v = Math::Clamp01(f);
        return v > 0.0f ? static_cast<unsigned char>(v * 255.0f + 0.5f) : static_cast<unsigned char>(0);  // NaN: 0
    };
    return {conv(c.r), conv(c.g), conv(c.b), conv(c.a)};
}

Color ToColor(const Color32& c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    Vector3 mn = Min(), mx = Max();
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        // A ray parallel to this pair of faces never crosses them, so it can only hit if it starts
        // between them. This also avoids dividing by zero.
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[i] || o > mx[i]) return false;
            continue;
        }
        float t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        // The ray is inside the box between the latest entry and the earliest exit. From z = -5
        // along forward, a box from -1 to 1 gives 4 and 6, so distance is 4.
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (tmax < 0.0f) return false;
    distance = tmin > 0.0f ? tmin : 0.0f;
    return true;
}

// to_chars writes no terminator, so the end comes from r.ptr.
std::string FormatFloat(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string FormatDouble(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// from_chars rejects a leading plus, so it is removed first. Trailing characters make the result
// false, yet out may already hold the number before them: "1.5x" leaves 1.5.
bool ParseFloat(std::string_view text, float& out) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;  // one sign only
    }
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// A value beyond the int range returns false, as does "12.5", where reading stops at the point.
bool ParseInt(std::string_view text, int& out) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace Platform
