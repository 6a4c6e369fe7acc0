/*
 * Captures the screen into a PNG when the key is pressed in developer mode. Update starts a
 * routine that waits for the end of the frame, reads the pixels, encodes them, picks a free name
 * and writes the file. Success and failure both end in a log message.
 */
#include "devtools/graphics/TakeScreenshots.h"

#include <fmt/format.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/core/Debug.h"
#include "platform/input/Input.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Texture.h"

namespace Zephon::Graphics {

void TakeScreenshots::Fields(Platform::FieldVisitor& v) {
    v("ScreenshotWidth", ScreenshotWidth);
    v("ScreenshotHeight", ScreenshotHeight);
    v("WithAlpha", WithAlpha);
}

void TakeScreenshots::Update() {
    if (!Platform::Application::DeveloperMode() || !Platform::Input::GetKeyDown(Platform::KeyCode::Alpha1)) return;
    Platform::Debug::Log("Take Screenshot", GetSceneObject());
    StartRoutine(MakeScreenShot());
}

Platform::Routine TakeScreenshots::MakeScreenShot() {
    // The pixels can be read only once the frame has been drawn, hence the wait.
    co_await Platform::Wait::EndOfFrame();
    const int width = Platform::Screen::Width(), height = Platform::Screen::Height();
    Platform::Texture texture(width, height, WithAlpha ? Platform::TextureFormat::RGBA32 : Platform::TextureFormat::RGB24,
                              false);
    texture.ReadPixels(Platform::Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)), 0, 0);
    texture.Apply();
    const std::vector<uint8_t> png = texture.EncodeToPNG();
    const std::string name = GetScreenShotName();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(name).parent_path(), ec);
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffered bytes, so it comes before the check; a failed open, write or
    // flush then shows in the stream state.
    out.close();
    // ec holds a failure to create the folder; a folder that already exists is no error.
    if (ec || !out) {
        Platform::Debug::LogError("Could not write screenshot to: " + name, GetSceneObject());
        co_return;
    }
    Platform::Debug::LogFormat("Took screenshot to: {0}", name);
}

std::string TakeScreenshots::GetScreenShotName() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    const std::string base = fmt::format("{0}/screenshots/screen_{1}x{2}_{3}", Platform::Application::PersistentDataPath(),
                                         ScreenshotWidth, ScreenshotHeight, stamp);
    std::string name = base + ".png";
    std::error_code ec;
    // exists returns false when the lookup fails, so an unreadable path ends the loop instead of
    // counting on forever.
    for (int n = 2; std::filesystem::exists(name, ec); ++n) name = fmt::format("{}_{}.png", base, n);
    return name;
}

VELKORIA_COMPONENT(Zephon::Graphics::TakeScreenshots);

}  // namespace Zephon::Graphics
