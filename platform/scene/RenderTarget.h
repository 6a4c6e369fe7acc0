#pragma once
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/GpuResource.h"

namespace Platform {

// How the renderer reads a target it drew into back to memory.
class GpuRenderTarget : public GpuResource {
public:
    virtual void ReadColor(std::vector<Color32>& out) = 0;
    virtual void ReadDepth(std::vector<float>& out) = 0;
};

// An off-screen target for cameras: a colour buffer and, with depth bits, a depth buffer.
// Pixels are stored row by row from the bottom row up; depth runs 0 (near) to 1 (far).
// Cameras draw on the graphics side; the buffers here are read back when next looked at, and
// what is written into them is what the next camera draws over.
class RenderTarget : public Object {
public:
    // Sizes are kept within 1..16384; depth is 0 (no depth buffer), 16, 24 or 32 bits.
    RenderTarget(int width, int height, int depthBits);

    int Width() const { return _width; }
    int Height() const { return _height; }
    int Depth() const { return _depthBits; }
    bool HasDepthBuffer() const { return !_depth.empty(); }

    // The writable forms count as a change made here, which the next camera starts from.
    std::vector<Color32>& ColorBuffer();
    const std::vector<Color32>& ColorBuffer() const;
    std::vector<float>& DepthBuffer();
    const std::vector<float>& DepthBuffer() const;
    // Out-of-range pixels read as transparent black.
    Color32 GetPixel(int x, int y) const;

    // The target that reading pixels uses; none means the screen.
    static std::shared_ptr<RenderTarget> Active();
    static void SetActive(std::shared_ptr<RenderTarget> texture);
    // What cameras without a target texture draw into: the size of the screen, rebuilt (and so
    // cleared) when the screen size changed since the last call. With a window it stands for
    // the window's own framebuffer.
    static std::shared_ptr<RenderTarget> ScreenBuffer();
    bool IsScreen() const { return _isScreen; }

    // Renderer side: the graphics copy, whether the buffers here changed since it was made,
    // and the mark that the graphics copy is newer than the buffers.
    const GpuSlot& Gpu() const { return _gpu; }
    bool ChangedHere() const { return _changedHere; }
    void MarkUploaded() { _changedHere = false; }
    void MarkDrawnOnGpu() {
        _colorBehind = true;
        _depthBehind = HasDepthBuffer();
    }

private:
    void CatchUp(bool color, bool depth) const;

    int _width, _height, _depthBits;
    bool _isScreen = false;
    mutable std::vector<Color32> _color;
    mutable std::vector<float> _depth;
    mutable bool _colorBehind = false, _depthBehind = false;
    bool _changedHere = true;
    GpuSlot _gpu;
};

using RenderTargetPtr = std::shared_ptr<RenderTarget>;

}  // namespace Platform
