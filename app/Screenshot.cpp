/*
 * Saves a picture of the game as a PNG, either by drawing the main camera again into an offscreen
 * target or by reading the screen as it is. Both ways make their source the active target, let
 * WriteActive read and write it, and then put the former target back, also when writing fails.
 */
#include "app/Screenshot.h"

#include <fstream>
#include <memory>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/scene/RenderTarget.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/Texture.h"

using namespace Platform;

namespace Velkoria::App {

namespace {

// Reads the active render texture (the screen when none is) into a PNG file.
bool WriteActive(int width, int height, const std::string& path, std::string& failure) {
    Texture image(width, height, TextureFormat::RGB24, false);
    image.ReadPixels(Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)), 0, 0, false);
    const std::vector<uint8_t> png = image.EncodeToPNG();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The conditions run in order and stop at the first failure. The flush pushes buffered bytes
    // out here, since an error met only when the stream closes would go unreported.
    if (png.empty() ||
        !out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size())) ||
        !out.flush()) {
        failure = "the screenshot could not be written to '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace

bool CaptureMainCamera(const std::string& path, std::string& failure) {
    Camera* camera = Camera::Main();
    if (!camera) {
        failure = "no main camera to take the screenshot with";
        return false;
    }
    const int width = Screen::Width(), height = Screen::Height();
    auto capture = std::make_shared<RenderTarget>(width, height, 24);
    auto target = camera->targetTexture;
    camera->targetTexture = capture;
    camera->Render();
    // The camera gets its own target back before the pixels are read; otherwise later frames would
    // keep drawing into the capture.
    camera->targetTexture = target;
    auto active = RenderTarget::Active();
    RenderTarget::SetActive(capture);
    const bool ok = WriteActive(width, height, path, failure);
    RenderTarget::SetActive(active);
    return ok;
}

bool CaptureScreen(const std::string& path, std::string& failure) {
    auto active = RenderTarget::Active();
    // Null selects the screen itself as the source.
    RenderTarget::SetActive(nullptr);
    const bool ok = WriteActive(Screen::Width(), Screen::Height(), path, failure);
    RenderTarget::SetActive(active);
    return ok;
}

}  // namespace Velkoria::App
