#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace Platform {

// A physics shape on a scene object. Colliders are components with their own enabled flag and
// no lifecycle hooks, as renderers are. No simulation runs yet.
class Collider : public Component {
public:
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger) { _isTrigger = isTrigger; }

    // The world-space box around the shape, whether or not the collider is enabled or its object
    // active; a shapeless collider has an empty box at its position.
    virtual Bounds GetBounds() const;

    void Fields(FieldVisitor& v) override;

private:
    bool _enabled = true;
    bool _isTrigger = false;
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

private:
    Vector3 _center{0.0f};
    Vector3 _size{1.0f};
};

}  // namespace Platform
