// Sprites made in code and read from content, malformed ones included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/scene/Texture.h"
#include "platform/scene/Resources.h"
#include "tests/platform/ui/UiFixture.h"

using namespace UiTest;
using Platform::Testing::World;
namespace fs = std::filesystem;

namespace {

// The uv rect is the pixel rect divided by the texture size: x 32 / 64 = 0.5, width 32 / 64 = 0.5,
// height 32 / 32 = 1. A rect starting at 40 would end at 72, past the 64 pixel width, so Create
// returns null and logs the texture's name.
TEST(SpriteTest, MadeFromATextureInCode) {
    World w;
    auto texture = std::make_shared<Texture>(64, 32);
    texture->SetName("Sheet");
    auto s = Sprite::Create(texture, Rect(32, 0, 32, 32), Vector2(0.5f, 0), 64);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->UvRect(), Rect(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(s->Pivot(), Vector2(0.5f, 0));
    EXPECT_EQ(s->PixelsPerUnit(), 64.0f);
    EXPECT_FALSE(Sprite::Create(texture, Rect(40, 0, 32, 32)));
    EXPECT_FALSE(Sprite::Create(nullptr, Rect(0, 0, 1, 1)));
    EXPECT_TRUE(w.HasLog("Sprite: the rect lies outside the texture 'Sheet'"));
}

TEST(SpriteTest, ContentSpritesAndMalformedOnes) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("velkoria-sprites-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Resources" / "UI");
    {
        Texture t(16, 8);
        auto png = t.EncodeToPNG();
        // The streams are temporaries, closed at the end of their statements, so the files are
        // complete before the World below reads them.
        std::ofstream(dir / "Resources/UI/Sheet.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        std::ofstream(dir / "Resources/UI/Left.sprite.json") << R"({"texture": "UI/Sheet", "rect": [0, 0, 8, 8], "pivot": [0, 1]})";
        // 12 + 8 = 20 runs past the sheet's 16 pixels.
        std::ofstream(dir / "Resources/UI/Outside.sprite.json") << R"({"texture": "UI/Sheet", "rect": [12, 0, 8, 8]})";
        std::ofstream(dir / "Resources/UI/NoTexture.sprite.json") << R"({"rect": [0, 0, 8, 8]})";
        std::ofstream(dir / "Resources/UI/Broken.sprite.json") << R"({"texture": )";
    }
    {
        // The content path has to be in the options before the World is built from them. The block
        // ends the World before its directory is removed.
        World::Options o;
        o.contentPath = dir.string();
        World w(o);
        auto left = Resources::Load<Sprite>("UI/Left");
        ASSERT_TRUE(left);
        EXPECT_EQ(left->GetRect(), Rect(0, 0, 8, 8));
        EXPECT_EQ(left->Pivot(), Vector2(0, 1));
        auto whole = Resources::Load<Sprite>("UI/Sheet");  // a plain image is a sprite of all of it
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->GetRect(), Rect(0, 0, 16, 8));
        // A bad file yields a null sprite and a log entry naming the file, while the good sprites
        // beside it still load.
        EXPECT_FALSE(Resources::Load<Sprite>("UI/Outside"));
        EXPECT_FALSE(Resources::Load<Sprite>("UI/NoTexture"));
        EXPECT_FALSE(Resources::Load<Sprite>("UI/Broken"));
        EXPECT_TRUE(w.HasLogContaining("Outside.sprite.json: sprite skipped"));
        EXPECT_TRUE(w.HasLogContaining("NoTexture.sprite.json: a sprite needs a 'texture' path"));
        EXPECT_TRUE(w.HasLogContaining("Broken.sprite.json"));

        // An image without its sprite draws its plain colour.
        Canvas* canvas = OverlayCanvas();
        SceneObject* o2 = nullptr;
        Element("Icon", canvas->GetSceneObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}, &o2);
        o2->AddComponent<Image>();
        // The image is the canvas's sole graphic, so it makes a single batch, whose null texture
        // stands for plain colour.
        UIMesh mesh;
        canvas->BuildMesh(mesh);
        ASSERT_EQ(mesh.batches.size(), 1u);
        EXPECT_EQ(mesh.batches[0].texture, nullptr);
    }
    fs::remove_all(dir);
}

}  // namespace
