#include "platform/physics/Collider.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/WorldBounds.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Platform::BoxCollider);
VELKORIA_COMPONENT(Platform::SphereCollider);
VELKORIA_COMPONENT(Platform::CapsuleCollider);
VELKORIA_COMPONENT(Platform::Rigidbody);

namespace Platform {

using PhysicsShapes::WorldShape;

namespace {
// Half extents beyond this are content mistakes; clamping keeps the arithmetic finite.
constexpr float kMaxExtent = 1.0e5f;

std::vector<Collider*>& Registry() {
    static std::vector<Collider*> all;
    return all;
}

int& BodyCount() {
    static int count = 0;
    return count;
}

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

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
    Physics::Install();
}

Collider::~Collider() {
    auto& all = Registry();
    if (_registryIndex < all.size() && all[_registryIndex] == this) {
        all[_registryIndex] = all.back();
        all[_registryIndex]->_registryIndex = _registryIndex;
        all.pop_back();
    }
}

const std::vector<Collider*>& Collider::All() { return Registry(); }

Rigidbody* Collider::AttachedRigidbody() const {
    SceneObject* o = GetSceneObject();
    return o ? o->GetComponentInParent<Rigidbody>() : nullptr;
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

void Collider::Fields(FieldVisitor& v) {
    v("enabled", _enabled);
    v("isTrigger", _isTrigger);
}

bool Collider::ComputeWorldShape(WorldShape& out) const {
    Transform* t = GetTransform();
    if (!t) return false;
    Matrix4x4 m = t->LocalToWorldMatrix();
    Quaternion r = t->Rotation();
    Vector3 s = glm::abs(t->LossyScale());
    if (!IsFinite(Vector3(m[3])) || !IsFinite(s) || !std::isfinite(r.w) || !IsFinite(Vector3(r.x, r.y, r.z))) {
        Report("a transform that is not a finite placement; it takes no part in physics");
        return false;
    }
    return BuildShape(m, r, s, out);
}

bool Collider::BuildShape(const Matrix4x4&, const Quaternion&, const Vector3&, WorldShape&) const { return false; }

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

float Collider::Magnitude(float v, std::string_view field) const {
    if (v >= 0.0f) return v;
    Report(fmt::format("a negative {}; its size is used", field));
    return -v;
}

float Collider::Limited(float worldExtent) const {
    if (worldExtent <= kMaxExtent) return worldExtent;
    Report(fmt::format("a shape larger than {} units; it is clamped", kMaxExtent));
    return kMaxExtent;
}

// ---------------------------------------------------------------- shapes

Bounds BoxCollider::GetBounds() const {
    if (!GetTransform()) return Collider::GetBounds();
    return TransformBounds(GetTransform()->LocalToWorldMatrix(), Bounds(_center, glm::abs(_size)));
}

void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("center", _center);
    v("size", _size);
}

bool BoxCollider::BuildShape(const Matrix4x4& m, const Quaternion& r, const Vector3& s, WorldShape& out) const {
    if (!Finite(_center, "center") || !Finite(_size, "size")) return false;
    Vector3 half;
    for (int i = 0; i < 3; ++i) half[i] = Limited(0.5f * Magnitude(_size[i], "size") * s[i]);
    out = WorldShape::Box(MultiplyPoint3x4(m, _center), r, half);
    return true;
}

Bounds SphereCollider::GetBounds() const {
    WorldShape shape;
    return ComputeWorldShape(shape) ? shape.AxisBounds() : Collider::GetBounds();
}

void SphereCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("center", _center);
    v("radius", _radius);
}

bool SphereCollider::BuildShape(const Matrix4x4& m, const Quaternion&, const Vector3& s, WorldShape& out) const {
    if (!Finite(_center, "center") || !Finite(_radius, "radius")) return false;
    float radius = Limited(Magnitude(_radius, "radius") * std::max({s.x, s.y, s.z}));
    out = WorldShape::Sphere(MultiplyPoint3x4(m, _center), radius);
    return true;
}

Bounds CapsuleCollider::GetBounds() const {
    WorldShape shape;
    return ComputeWorldShape(shape) ? shape.AxisBounds() : Collider::GetBounds();
}

void CapsuleCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("center", _center);
    v("radius", _radius);
    v("height", _height);
    v("direction", _direction);
}

bool CapsuleCollider::BuildShape(const Matrix4x4& m, const Quaternion& r, const Vector3& s, WorldShape& out) const {
    if (!Finite(_center, "center") || !Finite(_radius, "radius") || !Finite(_height, "height")) return false;
    int dir = _direction;
    if (dir < 0 || dir > 2) {
        Report(fmt::format("the direction {}, which is not 0 (x), 1 (y) or 2 (z); 1 is used", _direction));
        dir = 1;
    }
    const float along = s[dir];
    const float across = std::max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
    float radius = Limited(Magnitude(_radius, "radius") * across);
    float height = std::max(Magnitude(_height, "height") * along, 2.0f * radius);
    float halfSegment = Limited(0.5f * height - radius);
    Vector3 axis(0.0f);
    axis[dir] = 1.0f;
    axis = r * axis;
    Vector3 c = MultiplyPoint3x4(m, _center);
    out = WorldShape::Capsule(c - axis * halfSegment, c + axis * halfSegment, radius);
    return true;
}

// ---------------------------------------------------------------- Rigidbody

Rigidbody::Rigidbody() { ++BodyCount(); }
Rigidbody::~Rigidbody() { --BodyCount(); }
int Rigidbody::Count() { return BodyCount(); }

void Rigidbody::Fields(FieldVisitor& v) {
    v("isKinematic", _isKinematic);
    v("useGravity", _useGravity);
}

}  // namespace Platform
