/*
 * Renders the main camera once into an off-screen target, reads the pixels back into a texture and
 * hands that to the caller, whether or not a file is written. Overlay canvases are switched to the
 * camera for that single render and switched back before the pixels are read. Without a main
 * camera nothing is touched and the result is null.
 */
#pragma once
// The main camera's frame as the player sees it, the overlay canvases included (they reach the
// screen only, so for the capture each is drawn through the main camera), written to
// $<folderVariable>/<name>.png when that folder is given.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/RenderTarget.h"
#include "platform/scene/Texture.h"
#include "platform/ui/Canvas.h"

namespace ScreenCapture {

inline std::unique_ptr<Platform::Texture> Read(const std::string& name, const char* folderVariable) {
    Platform::Camera* camera = Platform::Camera::Main();
    if (!camera) return nullptr;
    std::vector<Platform::UI::Canvas*> overlays;
    // The list is kept because the restoring loop needs it: once the modes are changed, these
    // canvases can't be told from those that were in camera mode all along.
    for (auto* canvas : Platform::UI::Canvas::RootCanvasesInOrder())
        if (canvas->renderMode == Platform::UI::RenderMode::ScreenSpaceOverlay) overlays.push_back(canvas);
    for (auto* canvas : overlays) {
        canvas->renderMode = Platform::UI::RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = Platform::Ref<Platform::Camera>(camera);
    }
    const int width = Platform::Screen::Width(), height = Platform::Screen::Height();
    auto capture = std::make_shared<Platform::RenderTarget>(width, height, 24);
    camera->targetTexture = capture;
    camera->Render();
    camera->targetTexture = nullptr;
    for (auto* canvas : overlays) {
        canvas->renderMode = Platform::UI::RenderMode::ScreenSpaceOverlay;
        canvas->worldCamera = nullptr;
    }
    // The pixels come from the active target, so the capture takes that place for the read and the
    // previous one is put back.
    auto active = Platform::RenderTarget::Active();
    Platform::RenderTarget::SetActive(capture);
    auto image = std::make_unique<Platform::Texture>(width, height, Platform::TextureFormat::RGB24, false);
    image->ReadPixels(Platform::Rect(0.0f, 0.0f, float(width), float(height)), 0, 0, false);
    Platform::RenderTarget::SetActive(active);
    // An unset variable skips the file. The stream doesn't create the folder, and a failed open or
    // write goes unreported.
    if (const char* dir = std::getenv(folderVariable)) {
        const auto png = image->EncodeToPNG();
        std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), long(png.size()));
    }
    return image;
}

}  // namespace ScreenCapture
