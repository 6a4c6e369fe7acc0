#pragma once
#include <memory>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace Platform {

class Texture;

// A rectangle of a texture shown as a flat picture: rect in the texture's pixels (origin bottom
// left), pivot as a fraction of the rect (0.5, 0.5 is its centre) and pixelsPerUnit texture
// pixels to one world unit. Content: a ".png" under the resources folder loads as a sprite of
// the whole image, pivot at the centre, 100 pixels per unit.
class Sprite : public Object {
public:
    // None, with an error, for a missing texture, a rect that is empty, not a number or reaches
    // outside the texture, a pivot that is not a number, or pixelsPerUnit not above 0.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& rect,
                                          const Vector2& pivot = Vector2(0.5f), float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    const Rect& GetRect() const { return _rect; }
    // In pixels from the rect's bottom left corner, as the engine reports it.
    Vector2 Pivot() const { return Vector2(_pivot.x * _rect.width, _pivot.y * _rect.height); }
    const Vector2& NormalizedPivot() const { return _pivot; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    // The box of the picture in its object's own space (z extent 0).
    Bounds GetBounds() const;
    // The rect in texture coordinates: x, y of the bottom left corner, width and height.
    Rect UvRect() const;

    Sprite(std::shared_ptr<Texture> texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit);

private:
    std::shared_ptr<Texture> _texture;
    Rect _rect;
    Vector2 _pivot;
    float _pixelsPerUnit;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace Platform
