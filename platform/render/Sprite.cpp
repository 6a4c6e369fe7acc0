/*
 * Describes a sprite as a pixel rectangle of a texture with a pivot and a scale, and derives its
 * local box and texture coordinates from these. Create checks the input before constructing, which
 * is what keeps the later divisions free of zero divisors. A loader registered at static
 * initialisation builds a sprite over the whole texture for a resource path.
 */
#include "platform/render/Sprite.h"

#include <cmath>

#include "platform/core/Debug.h"
#include "platform/scene/Texture.h"
#include "platform/scene/Resources.h"

namespace Platform {

// The base class is initialised before the members, so the name is read before the texture pointer
// is moved away.
Sprite::Sprite(std::shared_ptr<Texture> texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit)
    : Object(texture ? texture->Name() : std::string()), _texture(std::move(texture)), _rect(rect), _pivot(pivot),
      _pixelsPerUnit(pixelsPerUnit) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit) {
    auto fail = [](const std::string& why) -> std::shared_ptr<Sprite> {
        Debug::LogError("Sprite.Create: " + why);
        return nullptr;
    };
    if (!texture) return fail("no texture");
    // This must come before the range tests: NaN makes every comparison false, so a NaN position
    // would pass the outside-the-texture test.
    const float values[] = {rect.x, rect.y, rect.width, rect.height, pivot.x, pivot.y, pixelsPerUnit};
    for (float v : values)
        if (!std::isfinite(v)) return fail("the rect, pivot or pixels per unit is not a number");
    if (!(pixelsPerUnit > 0.0f)) return fail("pixels per unit must be above 0");
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f)) return fail("the rect is empty");
    // Touching the far border is allowed: x 192 with width 64 fits a texture 256 wide.
    if (rect.x < 0.0f || rect.y < 0.0f || rect.x + rect.width > static_cast<float>(texture->Width()) ||
        rect.y + rect.height > static_cast<float>(texture->Height()))
        return fail("the rect (" + FormatFloat(rect.x) + ", " + FormatFloat(rect.y) + ", " + FormatFloat(rect.width) +
                    ", " + FormatFloat(rect.height) + ") reaches outside the " + std::to_string(texture->Width()) +
                    " x " + std::to_string(texture->Height()) + " texture");
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

Bounds Sprite::GetBounds() const {
    Vector2 size(_rect.width / _pixelsPerUnit, _rect.height / _pixelsPerUnit);
    Bounds b;
    // The pivot is a fraction of the rect and sits at the local origin. A 200 x 100 rect at 100
    // pixels per unit with pivot (0, 0) measures 2 x 1, so its centre is (1, 0.5); pivot (0.5,
    // 0.5) centres it on the origin.
    b.center = Vector3((0.5f - _pivot.x) * size.x, (0.5f - _pivot.y) * size.y, 0.0f);
    b.extents = Vector3(size.x * 0.5f, size.y * 0.5f, 0.0f);
    return b;
}

Rect Sprite::UvRect() const {
    float w = static_cast<float>(_texture->Width()), h = static_cast<float>(_texture->Height());
    // A 64 x 32 rect at (128, 0) in a 256 x 256 texture gives (0.5, 0, 0.25, 0.125).
    return Rect(_rect.x / w, _rect.y / h, _rect.width / w, _rect.height / h);
}

namespace {
const bool s_spriteLoader = [] {
    Resources::RegisterLoader(typeid(Sprite), {".png"},
                              [](const std::string& resourcePath, const std::string&) -> std::shared_ptr<Object> {
                                  auto texture = Resources::Load<Texture>(resourcePath);
                                  // An empty texture ends here with a null result, before Create
                                  // would log an empty rect.
                                  if (!texture || texture->Width() == 0 || texture->Height() == 0) return nullptr;
                                  Rect whole(0, 0, static_cast<float>(texture->Width()),
                                             static_cast<float>(texture->Height()));
                                  auto s = Sprite::Create(texture, whole);
                                  // Replaces the name taken from the texture with the path the
                                  // sprite was loaded by.
                                  if (s) s->SetName(resourcePath);
                                  return s;
                              });
    return true;
}();
}  // namespace

}  // namespace Platform
