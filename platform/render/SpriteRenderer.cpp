/*
 * Finds the sprite's world box by mirroring its local box for each flip and transforming the
 * result, and hands the fields to a visitor after the base renderer's.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/SceneObject.h"
#include "platform/math/WorldBounds.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Platform::SpriteRenderer);

namespace Platform {

Bounds SpriteRenderer::GetBounds() const {
    // With no sprite or no transform there is no picture to place, so the base class answers.
    if (!_sprite || !GetTransform()) return Renderer::GetBounds();
    Bounds local = _sprite->GetBounds();
    // Flips mirror the picture about its pivot.
    if (flipX) local.center.x = -local.center.x;
    if (flipY) local.center.y = -local.center.y;
    return TransformBounds(GetTransform()->LocalToWorldMatrix(), local);
}

void SpriteRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("sprite", _sprite);
    v("color", color);
    v("flipX", flipX);
    v("flipY", flipY);
}

}  // namespace Platform
