/*
 * Keeps a target's pixels in memory in step with its graphics copy, on demand. After
 * MarkDrawnOnGpu the buffers are behind, and the next accessor call reads back what it needs
 * through CatchUp. The writable accessors also raise the flag that tells the renderer of changes
 * made here. The active target and the screen's target are shared by the whole process.
 */
#include "platform/scene/RenderTarget.h"

#include <algorithm>

#include "platform/runtime/Screen.h"

namespace Platform {

namespace {
constexpr int c_maxSize = 16384;

struct TargetState {
    std::shared_ptr<RenderTarget> active;
    std::shared_ptr<RenderTarget> screen;
};
TargetState& S() {
    static TargetState s;
    return s;
}
}  // namespace

RenderTarget::RenderTarget(int width, int height, int depthBits)
    : _width(std::clamp(width, 1, c_maxSize)), _height(std::clamp(height, 1, c_maxSize)), _depthBits(depthBits > 0 ? depthBits : 0) {
    size_t n = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    _color.assign(n, Color32{0, 0, 0, 0});
    // Cleared to the far end. Without depth bits the vector stays empty, which HasDepthBuffer
    // relies on.
    if (_depthBits > 0) _depth.assign(n, 1.0f);
}

void RenderTarget::CatchUp(bool color, bool depth) const {
    auto* gpu = static_cast<GpuRenderTarget*>(_gpu.Get());
    // Without a graphics copy the flag is still cleared and the buffer stands as it is.
    if (color && _colorBehind) {
        if (gpu) gpu->ReadColor(_color);
        _colorBehind = false;
    }
    if (depth && _depthBehind) {
        if (gpu) gpu->ReadDepth(_depth);
        _depthBehind = false;
    }
}

// A write to either buffer is uploaded with both, so both must be current first.
std::vector<Color32>& RenderTarget::ColorBuffer() {
    CatchUp(true, true);
    // Raised on access, not on write: a reference kept past MarkUploaded changes pixels without
    // raising it, so fetch the buffer again.
    _changedHere = true;
    return _color;
}

const std::vector<Color32>& RenderTarget::ColorBuffer() const {
    CatchUp(true, false);
    return _color;
}

std::vector<float>& RenderTarget::DepthBuffer() {
    CatchUp(true, true);
    _changedHere = true;
    return _depth;
}

const std::vector<float>& RenderTarget::DepthBuffer() const {
    CatchUp(false, true);
    return _depth;
}

Color32 RenderTarget::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color32{0, 0, 0, 0};
    // The read-only accessor is chosen here, so looking at a pixel does not count as a change.
    return ColorBuffer()[static_cast<size_t>(y) * _width + x];
}

std::shared_ptr<RenderTarget> RenderTarget::Active() { return S().active; }
void RenderTarget::SetActive(std::shared_ptr<RenderTarget> texture) { S().active = std::move(texture); }

std::shared_ptr<RenderTarget> RenderTarget::ScreenBuffer() {
    auto& s = S().screen;
    if (!s || s->Width() != Screen::Width() || s->Height() != Screen::Height()) {
        // Holders of the earlier pointer keep the old target alive; later calls return the new
        // one.
        s = std::make_shared<RenderTarget>(Screen::Width(), Screen::Height(), 24);
        s->_isScreen = true;
    }
    return s;
}

}  // namespace Platform
