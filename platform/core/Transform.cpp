/*
 * Keeps a scene object's local placement and works out its world placement from it on demand.
 * Local setters store a value and call Moved, which marks this transform and its placed
 * descendants stale; the next world read goes through Placed to Place, which combines the local
 * values with the parent's placement. World-space setters first convert their argument into the
 * parent's space. Parent, child and sibling requests are passed on to the scene objects, which
 * hold the links.
 */
#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

namespace Platform {

Transform* Transform::Parent() const {
    SceneObject* p = GetSceneObject()->ParentObject();
    return p ? p->GetTransform() : nullptr;
}

// Each kept value is the parent's kept value combined with the local one exactly as a walk up
// the chain combines them, so the results are the same to the bit.
const Transform& Transform::Place() const {
    const Matrix4x4 local = TRS(_localPosition, _localRotation, _localScale);
    if (const Transform* p = Parent()) {
        // Placed brings stale ancestors up to date first, recursively up to the root. A placed
        // transform therefore has placed ancestors, which is what lets Moved stop early.
        const Transform& parent = p->Placed();
        _matrix = parent._matrix * local;
        // With an unrotated parent at (10, 0, 0) of scale 2, a local (1, 0, 0) lands at (12, 0,
        // 0).
        _position = MultiplyPoint3x4(parent._matrix, _localPosition);
        _rotation = parent._rotation * _localRotation;
        _scale = parent._scale * _localScale;
    } else {
        _matrix = local;
        _position = _localPosition;
        _rotation = _localRotation;
        _scale = _localScale;
    }
    // One counter serves all transforms and is raised before use, so the first stamp is 1.
    static uint64_t stamps = 0;
    _stamp = ++stamps;
    _placed = true;
    _inversePlaced = false;
    return *this;
}

void Transform::Moved() {
    if (!_placed) return;
    _placed = false;
    _inversePlaced = false;
    if (const SceneObject* o = GetSceneObject())
        for (const auto& child : o->Children()) child->GetTransform()->Moved();
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    // Placed has to come first: it may run Place, which clears _inversePlaced so that the inverse
    // is taken from the new matrix.
    const Transform& t = Placed();
    if (!_inversePlaced) {
        _inverse = glm::inverse(t._matrix);
        _inversePlaced = true;
    }
    return _inverse;
}

void Transform::SetPosition(const Vector3& pos) {
    Transform* p = Parent();
    SetLocalPosition(p ? p->InverseTransformPoint(pos) : pos);
}

void Transform::SetRotation(const Quaternion& q) {
    Transform* p = Parent();
    // World rotation is parent times local, so the local one is the parent's inverse times q.
    _localRotation = glm::normalize(p ? glm::inverse(p->Rotation()) * q : q);
    Moved();
}

void Transform::Translate(const Vector3& v, Space space) {
    if (space == Space::World) SetPosition(Position() + v);
    else SetPosition(Position() + TransformDirection(v));
}

void Transform::Translate(const Vector3& v, const Transform* relativeTo) {
    if (relativeTo) SetPosition(Position() + relativeTo->TransformDirection(v));
    else SetPosition(Position() + v);
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    Quaternion e = Euler(eulerDegrees);
    if (space == Space::Self) SetLocalRotation(_localRotation * e);
    else SetRotation(e * Rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    if (space == Space::Self) SetLocalRotation(_localRotation * AngleAxis(degrees, axis));
    else SetRotation(AngleAxis(degrees, axis) * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = AngleAxis(degrees, axis);
    // The offset from the point is turned and added back: a half turn about y through (1, 0, 0)
    // turns the offset of (3, 0, 0) from (2, 0, 0) to (-2, 0, 0), giving (-1, 0, 0).
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 f = worldPosition - Position();
    // The length is squared, so a target nearer than 1e-6 units gives no direction and the
    // rotation stays.
    if (glm::length2(f) < 1e-12f) return;
    SetRotation(LookRotation(f, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GetSceneObject()->SetParentObject(parent ? parent->GetSceneObject() : nullptr, worldPositionStays);
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (Transform* p = t->Parent()) t = p;
    return const_cast<Transform*>(t);
}

int Transform::ChildCount() const { return static_cast<int>(GetSceneObject()->Children().size()); }

Transform* Transform::GetChild(int index) const {
    auto& ch = GetSceneObject()->Children();
    if (index < 0 || index >= static_cast<int>(ch.size()))
        throw ArgumentOutOfRangeException("Transform child out of bounds");
    return ch[index]->GetTransform();
}

int Transform::GetSiblingIndex() const { return GetSceneObject()->SiblingIndex(); }
void Transform::SetSiblingIndex(int index) { GetSceneObject()->MoveToSiblingIndex(index); }
void Transform::SetAsLastSibling() { GetSceneObject()->MoveToSiblingIndex(1 << 30); }

void Transform::DetachChildren() {
    while (ChildCount() > 0) GetChild(0)->SetParent(nullptr, true);
}

Transform* Transform::Find(std::string_view path) const {
    const SceneObject* cur = GetSceneObject();
    // For "a/b" the first pass takes "a" and leaves "b"; the second finds no slash and stops. An
    // empty path gives this transform itself.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& c : cur->Children())
            if (c->IsAlive() && c->Name() == head) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return cur->GetTransform();
}

bool Transform::IsChildOf(const Transform* parent) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == parent) return true;
    return false;
}

}  // namespace Platform
