#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/Shapes.h"

namespace Platform {

class RigidBody;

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
    RigidBody* AttachedRigidBody() const;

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
    // Where the object stands in the world: its rotation, its absolute lossy scale, and the world
    // position of a point of its own space.
    struct Pose {
        const Transform* transform;
        Quaternion rotation;
        Vector3 scale;
        Vector3 Point(const Vector3& local) const;
    };
    virtual bool BuildShape(const Pose& pose, PhysicsShapes::WorldShape& out) const;
    // Content checks shared by the shapes; each reports at most once per collider.
    bool Finite(const Vector3& v, std::string_view field) const;
    bool Finite(float v, std::string_view field) const;
    float Magnitude(float v, std::string_view field) const;     // negative numbers count by their size
    float Limited(float worldExtent) const;                      // absurdly large shapes are clamped
    void Report(const std::string& problem) const;
    bool BuildWorldShape(const Transform& t, PhysicsShapes::WorldShape& out) const;
    // Each field a shape is built from calls this when it changes.
    void ShapeChanged() { _shapeStamp = 0; }

private:
    bool _enabled = true;
    bool _isTrigger = false;
    mutable bool _reported = false;
    size_t _registryIndex = 0;
    // The last shape built, kept while the transform's placement and the fields stay the same;
    // every contact pass and query asks for it.
    mutable PhysicsShapes::WorldShape _shape;
    mutable uint64_t _shapeStamp = 0;
    mutable bool _shapeBuilt = false;
    mutable RigidBody* _body = nullptr;
    mutable uint64_t _bodyHierarchy = 0;
};

// A shape placed at a centre in the object's own space.
class CenteredCollider : public Collider {
public:
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& center) {
        _center = center;
        ShapeChanged();
    }
    void Fields(FieldVisitor& v) override;

private:
    Vector3 _center{0.0f};
};

// A box: centre and size, scaled and turned with the transform.
class BoxCollider : public CenteredCollider {
public:
    const Vector3& Size() const { return _size; }
    void SetSize(const Vector3& size) {
        _size = size;
        ShapeChanged();
    }

    Bounds GetBounds() const override;
    void Fields(FieldVisitor& v) override;

protected:
    bool BuildShape(const Pose& pose, PhysicsShapes::WorldShape& out) const override;

private:
    Vector3 _size{1.0f};
};

// Spheres and capsules: a radius around a centre.
class RoundCollider : public CenteredCollider {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius) {
        _radius = radius;
        ShapeChanged();
    }
    Bounds GetBounds() const override;
    void Fields(FieldVisitor& v) override;

private:
    float _radius = 0.5f;
};

// A sphere; its radius grows with the largest axis of the object's scale.
class SphereCollider : public RoundCollider {
protected:
    bool BuildShape(const Pose& pose, PhysicsShapes::WorldShape& out) const override;
};

// A capsule along one local axis (direction 0: x, 1: y, 2: z); its height includes the two
// half spheres and is never less than their diameter.
class CapsuleCollider : public RoundCollider {
public:
    float Height() const { return _height; }
    void SetHeight(float height) {
        _height = height;
        ShapeChanged();
    }
    int Direction() const { return _direction; }
    void SetDirection(int direction) {
        _direction = direction;
        ShapeChanged();
    }

    void Fields(FieldVisitor& v) override;

protected:
    bool BuildShape(const Pose& pose, PhysicsShapes::WorldShape& out) const override;

private:
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace Platform
