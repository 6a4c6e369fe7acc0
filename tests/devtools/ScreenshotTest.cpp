/*
 * Presses the capture key in a stepped world and inspects the image files that appear in its
 * screenshots folder. The files are listed, matched against the name pattern and loaded again to
 * check size and pixel format. A second case shows that the key does nothing without developer
 * mode.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "devtools/graphics/TakeScreenshots.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/Texture.h"
#include "platform/testing/World.h"

using Platform::Testing::World;
using Zephon::Graphics::TakeScreenshots;

namespace {

std::vector<std::filesystem::path> Shots(const World& w) {
    std::vector<std::filesystem::path> out;
    // With an error code, a missing folder gives an empty listing instead of an exception, which
    // the case without any captures needs. Sorting follows because directory order is unspecified.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(w.DataPath() + "/screenshots", ec)) out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::unique_ptr<Platform::Texture> Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 1 by 1 size is only a starting point; loading takes the dimensions from the file, as the
    // size checks show.
    auto image = std::make_unique<Platform::Texture>(1, 1);
    EXPECT_TRUE(image->LoadImage(bytes)) << file;
    return image;
}

}  // namespace

TEST(ScreenshotTest, KeyOneSavesTheScreenInTheDataFolderAndKeepsTwoOfOneSecond) {
    World::Options options;
    options.mainCamera = true;
    World w(options);
    Platform::Application::SetDeveloperMode(true);
    Platform::Screen::SetResolution(320, 180);
    auto* shots = Platform::SceneObject::Create("Shots")->AddComponent<TakeScreenshots>();
    w.Step(1);
    // One capture with alpha and one without, taken close enough together to compete for the same
    // time-stamped name.
    for (bool alpha : {true, false}) {
        shots->WithAlpha = alpha;
        w.Input().KeyPress(Platform::KeyCode::Alpha1);
        w.Step(2);
    }
    const auto files = Shots(w);
    ASSERT_EQ(files.size(), 2u) << "two captures within a second are both kept";
    EXPECT_EQ(w.CountLogs("Take Screenshot"), 2);
    // The suffix _2 is optional because the clock may tick over between the captures, in which
    // case both names are already different.
    const std::regex name(R"(screen_1024x1024_\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}(_2)?\.png)");
    for (const auto& file : files) EXPECT_TRUE(std::regex_match(file.filename().string(), name)) << file;
    EXPECT_TRUE(w.HasLog("Took screenshot to: " + files[0].string()) || w.HasLog("Took screenshot to: " + files[1].string()));
    int withAlpha = 0;
    for (const auto& file : files) {
        const auto image = Load(file);
        EXPECT_EQ(image->Width(), 320);
        EXPECT_EQ(image->Height(), 180);
        // The comparison adds 1 for a file with alpha and 0 otherwise. Counting avoids relying on
        // which capture sorts first.
        withAlpha += image->Format() == Platform::TextureFormat::RGBA32;
    }
    EXPECT_EQ(withAlpha, 1);
}

TEST(ScreenshotTest, WithoutDeveloperModeTheKeyTakesNone) {
    // Developer mode is never switched on here, so the case relies on it being off at the start.
    World w;
    Platform::SceneObject::Create("Shots")->AddComponent<TakeScreenshots>();
    w.Step(1);
    w.Input().KeyPress(Platform::KeyCode::Alpha1);
    w.Step(2);
    EXPECT_TRUE(Shots(w).empty());
    EXPECT_FALSE(w.HasLog("Take Screenshot"));
}
