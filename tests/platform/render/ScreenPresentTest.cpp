// The screen of a window host: drawn at the window's size, or at the game's own resolution
// and shown scaled in the window. The test's "window" is a framebuffer of its own.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/scene/RenderTarget.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/Texture.h"
#include "platform/gl/Context.h"
#include "platform/gl/Gl.h"
#include "platform/gl/Renderer.h"
#include "tests/platform/render/SceneBuilders.h"

using namespace Platform;
using RenderTestScenes::Near;

namespace {

const Color32 c_red{255, 0, 0, 255}, c_blue{0, 0, 255, 255}, c_bar{0, 0, 0, 255};

class ScreenPresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Gl::EnsureContext()) GTEST_SKIP() << "no OpenGL context";
        glGenFramebuffers(1, &window);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glBindFramebuffer(GL_FRAMEBUFFER, window);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        Resize(200, 100);
        // An orthographic camera over a blue background, the left half of its view red.
        SceneObject* o = SceneObject::Create("Camera");
        o->GetTransform()->SetPosition({0, 0, -10});
        camera = o->AddComponent<Camera>();
        camera->orthographic = true;
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0, 0, 1, 1);
        RenderTestScenes::AddQuad("Left", {-500, 0, 0}, 500, 500, Color(1, 0, 0, 1));
    }
    void TearDown() override {
        if (!window) return;
        Gl::Renderer::DetachScreen();
        Gl::UseHostContext(false);
        glDeleteFramebuffers(1, &window);
        glDeleteRenderbuffers(1, &color);
    }
    // The window changed its size, as a host tells the renderer.
    void Resize(int w, int h) {
        width = w;
        height = h;
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        Gl::Renderer::AttachScreen(w, h, window);
    }
    // One frame as the host runs it: the render pass, then the present; the window read back.
    void Frame() {
        Gl::Renderer::ClearScreen();
        camera->Render();
        Gl::Renderer::PresentScreen();
        shown.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, window);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    }
    Color32 Shown(int x, int y) const { return shown[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
    // What reading the screen gives, as a screenshot reads it.
    std::unique_ptr<Texture> ReadScreen() {
        auto image = std::make_unique<Texture>(Screen::Width(), Screen::Height(), TextureFormat::RGBA32, false);
        image->ReadPixels(Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())), 0, 0,
                          false);
        return image;
    }

    Testing::World world;
    GLuint window = 0, color = 0;
    int width = 0, height = 0;
    Camera* camera = nullptr;
    std::vector<Color32> shown;
};

}  // namespace

TEST(ScreenFitTest, APictureFitsCentredWithItsAspectKept) {
    struct Case {
        int w, h, areaW, areaH;
        Rect fit;
    };
    const Case cases[] = {
        {200, 100, 200, 100, Rect(0, 0, 200, 100)},    // the same size
        {50, 50, 200, 100, Rect(50, 0, 100, 100)},     // bars left and right
        {400, 100, 200, 100, Rect(0, 25, 200, 50)},    // bars above and below
        {320, 180, 1280, 720, Rect(0, 0, 1280, 720)},  // the same aspect, scaled up
        {100, 100, 201, 100, Rect(50, 0, 100, 100)},   // an odd leftover: the wider bar on the right
        {1, 16384, 64, 64, Rect(31, 0, 1, 64)},        // never thinner than a pixel
        {0, 100, 200, 100, Rect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Screen::FitInto(c.w, c.h, c.areaW, c.areaH), c.fit) << c.w << "x" << c.h << " in " << c.areaW << "x" << c.areaH;
}

TEST_F(ScreenPresentTest, TheScreenFollowsTheWindowAndIsDrawnStraightIntoIt) {
    EXPECT_EQ(Screen::Width(), 200);
    EXPECT_EQ(Screen::Height(), 100);
    Frame();
    EXPECT_EQ(Shown(10, 50), c_red);
    EXPECT_EQ(Shown(190, 50), c_blue);
    EXPECT_EQ(Gl::Renderer::ShownScreenArea(), Rect(0, 0, 200, 100));
    auto screen = ReadScreen();
    EXPECT_EQ(ToColor32(screen->GetPixel(10, 50)), c_red);
    EXPECT_EQ(ToColor32(screen->GetPixel(190, 50)), c_blue);

    Resize(300, 120);
    EXPECT_EQ(Screen::Width(), 300);
    EXPECT_EQ(Screen::Height(), 120);
    Frame();
    EXPECT_EQ(Shown(140, 60), c_red);
    EXPECT_EQ(Shown(160, 60), c_blue);
    EXPECT_TRUE(world.Errors().empty());
}

TEST_F(ScreenPresentTest, TheGamesResolutionIsDrawnOffscreenAndShownLetterboxed) {
    Screen::SetResolution(50, 50, false);
    Frame();
    // The 50 by 50 picture fills 100 by 100 in the middle of the 200 by 100 window.
    EXPECT_EQ(Gl::Renderer::ShownScreenArea(), Rect(50, 0, 100, 100));
    for (int y : {1, 50, 98}) {
        EXPECT_EQ(Shown(10, y), c_bar);
        EXPECT_EQ(Shown(48, y), c_bar);
        EXPECT_TRUE(Near(Shown(52, y), c_red, 1));
        EXPECT_TRUE(Near(Shown(95, y), c_red, 1));
        EXPECT_TRUE(Near(Shown(105, y), c_blue, 1));
        EXPECT_TRUE(Near(Shown(148, y), c_blue, 1));
        EXPECT_EQ(Shown(152, y), c_bar);
        EXPECT_EQ(Shown(199, y), c_bar);
    }
    // Reading the screen reads the internal picture at its own size.
    auto screen = ReadScreen();
    ASSERT_EQ(screen->Width(), 50);
    EXPECT_EQ(ToColor32(screen->GetPixel(5, 25)), c_red);
    EXPECT_EQ(ToColor32(screen->GetPixel(45, 25)), c_blue);

    // The window's size no longer moves the resolution; bars now above and below.
    Resize(100, 200);
    EXPECT_EQ(Screen::Width(), 50);
    Frame();
    EXPECT_EQ(Shown(50, 10), c_bar);
    EXPECT_EQ(Shown(50, 190), c_bar);
    EXPECT_TRUE(Near(Shown(10, 100), c_red, 1));
    EXPECT_TRUE(Near(Shown(90, 100), c_blue, 1));

    // Back at the window's own size nothing is blitted: the cameras draw into the window.
    Screen::SetResolution(100, 200, false);
    Frame();
    EXPECT_EQ(Shown(10, 100), c_red);
    EXPECT_EQ(Shown(90, 100), c_blue);
    EXPECT_EQ(Shown(40, 2), c_red);
    EXPECT_TRUE(world.Errors().empty());
}

TEST_F(ScreenPresentTest, AFrameWithoutCamerasShowsBlack) {
    Screen::SetResolution(40, 20, false);
    Frame();
    ASSERT_TRUE(Near(Shown(150, 50), c_blue, 1));
    Gl::Renderer::ClearScreen();
    Gl::Renderer::PresentScreen();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, window);
    Color32 centre{};
    glReadPixels(150, 50, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &centre);
    EXPECT_EQ(centre, c_bar);
}

TEST_F(ScreenPresentTest, WhatNoCameraCoversIsBlackAfterTheSwap) {
    Frame();
    ASSERT_EQ(Shown(190, 50), c_blue);
    // The camera now draws the left half only: the right half is the clear's black, not the
    // last frame's blue.
    camera->rect = Rect(0, 0, 0.5f, 1);
    Frame();
    EXPECT_EQ(Shown(10, 50), c_red);
    EXPECT_EQ(Shown(190, 50), c_bar);
    auto screen = ReadScreen();
    EXPECT_EQ(ToColor32(screen->GetPixel(190, 50)), c_bar);
}

TEST_F(ScreenPresentTest, BrightPartsGlowOverTheirSurroundingsWhereAskedFor) {
    // A lamp 20 pixels square in the middle of a black view; the window's glow spreads it a few
    // pixels beyond its edge, and only where the glow is on, the quality allows it and the
    // lamp is bright.
    SceneObject::Find("Left")->SetActive(false);
    camera->backgroundColor = Color::Black();
    struct Case {
        const char* label;
        bool glow;
        int textureLimit;
        float brightness;
        bool halo;
    };
    const Case cases[] = {
        {"a bright lamp", true, 0, 1.0f, true},
        {"glow off", false, 0, 1.0f, false},
        {"low quality", true, 2, 1.0f, false},
        {"a dim lamp", true, 0, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SceneObject* lamp = RenderTestScenes::AddQuad("Lamp", {0, 0, 0}, 1, 1, Color(c.brightness, c.brightness, c.brightness, 1));
        Gl::Renderer::SetGlow(c.glow);
        QualitySettings::SetMasterTextureLimit(c.textureLimit);
        Frame();
        Gl::Renderer::SetGlow(false);
        QualitySettings::SetMasterTextureLimit(0);
        Object::DestroyImmediate(lamp);
        const uint8_t level = ToColor32(Color(c.brightness, 0, 0, 1)).r;
        EXPECT_TRUE(Near(Shown(100, 50), Color32{level, level, level, 255}, c.halo ? 40 : 1));
        const Color32 beside = Shown(100, 62), below = Shown(87, 50);
        if (c.halo) {
            EXPECT_GT(beside.r, 12);
            EXPECT_GT(below.r, 12);
        } else {
            EXPECT_EQ(beside, c_bar);
            EXPECT_EQ(below, c_bar);
        }
        EXPECT_EQ(Shown(20, 90), c_bar);  // far away nothing glows
    }
    EXPECT_TRUE(world.Errors().empty());
}

TEST_F(ScreenPresentTest, MultisampledEdgesAreSmoothedInTheWindowInScreenshotsAndLetterboxed) {
    // The red half's edge turned a little: without samples its pixels are red or blue, with them
    // the edge's pixels take shares of both, in the window and when the screen is read.
    Object::DestroyImmediate(SceneObject::Find("Left"));
    SceneObject* slab = RenderTestScenes::AddQuad("Slab", {-3, 0, 0}, 3, 20, Color(1, 0, 0, 1));
    slab->GetTransform()->SetRotation(Euler(0, 0, 20));
    auto mixed = [](const std::vector<Color32>& pixels) {
        int n = 0;
        for (const Color32& c : pixels) n += c.r > 40 && c.b > 40 ? 1 : 0;
        return n;
    };
    auto screenPixels = [&] {
        auto image = ReadScreen();
        std::vector<Color32> pixels;
        for (int y = 0; y < image->Height(); ++y)
            for (int x = 0; x < image->Width(); ++x) pixels.push_back(ToColor32(image->GetPixel(x, y)));
        return pixels;
    };
    Frame();
    EXPECT_EQ(mixed(shown), 0);
    EXPECT_EQ(Gl::Renderer::ScreenSamples(), 0);

    Gl::Renderer::SetMultisampling(4);
    Frame();
    if (Gl::Renderer::ScreenSamples() < 2) {
        Gl::Renderer::SetMultisampling(0);
        GTEST_SKIP() << "the driver offers no multisampling";
    }
    EXPECT_GT(mixed(shown), 100);  // two edges 100 pixels high
    EXPECT_EQ(Shown(20, 50), c_blue);
    EXPECT_EQ(Shown(80, 50), c_red);
    EXPECT_GT(mixed(screenPixels()), 100);

    // At a resolution of its own the picture is resolved, then shown letterboxed.
    Screen::SetResolution(100, 100, false);
    Frame();
    EXPECT_EQ(Shown(10, 50), c_bar);
    EXPECT_EQ(Shown(190, 50), c_bar);
    EXPECT_GT(mixed(shown), 50);
    EXPECT_GT(mixed(screenPixels()), 50);

    // Low quality draws without samples.
    QualitySettings::SetMasterTextureLimit(2);
    Frame();
    EXPECT_EQ(Gl::Renderer::ScreenSamples(), 0);
    EXPECT_EQ(mixed(screenPixels()), 0);
    QualitySettings::SetMasterTextureLimit(0);
    Gl::Renderer::SetMultisampling(0);
    EXPECT_TRUE(world.Errors().empty());
}
