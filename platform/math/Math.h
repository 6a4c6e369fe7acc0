/*
 * Names the GLM types for the engine and adds small helpers for scalars, vectors, quaternions,
 * matrices, colours, rays and boxes, with the longer bodies only declared here. The names are
 * aliases, so GLM operators work on them directly and overloads such as Angle or Lerp are chosen
 * by argument type. Where a function has an Unclamped partner, the plain one limits t to 0..1 and
 * the partner extrapolates. Angles are in degrees unless a parameter name says radians. Values are
 * passed and returned without shared state.
 */
#pragma once
// Vector math with the engine's conventions on top of GLM: left-handed, forward (0,0,1),
// up (0,1,0), right (1,0,0); Euler angles in degrees applied z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace Platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

namespace Math {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest normal float, far below the rounding error of ordinary values; Approximately
// therefore adds a relative tolerance.
inline constexpr float Epsilon = 1.17549435e-38f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// An empty range gives 0 instead of a division by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// floor rounds down, so negative values wrap upwards too: -30 with length 360 gives 330. The clamp
// catches rounding just outside the range.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Folds a range of twice the length back on itself: 4 with length 3 gives 3 - |4 - 3| = 2.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// The tolerance grows with the larger value, about one part in a million, and has a tiny fixed
// minimum so that values at zero can still match.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
// A whole float as an int; NaN and values beyond the int range give INT_MIN, as the
// engine's conversion does, instead of undefined behaviour.
inline int WholeToInt(float whole) {
    // The upper bound is exclusive because 2147483647 has no exact float; the nearest one is
    // 2147483648, already too large for an int.
    return whole >= -2147483648.0f && whole < 2147483648.0f ? static_cast<int>(whole)
                                                            : std::numeric_limits<int>::min();
}
// Halfway cases go to the even whole number, as the engine does.
inline int RoundToInt(float v) { return WholeToInt(std::nearbyint(v)); }
// In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
inline float Round(float v) { return std::nearbyint(v); }
// Rounds down, not towards zero: -1.5 gives -2.
inline int FloorToInt(float v) { return WholeToInt(std::floor(v)); }
inline int CeilToInt(float v) { return WholeToInt(std::ceil(v)); }
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// Returns the target itself once it is within reach, so repeated steps end exactly on it. A
// negative maxDelta moves away.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
// Takes the shorter way round: 350 to 10 gives 20, and 10 to 350 gives -20. The result lies above
// -180 and up to 180.
inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
// t is a fraction between from and to, not a value in their range. 0.25 eases to 0.15625.
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
// A frame of no time (a paused game) moves nothing and keeps the velocity.
float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                 float maxSpeed, float deltaTime);
}  // namespace Math

namespace Vec {
// Euler, Slerp and the look rotations take their axes from these constants.
inline constexpr Vector3 Zero{0, 0, 0};
inline constexpr Vector3 One{1, 1, 1};
inline constexpr Vector3 Forward{0, 0, 1};
inline constexpr Vector3 Back{0, 0, -1};
inline constexpr Vector3 Up{0, 1, 0};
inline constexpr Vector3 Down{0, -1, 0};
inline constexpr Vector3 Right{1, 0, 0};
inline constexpr Vector3 Left{-1, 0, 0};
}  // namespace Vec

// Vectors
inline float Magnitude(const Vector3& v) { return glm::length(v); }
// Avoids the square root; compare it with a squared limit.
inline float SqrMagnitude(const Vector3& v) { return glm::length2(v); }
inline float Magnitude(const Vector2& v) { return glm::length(v); }
inline float SqrMagnitude(const Vector2& v) { return glm::length2(v); }
inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
inline float Distance(const Vector2& a, const Vector2& b) { return glm::length(a - b); }
inline float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
inline float Dot(const Vector2& a, const Vector2& b) { return glm::dot(a, b); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
// Vectors shorter than 1e-5 normalise to zero, as the engine does.
inline Vector3 Normalized(const Vector3& v) {
    float m = glm::length(v);
    return m > 1e-5f ? v / m : Vector3(0.0f);
}
// Uses the same 1e-5 cut-off as the 3D version, so a zero vector never divides by zero.
inline Vector2 Normalized(const Vector2& v) {
    float m = glm::length(v);
    return m > 1e-5f ? v / m : Vector2(0.0f);
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Math::Clamp01(t); }
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * Math::Clamp01(t); }
// A t of 1.5 lands half the distance beyond b.
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
inline Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
inline Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
// A zero vector never reaches the division, because its squared length cannot exceed the squared
// limit. (3, 4, 0) limited to 2.5 becomes (1.5, 2, 0).
inline Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = glm::length2(v);
    return sq > maxLength * maxLength ? v * (maxLength / std::sqrt(sq)) : v;
}
// Dividing by the squared length lets onNormal have any length: (3, 4, 0) onto (2, 0, 0) gives (3,
// 0, 0).
inline Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    float sq = glm::dot(onNormal, onNormal);
    return sq < Math::Epsilon ? Vector3(0.0f) : onNormal * (glm::dot(v, onNormal) / sq);
}
// With a zero normal the projection is zero and v comes back unchanged.
inline Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}
// Unsigned angle in degrees.
float Angle(const Vector3& from, const Vector3& to);
float Angle(const Vector2& from, const Vector2& to);
// Only the sign depends on axis; the size is the plain angle between the vectors, not one measured
// in the plane around the axis.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
float SignedAngle(const Vector2& from, const Vector2& to);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
// velocity is both input and output: keep one variable per moving value and do not reset it
// between frames.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float maxSpeed, float deltaTime);
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
// The turn limit is in radians here, while the quaternion overload takes degrees. Direction and
// length have separate limits.
Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                      float maxMagnitudeDelta);
Vector3 Reflect(const Vector3& direction, const Vector3& normal);

// Quaternions (GLM stores w, x, y, z; construct with Quat(x, y, z, w) to keep the engine's order)
inline Quaternion Quat(float x, float y, float z, float w) { return Quaternion(w, x, y, z); }
inline Quaternion QuatIdentity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }
// Argument order is x, y, z, which is not the order in which the turns are applied.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
Vector3 EulerAngles(const Quaternion& q);  // degrees, each in [0, 360)
// The axis may have any length; one too short to normalise gives identity.
Quaternion AngleAxis(float degrees, const Vector3& axis);
void ToAngleAxis(const Quaternion& q, float& degrees, Vector3& axis);
// Zero forward gives identity; an up parallel to forward falls back to another axis.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec::Up);
// Gives the shortest turn from one direction to the other, leaving lengths aside; a zero vector
// gives identity.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
// Shorter arc; the result is normalised. Inline: every rail evaluation spends most of its time here.
inline Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b0, float t) {
    Quaternion b = b0;
    float cosTheta = glm::dot(a, b);
    // A negative dot product means the long way round. Negating b keeps the same rotation and
    // makes the angle at most 90 degrees between the quaternions.
    if (cosTheta < 0.0f) {
        b = -b;
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations s approaches 0 and the division below would lose its precision,
    // while a straight blend is practically the same arc.
    if (cosTheta > 1.0f - 1e-6f) {
        return glm::normalize(Quaternion(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t,
                                         a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
    }
    // sin((1 - t)θ) = sin θ cos tθ - cos θ sin tθ and sin θ = √(1 - cos²θ): one arc cosine and one
    // sine/cosine pair where the textbook form takes an arc cosine and three sines.
    const float angle = std::acos(cosTheta);
    // Factored, because 1 - cos² loses digits when the cosine is close to 1.
    const float s = std::sqrt((1.0f - cosTheta) * (1.0f + cosTheta));
    const float sinT = std::sin(t * angle), cosT = std::cos(t * angle);
    // At an angle of 90 degrees and t = 1/3, s is 1, wb is 0.5 and wa is 0.866.
    const float wb = sinT / s, wa = cosT - cosTheta * wb;
    return glm::normalize(Quaternion(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb,
                                     a.z * wa + b.z * wb));
}
// t clamped to 0..1.
inline Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Math::Clamp01(t));
}
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);  // normalised, shorter arc
float Angle(const Quaternion& a, const Quaternion& b);             // degrees
// Stops at the target without passing it, since the fraction is limited to 1; a negative limit
// turns away from it.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
inline Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
// Values near 1 and near -1 both mean almost the same rotation.
inline float Dot(const Quaternion& a, const Quaternion& b) { return glm::dot(a, b); }
inline Quaternion Normalize(const Quaternion& q) { return glm::normalize(q); }
// Expects a unit quaternion; another length would distort the result.
inline Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }

// Matrices
Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
// Divides by w, which a projection matrix needs.
inline Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p) {
    Vector4 r = m * Vector4(p, 1.0f);
    return Vector3(r) / r.w;
}
// Skips the division and so suits matrices whose last row is 0, 0, 0, 1, such as those from TRS.
inline Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.0f)); }
// With w = 0 the translation drops out, so directions are only rotated and scaled.
inline Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& v) { return Vector3(m * Vector4(v, 0.0f)); }

// Colours (RGBA floats 0..1)
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // Compares channels exactly, with no tolerance for rounding.
    bool operator==(const Color&) const = default;
    // Alpha is scaled as well, and none of the operators clamps: halving White gives an alpha of
    // 0.5, and sums can exceed 1.
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static Color Lerp(const Color& a, const Color& b, float t) {
        t = Math::Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // Hue is a fraction of a full turn, not degrees; alpha of the result is 1.
    static Color HSVToRGB(float h, float s, float v);
};

// 8-bit colour
struct Color32 {
    unsigned char r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color32&) const = default;
};
// Channels are clamped to 0..1 and rounded, so 0.5 becomes 128.
Color32 ToColor32(const Color& c);
Color ToColor(const Color32& c);

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};  // normalised by the constructor
    Ray() = default;
    // A direction too short to normalise becomes zero, and GetPoint then returns the origin for
    // any finite distance.
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(Normalized(d)) {}
    // distance is a true length only while direction has unit length; assigning the field directly
    // skips the normalising.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Axis-aligned box, by centre and extents.
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};
    Bounds() = default;
    // Takes the full edge lengths and stores half: size (2, 4, 6) gives extents (1, 2, 3).
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    Vector3 Size() const { return extents * 2.0f; }
    void SetSize(const Vector3& s) { extents = s * 0.5f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    void SetMinMax(const Vector3& mn, const Vector3& mx) {
        // extents must be set first, because the centre is computed from them.
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }
    // Only ever grows the box. A default box is the single point at the origin, so growing from
    // one keeps the origin inside.
    void Encapsulate(const Vector3& p) { SetMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
    // Two opposite corners are enough for an axis-aligned box.
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.center - b.extents);
        Encapsulate(b.center + b.extents);
    }
    // amount is added to the whole edge: 2 moves each face out by 1.
    void Expand(float amount) { extents += Vector3(amount * 0.5f); }
    bool Contains(const Vector3& p) const {
        Vector3 mn = Min(), mx = Max();
        return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
    }
    // Boxes that only touch count as intersecting, unlike Rect::Overlaps.
    bool Intersects(const Bounds& b) const {
        Vector3 a0 = Min(), a1 = Max(), b0 = b.Min(), b1 = b.Max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    // Slab test; a ray starting inside hits at distance 0.
    bool IntersectRay(const Ray& ray, float& distance) const;
    bool IntersectRay(const Ray& ray) const {
        float d;
        return IntersectRay(ray, d);
    }
    // A point inside the box is its own closest point, which makes SqrDistance 0.
    Vector3 ClosestPoint(const Vector3& p) const { return glm::clamp(p, Min(), Max()); }
    float SqrDistance(const Vector3& p) const { return glm::length2(ClosestPoint(p) - p); }
    bool operator==(const Bounds&) const = default;
};

// x and y are the minimum corner as long as width and height are not negative; the tests below
// rely on that.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 Position() const { return {x, y}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The minimum edges belong to the rectangle and the maximum edges do not, so a point on the
    // border of two neighbours is in just one of them.
    bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    // The corners are not sorted: x1 below x0 gives a negative width, and Contains is then false
    // for every point.
    static Rect MinMaxRect(float x0, float y0, float x1, float y1) { return {x0, y0, x1 - x0, y1 - y0}; }
    bool operator==(const Rect&) const = default;
};

// Locale-independent number text.
std::string FormatFloat(float v);    // shortest text that reads back to the same float
std::string FormatDouble(double v);
// A single leading plus is accepted. Use out only when the result is true.
bool ParseFloat(std::string_view text, float& out);  // whole text must be a number
bool ParseInt(std::string_view text, int& out);

}  // namespace Platform
