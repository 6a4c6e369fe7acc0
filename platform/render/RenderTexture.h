#pragma once
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace Platform {

// An off-screen target for cameras: a colour buffer and, with depth bits, a depth buffer.
// Pixels are stored row by row from the bottom row up; depth runs 0 (near) to 1 (far).
class RenderTexture : public Object {
public:
    // Sizes are kept within 1..16384; depth is 0 (no depth buffer), 16, 24 or 32 bits.
    RenderTexture(int width, int height, int depthBits);

    int Width() const { return _width; }
    int Height() const { return _height; }
    int Depth() const { return _depthBits; }
    bool HasDepthBuffer() const { return !_depth.empty(); }

    std::vector<Color32>& ColorBuffer() { return _color; }
    const std::vector<Color32>& ColorBuffer() const { return _color; }
    std::vector<float>& DepthBuffer() { return _depth; }
    const std::vector<float>& DepthBuffer() const { return _depth; }
    // Out-of-range pixels read as transparent black.
    Color32 GetPixel(int x, int y) const;

    // The target that reading pixels uses; none means the screen.
    static std::shared_ptr<RenderTexture> Active();
    static void SetActive(std::shared_ptr<RenderTexture> texture);
    // What cameras without a target texture draw into: the size of the screen, rebuilt (and so
    // cleared) when the screen size changed since the last call.
    static std::shared_ptr<RenderTexture> ScreenBuffer();

private:
    int _width, _height, _depthBits;
    std::vector<Color32> _color;
    std::vector<float> _depth;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace Platform
