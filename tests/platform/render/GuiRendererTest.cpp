// The immediate-mode gui drawn through the shared text engine, read back from a framebuffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/runtime/Screen.h"
#include "platform/scene/Texture.h"
#include "platform/gl/Context.h"
#include "platform/gl/Gl.h"
#include "platform/gl/GuiRenderer.h"
#include "platform/testing/World.h"
#include "platform/ui/imgui/Gui.h"
#include "platform/scene/text/TextLayout.h"
#include "tests/support/GuiPanel.h"

using namespace Platform;

namespace {

// A colour framebuffer object of the size, cleared to black, for the length of a test.
struct Framebuffer {
    GLuint fbo = 0, color = 0;
    int width, height;
    Framebuffer(int w, int h) : width(w), height(h) {
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~Framebuffer() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &color);
    }
    // Rows from the bottom up, as GL reads them.
    std::vector<Color32> Read() const {
        std::vector<Color32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

TEST(GuiRendererTest, TheGuisGlyphsComeFromTheSharedAtlas) {
    using namespace TextEngine;
    Testing::World world;
    ASSERT_TRUE(Gl::EnsureContext());
    GuiStyle big = Gui::Skin().label;
    big.fontSize = 28;
    big.normal.textColor = Color::White();
    TestSupport::AddGuiPanel([&] { Gui::Label(Rect(8, 8, 180, 40), "\u03A9 \u20AC", big); });  // Ω €
    world.Step();

    GlyphAtlas& atlas = GlyphAtlas::For(FontStyle::Normal);
    const size_t before = atlas.GlyphCount();
    Framebuffer target(200, 60);
    ASSERT_TRUE(Gl::GuiRenderer::DrawInto(target.fbo, target.width, target.height));
    EXPECT_EQ(Gl::GuiRenderer::LastStats().glyphs, 2);
    EXPECT_EQ(atlas.GlyphCount(), before + 2);
    // A canvas text of the same letters finds them cached.
    TextSettings settings;
    settings.fontSize = 28;
    TextLayout layout;
    Layout("\u20AC\u03A9", settings, layout);
    CacheGlyphs(layout);
    EXPECT_EQ(atlas.GlyphCount(), before + 2);

    // The letters show in the label's top left, light on the black.
    const std::vector<Color32> pixels = target.Read();
    int lit = 0, litOutside = 0;
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x) {
            const bool light = pixels[static_cast<size_t>(y * target.width + x)].r > 128;
            const bool inLabel = x >= 8 && x < 188 && target.height - 1 - y >= 8 && target.height - 1 - y < 48;
            (inLabel ? lit : litOutside) += light;
        }
    EXPECT_GT(lit, 60);
    EXPECT_EQ(litOutside, 0);
    if (const char* dir = std::getenv("VELKORIA_SAVE_CAPTURES")) {
        Texture shot(target.width, target.height, TextureFormat::RGBA32, false);
        shot.SetPixels32(pixels);
        auto png = shot.EncodeToPNG();
        std::ofstream(std::string(dir) + "/gui_text.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    EXPECT_TRUE(world.Errors().empty());
}

}  // namespace

TEST(GuiRendererTest, ATextureShowsTintedUnderAButtonOfTheNoneStyle) {
    Testing::World world;
    ASSERT_TRUE(Gl::EnsureContext());
    auto white = std::make_shared<Texture>(1, 1, TextureFormat::RGBA32, false);
    white->SetPixel(0, 0, Color::White());
    TestSupport::AddGuiPanel([&] {
        Gui::color = Color(1.0f, 0.0f, 0.0f, 1.0f);
        Gui::DrawTexture(Rect(10, 10, 20, 20), white);
        Gui::color = Color::White();
        Gui::Button(Rect(5, 5, 30, 30), GuiContent("", "tip"), GuiStyle::none());
    });
    world.Step();
    Framebuffer target(40, 40);
    ASSERT_TRUE(Gl::GuiRenderer::DrawInto(target.fbo, target.width, target.height));
    const std::vector<Color32> pixels = target.Read();
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>((target.height - 1 - y) * target.width + x)]; };
    EXPECT_GT(at(20, 20).r, 240);  // the marker, red, not covered by the button
    EXPECT_LT(at(20, 20).g, 20);
    EXPECT_LT(at(7, 7).r, 20);  // the button's own area stays clear
}

// The default skin's window and buttons wear the interface's sliced panel and button pictures:
// rounded corners, a rim, and a picture for the pointer's state over the button.
TEST(GuiRendererTest, TheDefaultSkinDrawsThePanelAndTheButtonsStatePictures) {
    Testing::World world;
    ASSERT_TRUE(Gl::EnsureContext());
    constexpr int W = 240, H = 160;
    Screen::SetResolution(W, H);
    const Rect window(10, 10, 220, 140), button(40, 90, 160, 40);
    const GuiSkin flat = GuiSkin::MakeDefault();
    bool flatButton = false;
    TestSupport::AddGuiPanel([&] {
        Gui::Box(window, GuiContent(), Gui::Skin().window);
        Gui::Button(button, "Go", flatButton ? flat.button : Gui::Skin().button);
    });
    Framebuffer target(W, H);
    auto at = [&](int x, int y) {  // gui coordinates: from the top left
        const std::vector<Color32> pixels = target.Read();
        return pixels[static_cast<size_t>((H - 1 - y) * W + x)];
    };
    auto draw = [&] {
        world.Step();
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(Gl::GuiRenderer::DrawInto(target.fbo, W, H));
    };
    draw();
    // The panel: a rounded corner left clear, a light rim, dark blue glass inside.
    EXPECT_LT(at(10, 10).b, 30);
    const Color32 rim = at(120, 11), glass = at(30, 40);
    EXPECT_GT(glass.b, glass.r + 20);
    EXPECT_GT(glass.b, 40);
    EXPECT_LT(glass.b, 140);
    EXPECT_GT(rim.r, glass.r + 40);
    EXPECT_EQ(world.Errors(), std::vector<std::string>{});

    // The button's middle for each state: blue, lighter under the mouse, darker while held.
    auto& input = world.Input();
    const Vector2 over(120, H - 110), beside(120, H - 40);
    const Color32 normal = at(60, 110);
    EXPECT_GT(normal.b, normal.r + 60);
    input.MouseMove(over);
    draw();
    const Color32 hover = at(60, 110);
    EXPECT_GT(hover.b, normal.b + 5);
    input.MouseDown();
    draw();
    const Color32 pressed = at(60, 110);
    EXPECT_LT(pressed.b + 30, normal.b);
    EXPECT_GT(pressed.b, pressed.r + 20);
    input.MouseUp();
    input.MouseMove(beside);
    draw();
    EXPECT_EQ(at(60, 110), normal);
    // A finger held on it presses it too.
    input.TouchDown(over);
    draw();
    EXPECT_EQ(at(60, 110), pressed);
    input.TouchUp();
    draw();
    EXPECT_EQ(at(60, 110), normal);

    // A style without pictures keeps the flat look: square corners, grey.
    flatButton = true;
    draw();
    const Color32 grey = at(60, 110), corner = at(40, 90);
    EXPECT_NEAR(grey.r, grey.b, 12);
    EXPECT_GT(corner.r, 100);
}
