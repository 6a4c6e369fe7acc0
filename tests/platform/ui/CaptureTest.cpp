// Canvases drawn over a scene, read back through captures.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/scene/RenderTarget.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Texture.h"
#include "tests/platform/render/SceneBuilders.h"
#include "tests/platform/ui/UiFixture.h"

using namespace UiTest;
using Platform::Testing::World;

namespace {

bool Near(Color32 a, Color32 b, int tolerance = 4) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A camera at z = -10 over a green wall, into a 200 by 100 target.
struct Scene {
    World world;
    Camera* camera;
    std::shared_ptr<RenderTarget> target = std::make_shared<RenderTarget>(200, 100, 24);
    Scene() {
        SceneObject* o = SceneObject::Create("Camera");
        o->GetTransform()->SetPosition({0, 0, -10});
        camera = o->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color::Black();
        camera->targetTexture = target;
        RenderTestScenes::AddQuad("Wall", {0, 0, 5}, 50, 50, Color(0, 1, 0, 1));
    }
    SceneObject* CameraCanvas() { return UiTest::CameraCanvas(camera); }
};

TEST(CanvasCaptureTest, ACameraCanvasDrawsImagesAndTextOverTheScene) {
    Scene s;
    SceneObject* o = s.CameraCanvas();
    // A blue block in the lower left quarter, half transparent red over the right half.
    SceneObject* block = nullptr;
    Element("Block", o, {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &block);
    block->AddComponent<Image>()->color = Color(0, 0, 1, 1);
    SceneObject* veil = nullptr;
    Element("Veil", o, {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &veil);
    veil->AddComponent<Image>()->color = Color(1, 0, 0, 0.5f);
    // A filled bar at a quarter along the top left.
    SceneObject* bar = nullptr;
    Element("Bar", o, {0, 0.8f}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &bar);
    auto* fill = bar->AddComponent<Image>();
    fill->color = Color::White();
    fill->type = ImageType::Filled;
    fill->fillAmount = 0.25f;
    // White text in the middle of the left half.
    SceneObject* label = nullptr;
    Element("Label", o, {0, 0.5f}, {0.5f, 0.8f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &label);
    auto* text = label->AddComponent<Text>();
    text->SetText("<b>HUD</b>");
    text->SetFontSize(24);
    text->SetAlignment(TextAnchor::MiddleCenter);

    s.camera->Render();
    const RenderTarget& t = *s.target;
    EXPECT_TRUE(Near(t.GetPixel(25, 25), {0, 0, 255, 255}));    // the block
    EXPECT_TRUE(Near(t.GetPixel(150, 50), {128, 127, 0, 255}, 6));  // the veil over the green wall
    EXPECT_TRUE(Near(t.GetPixel(10, 95), {255, 255, 255, 255}));  // the filled quarter of the bar
    EXPECT_TRUE(Near(t.GetPixel(60, 95), {0, 255, 0, 255}));      // the empty part: the wall
    int white = 0, green = 0;
    for (int y = 50; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            Color32 c = t.GetPixel(x, y);
            white += c.r > 200 && c.g > 200 && c.b > 200;
            green += Near(c, {0, 255, 0, 255});
        }
    EXPECT_GT(white, 40);   // the glyphs
    EXPECT_GT(green, 1000);  // the wall between and around them

    // A group's alpha fades what lies below it.
    block->AddComponent<CanvasGroup>()->alpha = 0.0f;
    s.camera->Render();
    EXPECT_TRUE(Near(t.GetPixel(25, 25), {0, 255, 0, 255}));
}

TEST(CanvasCaptureTest, AWorldCanvasStandsInTheSceneAndOverlaysCoverTheScreen) {
    Scene s;
    SceneObject* o = SceneObject::Create("Sign");
    o->GetTransform()->SetPosition({0, 0, 0});
    o->GetTransform()->SetLocalScale(Vector3(0.01f));
    o->AddComponent<RectTransform>()->sizeDelta = Vector2(200, 200);  // 2 by 2 world units
    o->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    SceneObject* face = nullptr;
    Element("Face", o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &face);
    face->AddComponent<Image>()->color = Color(1, 0, 1, 1);
    s.camera->Render();
    EXPECT_TRUE(Near(s.target->GetPixel(100, 50), {255, 0, 255, 255}));
    EXPECT_TRUE(Near(s.target->GetPixel(5, 50), {0, 255, 0, 255}));
    // Behind the wall, it is hidden by it.
    o->GetTransform()->SetPosition({0, 0, 8});
    s.camera->Render();
    EXPECT_TRUE(Near(s.target->GetPixel(100, 50), {0, 255, 0, 255}));

    // An overlay shows on the screen buffer only, over the last camera to draw there.
    Screen::SetResolution(160, 90);
    s.camera->targetTexture = nullptr;
    Canvas* overlay = OverlayCanvas("Overlay");
    overlay->GetSceneObject()->GetComponent<CanvasScaler>()->uiScaleMode = ScaleMode::ConstantPixelSize;
    SceneObject* corner = nullptr;
    Element("Corner", overlay->GetSceneObject(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 30}, &corner);
    corner->AddComponent<Image>()->color = Color(1, 1, 0, 1);
    s.camera->Render();
    auto screen = RenderTarget::ScreenBuffer();
    EXPECT_TRUE(Near(screen->GetPixel(150, 80), {255, 255, 0, 255}));
    EXPECT_TRUE(Near(screen->GetPixel(10, 10), {0, 255, 0, 255}));
    auto offscreen = std::make_shared<RenderTarget>(160, 90, 24);
    s.camera->targetTexture = offscreen;
    s.camera->Render();
    EXPECT_TRUE(Near(offscreen->GetPixel(150, 80), {0, 255, 0, 255}));
}

// A sign in the world and a canvas line under it, both in letters outside Latin-1, set from one
// glyph cache.
TEST(CanvasCaptureTest, WorldTextAndCanvasTextDrawLettersBeyondLatin1) {
    Scene s;
    SceneObject* sign = SceneObject::Create("Sign");
    sign->GetTransform()->SetPosition({0, 1.5f, 0});
    auto* world = sign->AddComponent<TextMesh>();
    world->SetFontSize(30);
    world->SetAlignment(TextAlignment::Center);
    world->SetText("\u03A9 100 \u20AC");  // Ω 100 €
    world->color = Color(1, 1, 1, 1);

    SceneObject* o = s.CameraCanvas();
    SceneObject* label = nullptr;
    Element("Label", o, {0, 0}, {1, 0.4f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &label);
    auto* text = label->AddComponent<Text>();
    text->SetText("<color=#ff0000>\u0416\u03A9</color> 5 \u20AC");  // red ЖΩ, then white
    text->SetFontSize(30);
    text->SetAlignment(TextAnchor::MiddleCenter);
    const size_t cached = TextEngine::GlyphAtlas::For(FontStyle::Normal).GlyphCount();

    s.camera->Render();
    // One cache: Ω, 1, 0 and € for the sign, then only Ж and 5 for the line.
    EXPECT_EQ(TextEngine::GlyphAtlas::For(FontStyle::Normal).GlyphCount(), cached + 6);
    const RenderTarget& t = *s.target;
    int worldWhite = 0, canvasWhite = 0, canvasRed = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const Color32 c = t.GetPixel(x, y);
            const bool white = c.r > 200 && c.g > 200 && c.b > 200, red = c.r > 200 && c.g < 60 && c.b < 60;
            (y >= 50 ? worldWhite : canvasWhite) += white;
            if (y < 40) canvasRed += red;
        }
    EXPECT_GT(worldWhite, 60);
    EXPECT_GT(canvasWhite, 40);
    EXPECT_GT(canvasRed, 40);
    EXPECT_TRUE(s.world.Errors().empty());
    RenderTestScenes::SaveCapture(s.target, "world_and_canvas_text");
}

TEST(CanvasCaptureTest, ALineStripFollowsItsScreenPoints) {
    Scene s;
    SceneObject* o = SceneObject::Create("Lines");
    o->AddComponent<RectTransform>();
    auto* canvas = o->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = Ref<Camera>(s.camera);
    SceneObject* lineObject = nullptr;
    Element("UILine1", o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &lineObject);
    auto* line = lineObject->AddComponent<LineStrip>();
    line->color = Color(1, 0, 0, 1);
    line->thickness = 6;
    line->SetPoints({{20, 20}, {180, 20}, {180, 80}});
    s.camera->Render();
    EXPECT_TRUE(Near(s.target->GetPixel(100, 20), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(s.target->GetPixel(180, 50), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(s.target->GetPixel(100, 50), {0, 255, 0, 255}));
}

}  // namespace
