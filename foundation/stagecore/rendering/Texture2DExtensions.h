#pragma once
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/scene/Texture.h"

namespace Thornquill::StageCore {

class Texture2DExtensions {
public:
    Texture2DExtensions() = delete;

    // Renders the cameras in order into one off-screen target of that size and reads it into a
    // new texture (RGBA32 with alpha, else RGB24; no mip levels; not uploaded). With alpha the
    // cameras clear depth only, so the background stays transparent. No cameras means the main
    // camera; missing entries are passed over, and with none left the texture is empty and a
    // warning is logged. Each camera gets back its target, clear flags and projection.
    static std::shared_ptr<Platform::Texture> GrabTextureFromScreen(int textureWidth, int textureHeight,
                                                                      bool withAlpha,
                                                                      const std::vector<Platform::Camera*>& cameras);
    // A new uploaded texture holding the block of the source that the area (0..1 of its size,
    // rows from the bottom) covers.
    static std::shared_ptr<Platform::Texture> CreatePartialTexture(
        const Platform::Rect& normalizedArea, const std::shared_ptr<Platform::Texture>& sourceTexture);
};

}  // namespace Thornquill::StageCore
