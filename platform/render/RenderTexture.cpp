/*
 * Holds a colour buffer and an optional depth buffer as plain arrays, along with two process-wide
 * slots: the active target and a lazily built screen target that follows the size in Screen.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>

#include "platform/render/Screen.h"

namespace Platform {

namespace {
constexpr int c_maxSize = 16384;

struct TargetState {
    std::shared_ptr<RenderTexture> active;
    std::shared_ptr<RenderTexture> screen;
};
TargetState& S() {
    static TargetState s;
    return s;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : _width(std::clamp(width, 1, c_maxSize)), _height(std::clamp(height, 1, c_maxSize)), _depthBits(depthBits > 0 ? depthBits : 0) {
    size_t n = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    _color.assign(n, Color32{0, 0, 0, 0});
    // Depth starts at the far value 1, so the first triangle over a pixel passes the less-or-equal
    // test.
    if (_depthBits > 0) _depth.assign(n, 1.0f);
}

Color32 RenderTexture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color32{0, 0, 0, 0};
    return _color[static_cast<size_t>(y) * _width + x];
}

std::shared_ptr<RenderTexture> RenderTexture::Active() { return S().active; }
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> texture) { S().active = std::move(texture); }

std::shared_ptr<RenderTexture> RenderTexture::ScreenBuffer() {
    auto& s = S().screen;
    // A size change replaces the target instead of resizing it, so holders of the old pointer keep
    // the old buffers.
    if (!s || s->Width() != Screen::Width() || s->Height() != Screen::Height())
        s = std::make_shared<RenderTexture>(Screen::Width(), Screen::Height(), 24);
    return s;
}

}  // namespace Platform
