/*
 * Geometry for collision tests: decides whether two posed shapes overlap, and where a sphere or
 * ray moving along a line first meets one. Overlap picks a routine by the pair of kinds: segment
 * against segment for two rounded shapes, segment against box in the box's frame, or separating
 * axes for two boxes. Cast shrinks the moving sphere to a point by growing the target by its
 * radius, so each case becomes a ray test against capsules and boxes. Cast rules out a starting
 * overlap before it runs those ray tests, because they assume an origin outside. Nothing here
 * keeps state between calls; results go out through reference or pointer arguments.
 */
#include "platform/physics/Shapes.h"

#include <algorithm>
#include <cmath>

namespace Platform::PhysicsShapes {

namespace {
// Cutoff below which a length, squared length, direction component or determinant counts as zero,
// which keeps it out of a division.
constexpr float c_eps = 1e-9f;
constexpr float c_inf = std::numeric_limits<float>::infinity();

Vector3 Unit(int i) {
    Vector3 v(0.0f);
    v[i] = 1.0f;
    return v;
}

// Squared distance from the segment a..b (box frame) to the box of half extents h, with the
// parameter and both closest points. The distance is convex along the segment and quadratic
// between the points where the segment crosses a face plane, so each piece is solved exactly.
float SegmentBoxLocal(const Vector3& a, const Vector3& b, const Vector3& h, float& tOut, Vector3& onSegment,
                      Vector3& onBox) {
    const Vector3 d = b - a;
    // Room for the two ends plus at most two face crossings on each of three axes: 2 + 6 = 8.
    float ts[8];
    int n = 0;
    ts[n++] = 0.0f;
    ts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < c_eps) continue;
        for (float s : {-h[i], h[i]}) {
            float t = (s - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) ts[n++] = t;
        }
    }
    std::sort(ts, ts + n);
    auto sqDist = [&](float t) {
        Vector3 p = a + d * t;
        Vector3 q = glm::clamp(p, -h, h);
        return glm::length2(p - q);
    };
    float bestT = 0.0f, best = sqDist(0.0f);
    auto consider = [&](float t) {
        float v = sqDist(t);
        if (v < best) {
            best = v;
            bestT = t;
        }
    };
    consider(1.0f);
    for (int k = 0; k + 1 < n; ++k) {
        float lo = ts[k], hi = ts[k + 1];
        if (hi - lo <= 0.0f) continue;
        // Within a piece no coordinate crosses a face plane, so the midpoint tells for the whole
        // piece which faces the segment lies beyond.
        float mid = 0.5f * (lo + hi);
        float num = 0.0f, den = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float v = a[i] + d[i] * mid;
            float bound = v < -h[i] ? -h[i] : (v > h[i] ? h[i] : v);
            if (bound == v) continue;  // inside this slab over the whole piece
            num += d[i] * (a[i] - bound);
            den += d[i] * d[i];
        }
        // The minimum is where the sum of d[i] * (a[i] + d[i] * t - bound) is zero. With h =
        // (1,1,1) and a segment from (-3,2,0) to (3,2,0), the first piece has num = 6 * (-3 + 1) =
        // -12 and den = 36, so t = 1/3 at squared distance 1. A piece with den near zero has
        // constant distance, and its ends are covered by the neighbouring pieces or by t = 0 and t
        // = 1.
        if (den > c_eps) consider(std::clamp(-num / den, lo, hi));
    }
    tOut = bestT;
    onSegment = a + d * bestT;
    onBox = glm::clamp(onSegment, -h, h);
    return best;
}

// Entry distance of a ray (origin outside) into the box of half extents h; axis and sign name
// the face it enters through.
bool RayBoxLocal(const Vector3& o, const Vector3& d, const Vector3& h, float& tOut, int& axis, float& sign) {
    float tmin = -c_inf, tmax = c_inf;
    axis = 0;
    sign = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab never crosses its planes: it misses if it starts outside
        // them, otherwise the slab sets no limit.
        if (std::fabs(d[i]) < c_eps) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
        // Entry through the low face, whose outward normal is negative; the swap below means the
        // ray travels the other way and enters through the high face.
        float s = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // A negative tmax puts the box behind the origin; tmin is still infinite when the direction
    // was near zero on all three axes, so there is no entry face.
    if (tmax < 0.0f || !std::isfinite(tmin)) return false;
    tOut = std::max(tmin, 0.0f);
    return true;
}

// Solves the ray-sphere quadratic with a leading coefficient of 1, so d must be a unit vector.
// From (0,0,-5) along +z to a unit sphere at the origin: b = -5, cc = 24, disc = 1, t = 4. An
// origin outside and heading away is rejected early; an origin inside gives t = 0.
bool RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float& t) {
    Vector3 m = o - c;
    float b = glm::dot(m, d);
    float cc = glm::dot(m, m) - r * r;
    if (cc > 0.0f && b > 0.0f) return false;
    float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = std::max(-b - std::sqrt(disc), 0.0f);
    return true;
}

// First entry of a ray (origin outside) into the capsule a..b of radius r.
bool RayCapsule(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, float r, float& tOut) {
    float best = c_inf, t = 0.0f;
    if (RaySphere(o, d, a, r, t)) best = std::min(best, t);
    Vector3 ab = b - a;
    float len = glm::length(ab);
    if (len > c_eps) {
        if (RaySphere(o, d, b, r, t)) best = std::min(best, t);
        Vector3 u = ab / len;
        Vector3 m = o - a;
        // Removing the part along the axis from both offset and direction turns the side of the
        // capsule into a circle, solved in the plane across the axis.
        Vector3 mp = m - u * glm::dot(m, u);
        Vector3 dp = d - u * glm::dot(d, u);
        float A = glm::dot(dp, dp);
        // A ray running along the axis cannot enter through the side, so the end spheres alone
        // decide.
        if (A > c_eps) {
            float B = glm::dot(mp, dp);
            float C = glm::dot(mp, mp) - r * r;
            float disc = B * B - A * C;
            if (disc >= 0.0f) {
                t = (-B - std::sqrt(disc)) / A;
                if (t >= 0.0f) {
                    float s = glm::dot(o + d * t - a, u);
                    // The quadratic describes an endless cylinder; entries beyond either end are
                    // dropped because the end spheres already cover that region.
                    if (s >= 0.0f && s <= len) best = std::min(best, t);
                }
            }
        }
    }
    if (!(best < c_inf)) return false;
    tOut = best;
    return true;
}

// Rounded shape a against box b; the normal points from a towards b.
bool OverlapRoundedBox(const WorldShape& a, const WorldShape& b, Contact* contact) {
    float t;
    Vector3 s, q;
    float sq = SegmentBoxLocal(b.ToLocal(a.p0), b.ToLocal(a.p1), b.half, t, s, q);
    if (sq > a.radius * a.radius) return false;
    if (!contact) return true;
    float dist = std::sqrt(sq);
    // Too short a gap gives no usable direction from s to q, hence the separate branch for a
    // segment that reaches the box.
    if (dist > 1e-6f) {
        // Example with half extents 1 and a sphere of radius 1 at local (1.5,0,0): q = (1,0,0),
        // dist = 0.5, the normal is (-1,0,0), surfaceA = (0.5,0,0), the point is (0.75,0,0) and
        // the separation is -0.5.
        Vector3 nLocal = (q - s) / dist;
        Vector3 surfaceA = s + nLocal * a.radius;
        contact->point = b.center + b.ToWorldDirection(0.5f * (surfaceA + q));
        contact->normal = b.ToWorldDirection(nLocal);
        contact->separation = dist - a.radius;
    } else {
        // The segment reaches inside the box: leave through the nearest face.
        int axis = 0;
        float depth = c_inf;
        for (int i = 0; i < 3; ++i) {
            float di = b.half[i] - std::fabs(s[i]);
            if (di < depth) {
                depth = di;
                axis = i;
            }
        }
        // The normal pushes the box away from the rounded shape, so it is opposite to the face
        // that s is nearest: s on the positive side gives -1.
        float sign = s[axis] >= 0.0f ? -1.0f : 1.0f;
        contact->point = b.center + b.ToWorldDirection(s);
        contact->normal = b.axis[axis] * sign;
        contact->separation = -(depth + a.radius);
    }
    return true;
}

// Separating axis test over the three face axes of each box and the nine cross products of their
// edges. One axis with a gap proves the boxes apart; otherwise the axis of least penetration
// becomes the normal, turned to point from a towards b.
bool OverlapBoxBox(const WorldShape& a, const WorldShape& b, Contact* contact) {
    const Vector3 T = b.center - a.center;
    float bestPen = c_inf;
    Vector3 bestAxis = Vec::Up;
    auto test = [&](Vector3 L) {
        float len = glm::length(L);
        if (len < 1e-6f) return true;  // parallel edges: the face axes decide
        // A cross product of two unit axes is shorter than 1 unless they are perpendicular;
        // without normalising, penetrations on different axes could not be compared.
        L /= len;
        float ra = 0.0f, rb = 0.0f;
        for (int k = 0; k < 3; ++k) {
            ra += a.half[k] * std::fabs(glm::dot(a.axis[k], L));
            rb += b.half[k] * std::fabs(glm::dot(b.axis[k], L));
        }
        float dist = glm::dot(T, L);
        float pen = ra + rb - std::fabs(dist);
        if (pen < 0.0f) return false;
        // Strict comparison keeps the earlier axis on a tie, and the face axes are tested before
        // the edge pairs.
        if (pen < bestPen) {
            bestPen = pen;
            bestAxis = dist >= 0.0f ? L : -L;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i)
        if (!test(a.axis[i]) || !test(b.axis[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!test(glm::cross(a.axis[i], b.axis[j]))) return false;
    if (contact) {
        // The contact point is an estimate: halfway between the point of b nearest to a's centre
        // and the point of a nearest to that. If a's centre lies inside b, both are that centre.
        Vector3 qb = b.ClosestPoint(a.center);
        Vector3 qa = a.ClosestPoint(qb);
        contact->point = 0.5f * (qa + qb);
        contact->normal = bestAxis;
        contact->separation = -bestPen;
    }
    return true;
}
}  // namespace

WorldShape WorldShape::Sphere(const Vector3& c, float r) { return Capsule(c, c, r); }

WorldShape WorldShape::Capsule(const Vector3& a, const Vector3& b, float r) {
    WorldShape s;
    s.kind = Kind::Rounded;
    s.p0 = a;
    s.p1 = b;
    s.center = 0.5f * (a + b);
    s.radius = r;
    return s;
}

// The rotation must be a unit quaternion: ToLocal relies on unit, mutually perpendicular axes to
// invert the pose with dot products.
WorldShape WorldShape::Box(const Vector3& c, const Quaternion& rotation, const Vector3& halfExtents) {
    WorldShape s;
    s.kind = Kind::Box;
    s.center = c;
    s.axis[0] = rotation * Vec::Right;
    s.axis[1] = rotation * Vec::Up;
    s.axis[2] = rotation * Vec::Forward;
    s.half = halfExtents;
    return s;
}

Bounds WorldShape::AxisBounds() const {
    Bounds b;
    if (kind == Kind::Rounded) {
        b.SetMinMax(glm::min(p0, p1) - Vector3(radius), glm::max(p0, p1) + Vector3(radius));
    } else {
        b.center = center;
        // Each world extent sums the absolute reach of the three box axes. A box of half extents 1
        // turned 45 degrees about y reaches about 0.707 + 0.707 = 1.414 along x.
        b.extents = glm::abs(axis[0]) * half.x + glm::abs(axis[1]) * half.y + glm::abs(axis[2]) * half.z;
    }
    return b;
}

Vector3 WorldShape::ToLocal(const Vector3& world) const {
    Vector3 r = world - center;
    return {glm::dot(r, axis[0]), glm::dot(r, axis[1]), glm::dot(r, axis[2])};
}

Vector3 WorldShape::ToWorldDirection(const Vector3& local) const {
    return axis[0] * local.x + axis[1] * local.y + axis[2] * local.z;
}

Vector3 WorldShape::ClosestPoint(const Vector3& p) const {
    if (kind == Kind::Box) return center + ToWorldDirection(glm::clamp(ToLocal(p), -half, half));
    Vector3 q = ClosestPointOnSegment(p, p0, p1);
    Vector3 d = p - q;
    float len = glm::length(d);
    // With a radius of zero or more, the division is reached only when len exceeds it, so len is
    // not zero there.
    return len <= radius ? p : q + d * (radius / len);
}

Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    Vector3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    if (len2 < c_eps) return a;
    float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

float ClosestSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, float& s,
                            float& t, Vector3& c1, Vector3& c2) {
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    if (a <= c_eps && e <= c_eps) {
        s = t = 0.0f;
    } else if (a <= c_eps) {
        s = 0.0f;
        // f is d2 · (p1 - p2), so f / e is the projection of the single point p1 onto the second
        // segment.
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= c_eps) {
            t = 0.0f;
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments have many equally close pairs, so s starts at 0 and the steps
            // below settle t from it.
            s = denom > c_eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves its range it is pinned to that end, and s must be solved again for the
            // end point or the pair would no longer be closest. For (0,0,0)-(2,0,0) against
            // (1,1,0)-(1,3,0), t = -0.5 becomes 0, s = 2/4 = 0.5, and the squared distance is 1.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return glm::length2(c1 - c2);
}

bool Overlap(const WorldShape& a, const WorldShape& b, Contact* contact) {
    using K = WorldShape::Kind;
    if (a.kind == K::Rounded && b.kind == K::Rounded) {
        float s, t;
        Vector3 c1, c2;
        float sq = ClosestSegmentSegment(a.p0, a.p1, b.p0, b.p1, s, t, c1, c2);
        float reach = a.radius + b.radius;
        if (sq > reach * reach) return false;
        if (contact) {
            float dist = std::sqrt(sq);
            // Crossing or concentric segments give no direction, so up stands in as the normal.
            Vector3 n = dist > 1e-6f ? (c2 - c1) / dist : Vec::Up;
            contact->point = 0.5f * ((c1 + n * a.radius) + (c2 - n * b.radius));
            contact->normal = n;
            contact->separation = dist - reach;
        }
        return true;
    }
    if (a.kind == K::Rounded) return OverlapRoundedBox(a, b, contact);
    if (b.kind == K::Rounded) {
        if (!OverlapRoundedBox(b, a, contact)) return false;
        // The call swapped the arguments, so its normal runs from b to a; flipping it restores the
        // a-towards-b rule callers get from the other branches.
        if (contact) contact->normal = -contact->normal;
        return true;
    }
    return OverlapBoxBox(a, b, contact);
}

bool Cast(const WorldShape& shape, const Vector3& origin, const Vector3& direction, float radius, float maxDistance,
          CastHit& hit) {
    hit = CastHit{};
    if (shape.kind == WorldShape::Kind::Rounded) {
        const float reach = shape.radius + radius;
        Vector3 q = ClosestPointOnSegment(origin, shape.p0, shape.p1);
        if (glm::length2(origin - q) <= reach * reach) {
            // Distance, point and normal keep their zero defaults, so the caller must check
            // initialOverlap before using them.
            hit.initialOverlap = true;
            return true;
        }
        float t;
        if (!RayCapsule(origin, direction, shape.p0, shape.p1, reach, t) || t > maxDistance) return false;
        Vector3 c = origin + direction * t;
        Vector3 onSegment = ClosestPointOnSegment(c, shape.p0, shape.p1);
        Vector3 n = Normalized(c - onSegment);
        hit.distance = t;
        hit.normal = n;
        // The touching point lies on the shape's own surface, so it is offset by shape.radius
        // rather than reach. A sphere of radius 0.5 sent from (0,0,-5) along +z at a unit sphere
        // at the origin stops at t = 3.5 and touches at (0,0,-1).
        hit.point = onSegment + n * shape.radius;
        return true;
    }
    const Vector3 o = shape.ToLocal(origin);
    // Subtracting o cancels the box centre and leaves the pure direction. The box frame keeps
    // lengths, so distances found in it hold in world space.
    const Vector3 d = shape.ToLocal(origin + direction) - o;
    const Vector3& h = shape.half;
    if (glm::length2(o - glm::clamp(o, -h, h)) <= radius * radius) {
        hit.initialOverlap = true;
        return true;
    }
    float best = c_inf;
    Vector3 nLocal(0.0f);
    if (radius <= 0.0f) {
        int axis;
        float sign;
        if (!RayBoxLocal(o, d, h, best, axis, sign)) return false;
        // A ray ends on the box itself, where c - q below would vanish, so the normal is taken
        // from the entry face.
        nLocal = Unit(axis) * sign;
    } else {
        // The box swollen by the sphere: three boxes grown along one axis each, and the twelve
        // edges as capsules (their ends round the corners).
        for (int i = 0; i < 3; ++i) {
            float t;
            int axis;
            float sign;
            Vector3 grown = h;
            grown[i] += radius;
            if (RayBoxLocal(o, d, grown, t, axis, sign)) best = std::min(best, t);
        }
        for (int i = 0; i < 3; ++i) {
            // i is the direction the edge runs; j and k are the other two axes, whose four sign
            // pairs pick the four edges parallel to i.
            int j = (i + 1) % 3, k = (i + 2) % 3;
            for (float sj : {-1.0f, 1.0f})
                for (float sk : {-1.0f, 1.0f}) {
                    Vector3 a(0.0f);
                    a[j] = sj * h[j];
                    a[k] = sk * h[k];
                    Vector3 b = a;
                    a[i] = -h[i];
                    b[i] = h[i];
                    float t;
                    if (RayCapsule(o, d, a, b, radius, t)) best = std::min(best, t);
                }
        }
        if (!(best < c_inf)) return false;
    }
    if (best > maxDistance) return false;
    Vector3 c = o + d * best;
    Vector3 q = glm::clamp(c, -h, h);
    // The sphere's centre stops at c and touches the box at its nearest point q, so c - q gives a
    // face, edge or corner normal alike.
    if (radius > 0.0f) nLocal = Normalized(c - q);
    hit.distance = best;
    hit.point = shape.center + shape.ToWorldDirection(q);
    hit.normal = shape.ToWorldDirection(nLocal);
    return true;
}

}  // namespace Platform::PhysicsShapes
