#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/Shapes.h"

namespace Platform {

class Rigidbody;

// A physics shape on a scene object, on the object's layer. Colliders are components with their
// own enabled flag and no lifecycle hooks, as renderers are. A collider takes part in contacts,
// triggers and queries while it is enabled and its object is active in the hierarchy.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger) { _isTrigger = isTrigger; }
    // The body on this object or the nearest ancestor, if any.
    Rigidbody* AttachedRigidbody() const;

    // The world-space box around the shape, whether or not the collider is enabled or its object
    // active; a shapeless collider has an empty box at its position.
    virtual Bounds GetBounds() const;
    // The point of the shape nearest to p (p itself when inside).
    Vector3 ClosestPoint(const Vector3& p) const;

    void Fields(FieldVisitor& v) override;

    // Engine side. The shape in world space as the transform stands now; false when the
    // collider's numbers cannot make a shape (reported once, with the object's path).
    bool ComputeWorldShape(PhysicsShapes::WorldShape& out) const;
    static const std::vector<Collider*>& All();

protected:
    // s: the absolute lossy scale; m: the local-to-world matrix; r: the world rotation.
    virtual bool BuildShape(const Matrix4x4& m, const Quaternion& r, const Vector3& s,
                            PhysicsShapes::WorldShape& out) const;
    // Content checks shared by the shapes; each reports at most once per collider.
    bool Finite(const Vector3& v, std::string_view field) const;
    bool Finite(float v, std::string_view field) const;
    float Magnitude(float v, std::string_view field) const;     // negative numbers count by their size
    float Limited(float worldExtent) const;                      // absurdly large shapes are clamped
    void Report(const std::string& problem) const;

private:
    bool _enabled = true;
    bool _isTrigger = false;
    mutable bool _reported = false;
    size_t _registryIndex = 0;
};

// A box in the object's own space: centre and size, scaled and turned with the transform.
class BoxCollider : public Collider {
public:
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& center) { _center = center; }
    const Vector3& Size() const { return _size; }
    void SetSize(const Vector3& size) { _size = size; }

    Bounds GetBounds() const override;
    void Fields(FieldVisitor& v) override;

protected:
    bool BuildShape(const Matrix4x4& m, const Quaternion& r, const Vector3& s,
                    PhysicsShapes::WorldShape& out) const override;

private:
    Vector3 _center{0.0f};
    Vector3 _size{1.0f};
};

// A sphere; its radius grows with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& center) { _center = center; }
    float Radius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }

    Bounds GetBounds() const override;
    void Fields(FieldVisitor& v) override;

protected:
    bool BuildShape(const Matrix4x4& m, const Quaternion& r, const Vector3& s,
                    PhysicsShapes::WorldShape& out) const override;

private:
    Vector3 _center{0.0f};
    float _radius = 0.5f;
};

// A capsule along one local axis (direction 0: x, 1: y, 2: z); its height includes the two
// half spheres and is never less than their diameter.
class CapsuleCollider : public Collider {
public:
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& center) { _center = center; }
    float Radius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }
    float Height() const { return _height; }
    void SetHeight(float height) { _height = height; }
    int Direction() const { return _direction; }
    void SetDirection(int direction) { _direction = direction; }

    Bounds GetBounds() const override;
    void Fields(FieldVisitor& v) override;

protected:
    bool BuildShape(const Matrix4x4& m, const Quaternion& r, const Vector3& s,
                    PhysicsShapes::WorldShape& out) const override;

private:
    Vector3 _center{0.0f};
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace Platform
