#pragma once
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace Platform {

// Draws a sprite in its object's xy plane, tinted by color and mirrored by the flips, with its
// material (the default sprite material when it has none), blended over what lies behind it.
class SpriteRenderer : public Renderer {
public:
    const SpritePtr& GetSprite() const { return _sprite; }
    void SetSprite(SpritePtr sprite) { _sprite = std::move(sprite); }
    Platform::Color color = Platform::Color::White();
    bool flipX = false;
    bool flipY = false;

    Bounds GetBounds() const override;
    void Fields(FieldVisitor& v) override;

private:
    SpritePtr _sprite;
};

}  // namespace Platform
