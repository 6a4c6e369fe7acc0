// Materials that ask to be drawn over the scene: a sprite and a world text behind an opaque box
// still show, while the same ones without the flag stay hidden by it.
#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Texture.h"
#include "tests/platform/render/SceneBuilders.h"

using namespace Platform;
using RenderTestScenes::Capture;
using RenderTestScenes::Near;

namespace {

// Without the flag the property is not set at all, so that case also covers a material that never
// mentions it.
std::shared_ptr<Material> SpriteMaterial(bool overScene) {
    auto m = std::make_shared<Material>("Sprites/Default");
    if (overScene) m->SetFloat(Material::DrawOverSceneProperty, 1.0f);
    return m;
}

// The 16 colours fill the 4 by 4 texture. They are white so that the renderer's own colour decides
// what is seen.
SpritePtr WhiteSprite() {
    auto t = std::make_shared<Texture>(4, 4, TextureFormat::RGBA32, false);
    t->SetPixels32(std::vector<Color32>(16, Color32{255, 255, 255, 255}));
    t->Apply();
    return Sprite::Create(t, Rect(0, 0, 4, 4), Vector2(0.5f, 0.5f), 1.0f);
}

// Counts clearly green pixels over the 100 by 100 image. The limit on red leaves out the box and
// the glyph edges that are blended strongly with it.
int CountGreen(const Capture& s) {
    int green = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const Color32 p = s.At(x, y);
            if (p.g > 128 && p.r < 60) ++green;
        }
    return green;
}

TEST(OverSceneTest, MarkersBehindABoxAreDrawnOnlyWithTheFlag) {
    for (bool overScene : {false, true}) {
        SCOPED_TRACE(overScene ? "over the scene" : "depth tested");
        {
            Capture s;
            // A red box at z = 0 hides everything behind it from the camera at z = -10.
            RenderTestScenes::AddQuad("Rock", {0, 0, 0}, 3, 3, Color(1, 0, 0, 1));
            SceneObject* o = SceneObject::Create("Dot");
            o->GetTransform()->SetPosition({0, 0, 4});
            auto* sprite = o->AddComponent<SpriteRenderer>();
            sprite->SetSprite(WhiteSprite());
            sprite->color = Color(0, 1, 0, 1);
            sprite->SetSharedMaterial(SpriteMaterial(overScene));
            // The middle pixel lies on the line through both box and sprite, so it shows which of
            // them won. The tolerance of 6 allows for rounding.
            if (overScene) EXPECT_TRUE(Near(s.Render(50, 50), Color32{0, 255, 0, 255}, 6));
            else EXPECT_TRUE(Near(s.Render(50, 50), Color32{255, 0, 0, 255}, 6));
        }
        {
            Capture s;
            // Larger than the box for the sprite, since the whole image is counted: text sticking
            // out past its edge would spoil the zero expected without the flag.
            RenderTestScenes::AddQuad("Rock", {0, 0, 0}, 5, 5, Color(1, 0, 0, 1));
            SceneObject* o = SceneObject::Create("Countdown");
            o->GetTransform()->SetPosition({0, -1, 4});
            auto* text = o->AddComponent<TextMesh>();
            text->SetFontSize(40);
            text->SetAlignment(TextAlignment::Center);
            text->SetText("\xC3\x9C\xC3\x9C");
            text->color = Color(0, 1, 0, 1);
            text->SetSharedMaterial(SpriteMaterial(overScene));
            s.camera->Render();
            // Glyphs cover no pixel that can be named in advance, so the test counts them. Hidden
            // text must leave none at all.
            if (overScene) EXPECT_GT(CountGreen(s), 100);
            else EXPECT_EQ(CountGreen(s), 0);
        }
    }
}

}  // namespace
