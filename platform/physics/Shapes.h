#pragma once
#include "platform/math/Math.h"

namespace Platform::PhysicsShapes {

// A collider's shape in world space. Spheres and capsules are both a segment swollen by a
// radius (a sphere's segment has no length); boxes are oriented by unit axes.
struct WorldShape {
    enum class Kind : unsigned char { Rounded, Box };
    Kind kind = Kind::Rounded;
    Vector3 center{0.0f};
    // Rounded: the segment's ends and the radius.
    Vector3 p0{0.0f}, p1{0.0f};
    float radius = 0.0f;
    // Box: unit axes and half extents along them.
    Vector3 axis[3] = {Vec::Right, Vec::Up, Vec::Forward};
    Vector3 half{0.0f};

    static WorldShape Sphere(const Vector3& c, float r);
    static WorldShape Capsule(const Vector3& a, const Vector3& b, float r);
    static WorldShape Box(const Vector3& c, const Quaternion& rotation, const Vector3& halfExtents);

    Bounds AxisBounds() const;
    Vector3 ToLocal(const Vector3& world) const;  // box frame, relative to the centre
    Vector3 ToWorldDirection(const Vector3& local) const;
    Vector3 ClosestPoint(const Vector3& p) const;  // p itself when inside
};

// Where two overlapping shapes touch: a point between their surfaces and the direction that
// pushes b away from a.
struct Contact {
    Vector3 point{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    float separation = 0.0f;  // negative: depth of the overlap
};

bool Overlap(const WorldShape& a, const WorldShape& b, Contact* contact = nullptr);

// A sphere of the given radius (0: a ray) moved from origin along the unit direction.
struct CastHit {
    float distance = 0.0f;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    bool initialOverlap = false;  // the shape already touched the swept sphere at the origin
};
bool Cast(const WorldShape& shape, const Vector3& origin, const Vector3& direction, float radius, float maxDistance,
          CastHit& hit);

// Closest points of two segments; s and t are the parameters along each.
float ClosestSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, float& s,
                            float& t, Vector3& c1, Vector3& c2);
Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b);

}  // namespace Platform::PhysicsShapes
