/*
 * Makes textures from camera output and from parts of other textures. A grab points each live
 * camera in turn at one shared target, renders, reads the pixels back and restores the camera
 * before the next one starts. A partial copy turns the 0..1 area into whole pixels, fetches that
 * block and uploads it.
 */
#include "foundation/stagecore/rendering/Texture2DExtensions.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/Exceptions.h"
#include "platform/scene/RenderTarget.h"
#include "platform/runtime/Application.h"

namespace Thornquill::StageCore {

using Platform::Camera;
using Platform::RenderTarget;
using Platform::Texture;

std::shared_ptr<Texture> Texture2DExtensions::GrabTextureFromScreen(int textureWidth, int textureHeight,
                                                                       bool withAlpha,
                                                                       const std::vector<Camera*>& cameras) {
    std::vector<Camera*> chosen = cameras.empty() ? std::vector<Camera*>{Camera::Main()} : cameras;
    // No main camera leaves one missing entry in the list, so that case ends here as well.
    if (std::none_of(chosen.begin(), chosen.end(), [](Camera* c) { return Platform::IsAlive(c); })) {
        bool playing = Platform::Application::IsPlaying();
        Platform::Debug::LogWarningFormat(
            "No screen camera found for grabbing a texture. Returning an empty texture (Editor: {0}, Playing: {1})",
            playing ? "False" : "True", playing ? "True" : "False");
        return std::make_shared<Texture>(textureWidth, textureHeight);
    }

    auto target = std::make_shared<RenderTarget>(textureWidth, textureHeight, 24);
    auto texture = std::make_shared<Texture>(textureWidth, textureHeight,
                                               withAlpha ? Platform::TextureFormat::RGBA32 : Platform::TextureFormat::RGB24,
                                               false);
    // ReadPixels below reads from the active target, so this must come before the loop.
    RenderTarget::SetActive(target);
    const Platform::Rect whole(0.0f, 0.0f, static_cast<float>(textureWidth), static_cast<float>(textureHeight));
    for (Camera* camera : chosen) {
        if (!Platform::IsAlive(camera)) continue;
        auto previousTarget = camera->targetTexture;
        camera->targetTexture = target;
        Platform::CameraClearFlags clearFlags = camera->clearFlags;
        // Only a projection that was set stays set: a computed one must follow the camera's
        // own viewport again afterwards, not the capture's.
        bool customProjection = camera->HasCustomProjection();
        Platform::Matrix4x4 projection = camera->ProjectionMatrix();
        // Depth clearing also keeps what earlier cameras drew. Without alpha each camera clears by
        // its own flags and may paint over them.
        if (withAlpha) camera->clearFlags = Platform::CameraClearFlags::Depth;
        camera->Render();
        // Each read overwrites the last; since the cameras share the target, the final read holds
        // the result of all of them.
        texture->ReadPixels(whole, 0, 0, false);
        // Put back before the projection, so that a reset one is worked out with the camera's own
        // target in place.
        camera->targetTexture = previousTarget;
        if (customProjection) camera->SetProjectionMatrix(projection);
        else camera->ResetProjectionMatrix();
        camera->clearFlags = clearFlags;
    }
    RenderTarget::SetActive(nullptr);
    return texture;
}

std::shared_ptr<Texture> Texture2DExtensions::CreatePartialTexture(const Platform::Rect& normalizedArea,
                                                                      const std::shared_ptr<Texture>& sourceTexture) {
    if (!sourceTexture) throw Platform::ArgumentNullException("sourceTexture");
    float width = static_cast<float>(sourceTexture->Width()), height = static_cast<float>(sourceTexture->Height());
    // NaN or an area beyond the int range gives INT_MIN instead of undefined behaviour, which the
    // texture then refuses with an error.
    int x = Platform::Math::FloorToInt(normalizedArea.x * width);
    int y = Platform::Math::FloorToInt(normalizedArea.y * height);
    // Start and size are floored separately: on a source 10 wide, x 0.25 and width 0.25 give
    // pixels 2 and 3, and an area from 0.5 starts at 5, leaving pixel 4 out of both.
    int w = Platform::Math::FloorToInt(normalizedArea.width * width);
    int h = Platform::Math::FloorToInt(normalizedArea.height * height);
    auto texture = std::make_shared<Texture>(w, h);
    std::vector<Platform::Color> pixels = sourceTexture->GetPixels(x, y, w, h);
    if (!pixels.empty()) texture->SetPixels(pixels);  // an area outside the source was logged already
    texture->Apply();
    return texture;
}

}  // namespace Thornquill::StageCore
