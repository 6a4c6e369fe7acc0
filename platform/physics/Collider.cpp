#include "platform/physics/Collider.h"

#include "platform/core/SceneObject.h"
#include "platform/render/WorldBounds.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Platform::BoxCollider);

namespace Platform {

Bounds Collider::GetBounds() const {
    Bounds b;
    if (GetTransform()) b.center = GetTransform()->Position();
    return b;
}

void Collider::Fields(FieldVisitor& v) {
    v("enabled", _enabled);
    v("isTrigger", _isTrigger);
}

Bounds BoxCollider::GetBounds() const {
    if (!GetTransform()) return Collider::GetBounds();
    return TransformBounds(GetTransform()->LocalToWorldMatrix(), Bounds(_center, glm::abs(_size)));
}

void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("center", _center);
    v("size", _size);
}

}  // namespace Platform
