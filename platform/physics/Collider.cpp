/*
 * Turns collider components into world-space shapes for contacts and queries, and keeps the global
 * list of colliders and the count of rigid bodies that the physics pass reads. ComputeWorldShape
 * is the way in: when the transform's stamp or a field has changed, it folds the parent chain into
 * a Pose, hands that to the concrete class's BuildShape and caches the outcome, good or bad. Bad
 * content is reported once per collider, then either corrected or kept out of physics. The list,
 * the count and the caches have no locks, so they belong on one thread.
 */
#include "platform/physics/Collider.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/ComponentInternal.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/math/WorldBounds.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Platform::BoxCollider);
VELKORIA_COMPONENT(Platform::SphereCollider);
VELKORIA_COMPONENT(Platform::CapsuleCollider);
VELKORIA_COMPONENT(Platform::RigidBody);

namespace Platform {

using PhysicsShapes::WorldShape;

namespace {
// Half extents beyond this are content mistakes; clamping keeps the arithmetic finite.
constexpr float c_maxExtent = 1.0e5f;

// Built on first use, so a collider constructed during static start-up still finds it.
std::vector<Collider*>& Registry() {
    static std::vector<Collider*> all;
    return all;
}

// Lets Physics::Simulate skip its pass when no body exists.
int& BodyCount() {
    static int count = 0;
    return count;
}

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Walks up to the root and prepends each name, giving a root-first path such as
// "Level/Door/Handle".
std::string PathOf(const SceneObject* o) {
    if (!o) return "(no object)";
    std::string path = o->Name();
    for (const SceneObject* p = o->ParentObject(); p; p = p->ParentObject()) path = p->Name() + "/" + path;
    return path;
}
}  // namespace

// ---------------------------------------------------------------- Collider

Collider::Collider() {
    auto& all = Registry();
    _registryIndex = all.size();
    all.push_back(this);
}

// Removes in constant time: the last entry moves into the freed slot and is told its new index.
// With [A, B, C], destroying A leaves [C, B] and C's index becomes 0, so the list does not stay in
// creation order.
Collider::~Collider() {
    auto& all = Registry();
    if (_registryIndex < all.size() && all[_registryIndex] == this) {
        all[_registryIndex] = all.back();
        all[_registryIndex]->_registryIndex = _registryIndex;
        all.pop_back();
    }
}

const std::vector<Collider*>& Collider::All() { return Registry(); }

// The search is repeated only after the hierarchy version moves, so whatever changes parents or
// bodies has to move that version, or a stale pointer is returned.
RigidBody* Collider::AttachedRigidBody() const {
    const uint64_t hierarchy = ComponentInternal::HierarchyVersion();
    if (_bodyHierarchy != hierarchy) {
        SceneObject* o = GetSceneObject();
        _body = o ? o->GetComponentInParent<RigidBody>() : nullptr;
        _bodyHierarchy = hierarchy;
    }
    return _body;
}

Bounds Collider::GetBounds() const {
    Bounds b;
    if (GetTransform()) b.center = GetTransform()->Position();
    return b;
}

Vector3 Collider::ClosestPoint(const Vector3& p) const {
    WorldShape shape;
    return ComputeWorldShape(shape) ? shape.ClosestPoint(p) : p;
}

// Resetting before the visitor writes is enough, because the shape is rebuilt lazily at the next
// ComputeWorldShape. Overrides call down to here first and then visit their own fields.
void Collider::Fields(FieldVisitor& v) {
    ShapeChanged();  // content and clones write the fields through here
    v("enabled", _enabled);
    v("isTrigger", _isTrigger);
}

// Applying each level's placement to the point in turn is the chain of local-to-world matrices
// without building them.
Vector3 Collider::Pose::Point(const Vector3& local) const {
    // For a point (0.5, 0, 0) on a child at (1, 0, 0), under an unrotated parent at (10, 0, 0)
    // with scale 2, the child gives x = 1.5 and the parent 10 + 2 * 1.5 = 13.
    Vector3 p = local;
    for (const Transform* t = transform; t; t = t->Parent())
        p = t->LocalPosition() + t->LocalRotation() * (t->LocalScale() * p);
    return p;
}

bool Collider::ComputeWorldShape(WorldShape& out) const {
    Transform* t = GetTransform();
    if (!t) return false;
    const uint64_t stamp = t->PlacementStamp();
    // 0 marks a stale shape, so a real stamp must not be 0. A failed build is cached too: it is
    // not tried again until the transform or a field changes, and out is left untouched.
    if (stamp != _shapeStamp) {
        _shapeBuilt = BuildWorldShape(*t, _shape);
        _shapeStamp = stamp;
    }
    if (_shapeBuilt) out = _shape;
    return _shapeBuilt;
}

bool Collider::BuildWorldShape(const Transform& t, WorldShape& out) const {
    Pose pose{&t, QuatIdentity(), Vector3(1.0f)};
    for (const Transform* level = &t; level; level = level->Parent()) {
        // Parents multiply from the left, since the innermost rotation applies first. Scales
        // multiply axis by axis, ignoring rotations between levels, so shear is lost.
        pose.rotation = level->LocalRotation() * pose.rotation;
        pose.scale *= level->LocalScale();
    }
    // Extents need positive scales. A mirrored object still gets its mirrored centre, because
    // Pose::Point reads the signed scales from the transforms.
    pose.scale = glm::abs(pose.scale);
    const Quaternion& r = pose.rotation;
    const bool placed = IsFinite(pose.scale) && std::isfinite(r.w) && IsFinite(Vector3(r.x, r.y, r.z));
    if (placed && !BuildShape(pose, out)) return false;
    // The order matters: out is read only when placed is true, as otherwise nothing was written to
    // it.
    if (!placed || !IsFinite(out.p0) || !IsFinite(out.p1) || !IsFinite(out.center)) {
        Report("a transform that is not a finite placement; it takes no part in physics");
        return false;
    }
    return true;
}

bool Collider::BuildShape(const Pose&, WorldShape&) const { return false; }

// Only a collider's first problem is logged; later ones stay silent even when they are of another
// kind.
void Collider::Report(const std::string& problem) const {
    if (_reported) return;
    _reported = true;
    Debug::LogError(fmt::format("{} on '{}' has {}", TypeName(), PathOf(GetSceneObject()), problem), this);
}

bool Collider::Finite(const Vector3& v, std::string_view field) const {
    if (IsFinite(v)) return true;
    Report(fmt::format("a {} that is not a finite number; it takes no part in physics", field));
    return false;
}

bool Collider::Finite(float v, std::string_view field) const {
    if (std::isfinite(v)) return true;
    Report(fmt::format("a {} that is not a finite number; it takes no part in physics", field));
    return false;
}

// Needs a number already checked with Finite, since NaN would fall through to the negative branch.
float Collider::Magnitude(float v, std::string_view field) const {
    if (v >= 0.0f) return v;
    Report(fmt::format("a negative {}; its size is used", field));
    return -v;
}

// Infinity, and the NaN that infinity times 0 gives, fail the comparison and so come out as the
// limit too.
float Collider::Limited(float worldExtent) const {
    if (worldExtent <= c_maxExtent) return worldExtent;
    Report(fmt::format("a shape larger than {} units; it is clamped", c_maxExtent));
    return c_maxExtent;
}

// ---------------------------------------------------------------- shapes

void CenteredCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("center", _center);
}

// Encloses the box under the full matrix instead of using the cached shape, so the result is not
// clamped to c_maxExtent.
Bounds BoxCollider::GetBounds() const {
    if (!GetTransform()) return Collider::GetBounds();
    return TransformBounds(GetTransform()->LocalToWorldMatrix(), Bounds(Center(), glm::abs(_size)));
}

void BoxCollider::Fields(FieldVisitor& v) {
    CenteredCollider::Fields(v);
    v("size", _size);
}

bool BoxCollider::BuildShape(const Pose& pose, WorldShape& out) const {
    const Vector3& s = pose.scale;
    if (!Finite(Center(), "center") || !Finite(_size, "size")) return false;
    Vector3 half;
    // Size 4 with scale 0.5 on an axis gives a half extent of 0.5 * 4 * 0.5 = 1.
    for (int i = 0; i < 3; ++i) half[i] = Limited(0.5f * Magnitude(_size[i], "size") * s[i]);
    out = WorldShape::Box(pose.Point(Center()), pose.rotation, half);
    return true;
}

Bounds RoundCollider::GetBounds() const {
    WorldShape shape;
    return ComputeWorldShape(shape) ? shape.AxisBounds() : Collider::GetBounds();
}

void RoundCollider::Fields(FieldVisitor& v) {
    CenteredCollider::Fields(v);
    v("radius", _radius);
}

bool SphereCollider::BuildShape(const Pose& pose, WorldShape& out) const {
    const Vector3& s = pose.scale;
    if (!Finite(Center(), "center") || !Finite(Radius(), "radius")) return false;
    // Radius 0.5 under scale (1, 3, 2) becomes 1.5, as a sphere cannot stretch along one axis.
    float radius = Limited(Magnitude(Radius(), "radius") * std::max({s.x, s.y, s.z}));
    out = WorldShape::Sphere(pose.Point(Center()), radius);
    return true;
}

void CapsuleCollider::Fields(FieldVisitor& v) {
    RoundCollider::Fields(v);
    v("height", _height);
    v("direction", _direction);
}

bool CapsuleCollider::BuildShape(const Pose& pose, WorldShape& out) const {
    const Vector3& s = pose.scale;
    if (!Finite(Center(), "center") || !Finite(Radius(), "radius") || !Finite(_height, "height")) return false;
    int dir = _direction;
    if (dir < 0 || dir > 2) {
        Report(fmt::format("the direction {}, which is not 0 (x), 1 (y) or 2 (z); 1 is used", _direction));
        dir = 1;
    }
    const float along = s[dir];
    const float across = std::max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
    float radius = Limited(Magnitude(Radius(), "radius") * across);
    // Radius 0.5 and height 2 along y under scale (1, 3, 2) give radius 1, height 6 and a half
    // segment of 2, so each tip lies 3 from the centre. The lower bound of two radii keeps the
    // half segment from going negative; a squashed capsule becomes a sphere.
    float height = std::max(Magnitude(_height, "height") * along, 2.0f * radius);
    float halfSegment = Limited(0.5f * height - radius);
    Vector3 axis(0.0f);
    axis[dir] = 1.0f;
    axis = pose.rotation * axis;
    Vector3 c = pose.Point(Center());
    out = WorldShape::Capsule(c - axis * halfSegment, c + axis * halfSegment, radius);
    return true;
}

// ---------------------------------------------------------------- RigidBody

RigidBody::RigidBody() { ++BodyCount(); }
RigidBody::~RigidBody() { --BodyCount(); }
int RigidBody::Count() { return BodyCount(); }

void RigidBody::Fields(FieldVisitor& v) {
    v("isKinematic", _isKinematic);
    v("useGravity", _useGravity);
}

}  // namespace Platform
