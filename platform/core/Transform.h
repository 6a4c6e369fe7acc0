#pragma once
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace Platform {

enum class Space { World, Self };

// Placement of a scene object: always its first component. The hierarchy itself is owned by
// the scene objects; the transform is the view of it that game code uses.
class Transform final : public Component {
public:
    Transform() = default;

    // Local placement
    const Vector3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& p) {
        _localPosition = p;
        Moved();
    }
    const Quaternion& LocalRotation() const { return _localRotation; }
    // A rotation of unit length is kept as given: normalising it again moves it by a rounding
    // step, so a pose read and set back would not be the same pose.
    void SetLocalRotation(const Quaternion& q) {
        _localRotation = std::abs(glm::dot(q, q) - 1.0f) <= 1e-5f ? q : glm::normalize(q);
        Moved();
    }
    const Vector3& LocalScale() const { return _localScale; }
    void SetLocalScale(const Vector3& s) {
        _localScale = s;
        Moved();
    }
    Vector3 LocalEulerAngles() const { return EulerAngles(_localRotation); }
    void SetLocalEulerAngles(const Vector3& e) {
        _localRotation = Euler(e);
        Moved();
    }

    // World placement
    Vector3 Position() const { return Placed()._position; }
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const { return Placed()._rotation; }
    void SetRotation(const Quaternion& q);
    Vector3 EulerAnglesWorld() const { return EulerAngles(Rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Euler(e)); }
    Vector3 LossyScale() const { return Placed()._scale; }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 Forward() const { return Rotation() * Vec::Forward; }
    Vector3 Right() const { return Rotation() * Vec::Right; }
    Vector3 Up() const { return Rotation() * Vec::Up; }
    void SetForward(const Vector3& f) { SetRotation(LookRotation(f)); }
    void SetUp(const Vector3& u) { SetRotation(FromToRotation(Vec::Up, u)); }
    void SetRight(const Vector3& r) { SetRotation(FromToRotation(Vec::Right, r)); }

    Matrix4x4 LocalToWorldMatrix() const { return Placed()._matrix; }
    // Engine side: a number that changes whenever the world placement may have changed, so that
    // what is derived from the placement can be kept until then. Never 0.
    uint64_t PlacementStamp() const { return Placed()._stamp; }
    Matrix4x4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const { return MultiplyPoint3x4(LocalToWorldMatrix(), p); }
    Vector3 InverseTransformPoint(const Vector3& p) const { return MultiplyPoint3x4(WorldToLocalMatrix(), p); }
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const { return MultiplyVector(LocalToWorldMatrix(), v); }
    Vector3 InverseTransformVector(const Vector3& v) const { return MultiplyVector(WorldToLocalMatrix(), v); }

    void Translate(const Vector3& v, Space space = Space::Self);
    void Translate(const Vector3& v, const Transform* relativeTo);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Transform& target, const Vector3& worldUp = Vec::Up) { LookAt(target.Position(), worldUp); }
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vec::Up);

    // Hierarchy
    Transform* Parent() const;
    // Keeps the world placement unless told otherwise.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    int ChildCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();
    // A direct child by name, or a path "a/b/c" below this transform.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* parent) const;  // true for itself, as the engine does

private:
    friend class SceneObject;
    // The world placement is worked out when first asked for after a change and kept until the
    // transform, an ancestor or the parent link changes. A stale transform has only stale
    // descendants, so marking stops where it meets one.
    void Moved();
    const Transform& Placed() const { return _placed ? *this : Place(); }
    const Transform& Place() const;

    Vector3 _localPosition{0.0f};
    Quaternion _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 _localScale{1.0f};
    mutable Matrix4x4 _matrix{1.0f};
    mutable Matrix4x4 _inverse{1.0f};
    mutable Quaternion _rotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vector3 _position{0.0f};
    mutable Vector3 _scale{1.0f};
    mutable uint64_t _stamp = 0;
    mutable bool _placed = false;
    mutable bool _inversePlaced = false;
};

}  // namespace Platform
