/*
 * Checks that a screen capture shows what the given cameras see, at the requested size, and leaves
 * the cameras as they were, and that a part can be cut out of a texture. The capture tests build a
 * small scene with two cameras, grab a texture and compare single pixels at points worked out from
 * the geometry. The share capture is also encoded as JPEG and decoded again to compare the same
 * points. Further tests cover missing cameras and areas that reach outside the source.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>

#include "foundation/stagecore/rendering/Texture2DExtensions.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/scene/RenderTarget.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Application.h"
#include "platform/testing/World.h"
#include "tests/platform/render/SceneBuilders.h"

using namespace Platform;
using Platform::Testing::World;
using RenderTestScenes::AddQuad;
using Thornquill::StageCore::Texture2DExtensions;

namespace {

// The layer number serves both as the panel's layer and as the mask bit that splits the two
// cameras.
constexpr int c_uiLayer = 5;
// The scene's plain blue, red and green as bytes; pixels read straight from the texture must match
// them exactly.
const Color32 c_sky{0, 0, 255, 255};
const Color32 c_hull{255, 0, 0, 255};
const Color32 c_panel{0, 255, 0, 255};

// The game's two cameras: the main camera sees the scene (a red hull) over a blue sky; the
// interface camera below it sees only the interface layer (a green panel), clears depth only
// and draws after it. The panel lies farther away than the hull, so only the cleared depth
// lets it show in front.
struct TwoCameras {
    // The cameras below are plain pointers to components in this world and may not be used after
    // it is gone.
    World world;
    Camera* main;
    Camera* ui;

    TwoCameras() {
        main = world.CreateMainCamera();
        main->GetTransform()->SetPosition({0, 0, -10});
        main->clearFlags = CameraClearFlags::SolidColor;
        main->backgroundColor = Color::Blue();
        // All layers but the interface one. If the main camera saw the panel too, the hull would
        // hide it there and the test would no longer depend on the second camera.
        main->cullingMask = LayerMask(~(1u << c_uiLayer));
        SceneObject* uiObject = SceneObject::Create("UICamera", main->GetTransform());
        uiObject->GetTransform()->SetLocalPosition({0, 0, 0});
        ui = uiObject->AddComponent<Camera>();
        ui->clearFlags = CameraClearFlags::Depth;
        ui->cullingMask = LayerMask(1u << c_uiLayer);
        ui->depth = 1;
        ui->orthographic = true;
        ui->orthographicSize = 5;
        // The matrix is computed from the settings above, so these must come first. Setting it
        // marks the projection as custom, which a capture has to preserve.
        ui->SetProjectionMatrix(ui->ProjectionMatrix());  // an interface camera with a fixed projection

        // The two sizes are half extents: the hull covers -3 to 3 in x and y, the panel -8 to 0 in
        // x and -2 to 2 in y.
        AddQuad("Hull", {0, 0, 0}, 3, 3, Color::Red());
        // Left half of the view, behind the hull.
        AddQuad("Panel", {-4, 0, 5}, 4, 2, Color::Green(), c_uiLayer);
    }
};

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Decoded rows start at the top while the samples count from the bottom, so with a height of
    // 1080, y = 0 reads row 1079. Each pixel takes 3 bytes, and the point must lie inside the
    // image, as nothing is checked here.
    Color32 AtFromBottom(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(height - 1 - y) * width + x) * 3];
        return {p[0], p[1], p[2], 255};
    }
};

Image DecodeJpeg(const std::vector<uint8_t>& bytes) {
    Image img;
    int channels = 0;
    // The last argument asks for 3 channels whatever the file holds, which the row arithmetic of
    // Image relies on.
    unsigned char* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &img.width, &img.height, &channels, 3);
    // If decoding fails, rgb stays empty, so callers assert the size before reading pixels. The
    // decoder's buffer is copied and then freed with its own function.
    if (data) {
        img.rgb.assign(data, data + static_cast<size_t>(img.width) * img.height * 3);
        stbi_image_free(data);
    }
    return img;
}

// JPEG is lossy, so each channel may be off by up to 12 of 255; alpha is not compared.
bool Close(Color32 a, Color32 b) {
    return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
}

TEST(GrabTextureTest, ShareCaptureShowsTheInterfaceOverTheScene) {
    TwoCameras s;
    Matrix4x4 uiProjection = s.ui->ProjectionMatrix();
    auto texture = Texture2DExtensions::GrabTextureFromScreen(1920, 1080, false, {s.main, s.ui});
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 1920);
    EXPECT_EQ(texture->Height(), 1080);
    EXPECT_EQ(texture->Format(), TextureFormat::RGB24);
    EXPECT_EQ(texture->MipmapCount(), 1);
    // The pixels can be read and encoded without an upload, unlike the result of
    // CreatePartialTexture, which is uploaded.
    EXPECT_FALSE(texture->IsUploaded());

    // Sample points in pixels, origin bottom left.
    struct Sample {
        const char* what;
        int x, y;
        Color32 expected;
    };
    // The interface view is 10 units high, 108 pixels per unit, so the panel covers x 96 to 960
    // and y 324 to 756. The hull, 10 units away in perspective, gets about 93.5 pixels per unit
    // and covers x 680 to 1240 and y 260 to 820. Thus (850, 540) lies in both, and (850, 790) just
    // in the hull.
    const Sample samples[] = {
        {"panel over the hull", 850, 540, c_panel},
        {"panel over the sky", 150, 540, c_panel},
        {"hull right of the panel", 1100, 540, c_hull},
        {"hull above the panel", 850, 790, c_hull},
        {"sky", 1800, 1000, c_sky},
        {"sky below", 1800, 40, c_sky},
    };
    for (const auto& p : samples) EXPECT_EQ(ToColor32(texture->GetPixel(p.x, p.y)), p.expected) << p.what;

    // Encoded as the share sheet gets it.
    Image jpeg = DecodeJpeg(texture->EncodeToJPG(90));
    ASSERT_EQ(jpeg.width, 1920);
    ASSERT_EQ(jpeg.height, 1080);
    for (const auto& p : samples) EXPECT_TRUE(Close(jpeg.AtFromBottom(p.x, p.y), p.expected)) << p.what;

    // The cameras are as before.
    EXPECT_EQ(s.main->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(s.ui->clearFlags, CameraClearFlags::Depth);
    // A target left on a camera would send its later frames into the capture instead of to the
    // screen.
    EXPECT_EQ(s.main->targetTexture, nullptr);
    EXPECT_EQ(s.ui->targetTexture, nullptr);
    EXPECT_FALSE(s.main->HasCustomProjection());
    // The two cameras differ on purpose: a computed projection must go back to being computed, and
    // a custom one must return with the same matrix.
    EXPECT_TRUE(s.ui->HasCustomProjection());
    EXPECT_EQ(s.ui->ProjectionMatrix(), uiProjection);
    EXPECT_EQ(RenderTarget::Active(), nullptr);
    EXPECT_TRUE(s.world.Errors().empty());
}

TEST(GrabTextureTest, WithAlphaTheBackgroundStaysTransparent) {
    TwoCameras s;
    Screen::SetResolution(800, 800);  // the main camera's own aspect differs from the capture's
    auto texture = Texture2DExtensions::GrabTextureFromScreen(320, 180, true, {s.main, s.ui});
    EXPECT_EQ(texture->Format(), TextureFormat::RGBA32);
    EXPECT_EQ(texture->GetPixels32()[0].a, 0);  // corner: no sky was cleared in
    // At 180 pixels of height the hull reaches from about x = 113 to 207, and the panel from 16 to
    // 160, so both points lie inside their shape.
    EXPECT_EQ(ToColor32(texture->GetPixel(200, 90)), c_hull);
    EXPECT_EQ(ToColor32(texture->GetPixel(20, 90)), c_panel);
    EXPECT_EQ(s.main->clearFlags, CameraClearFlags::SolidColor);
    // The computed projection follows the square screen again.
    EXPECT_FALSE(s.main->HasCustomProjection());
    // In a perspective matrix the first entry is the second divided by the aspect, so they are
    // equal just when the aspect is 1, as on the 800 by 800 screen.
    EXPECT_FLOAT_EQ(s.main->ProjectionMatrix()[0][0], s.main->ProjectionMatrix()[1][1]);
}

TEST(GrabTextureTest, NoCamerasMeansTheMainCamera) {
    TwoCameras s;
    auto texture = Texture2DExtensions::GrabTextureFromScreen(192, 108, false, {});
    EXPECT_EQ(ToColor32(texture->GetPixel(96, 54)), c_hull);
    // At 10.8 pixels per unit this point is 7.5 units left of the centre, inside the panel, so the
    // sky shows that its camera took no part.
    EXPECT_EQ(ToColor32(texture->GetPixel(15, 54)), c_sky);  // the interface was not drawn
    // Missing entries are passed over.
    texture = Texture2DExtensions::GrabTextureFromScreen(192, 108, false, {nullptr, s.ui});
    EXPECT_EQ(ToColor32(texture->GetPixel(15, 54)), c_panel);
    EXPECT_TRUE(s.world.Errors().empty());
}

TEST(GrabTextureTest, WithoutAnyCameraTheTextureIsEmpty) {
    struct Case {
        bool playing;
        const char* warning;
    };
    const Case cases[] = {
        {true, "No screen camera found for grabbing a texture. Returning an empty texture (Editor: False, Playing: True)"},
        {false, "No screen camera found for grabbing a texture. Returning an empty texture (Editor: True, Playing: False)"},
    };
    for (const auto& c : cases) {
        World w;  // no main camera
        Application::SetIsPlaying(c.playing);
        // A list holding nothing but null is treated like an empty one, so both end in the same
        // warning.
        for (const std::vector<Camera*>& cameras : {std::vector<Camera*>{}, std::vector<Camera*>{nullptr, nullptr}}) {
            // Clears the warning of the previous list, so that a count of 1 belongs to this call.
            Debug::ClearCaptured();
            auto texture = Texture2DExtensions::GrabTextureFromScreen(64, 32, false, cameras);
            ASSERT_TRUE(texture);
            EXPECT_EQ(texture->Width(), 64);
            EXPECT_EQ(texture->Height(), 32);
            EXPECT_EQ(w.CountLogs(c.warning), 1);
        }
    }
}

TEST(PartialTextureTest, CutsTheBlockOfTheArea) {
    World w;
    // Red carries the column and green the row, so each pixel has its own colour and a block cut
    // at the wrong place would show.
    auto source = std::make_shared<Texture>(256, 128);
    std::vector<Color> pixels;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) pixels.push_back(Color(x / 255.0f, y / 255.0f, 0, 1));
    source->SetPixels(pixels);

    // The area is given as fractions of the source: 0.5 of 256 by 128 gives a start at (128, 64)
    // and a size of 128 by 64.
    auto part = Texture2DExtensions::CreatePartialTexture(Rect(0.5f, 0.5f, 0.5f, 0.5f), source);
    EXPECT_EQ(part->Width(), 128);
    EXPECT_EQ(part->Height(), 64);
    EXPECT_TRUE(part->IsUploaded());
    EXPECT_EQ(part->GetPixel(0, 0), source->GetPixel(128, 64));  // the upper-right quarter
    EXPECT_EQ(part->GetPixel(127, 63), source->GetPixel(255, 127));

    // An area reaching outside is the caller's error: reported, never a crash.
    auto outside = Texture2DExtensions::CreatePartialTexture(Rect(0.75f, 0, 0.5f, 1), source);
    // The area starts at column 192 and would end at 320, beyond 256. The result keeps the
    // requested width and the call logs one error.
    EXPECT_EQ(outside->Width(), 128);
    EXPECT_EQ(w.Errors().size(), 1u);
    // NaN and values near 1e30 have no int counterpart, and C++ leaves such a conversion
    // undefined. The call must still return a texture and log an error.
    for (Rect hostile : {Rect(std::nanf(""), 0, 0.5f, 0.5f), Rect(-1e30f, 0, 0.5f, 0.5f), Rect(0, 0, 1e30f, 0.5f)}) {
        Debug::ClearCaptured();
        auto part = Texture2DExtensions::CreatePartialTexture(hostile, source);
        ASSERT_TRUE(part);
        EXPECT_FALSE(w.Errors().empty()) << hostile.x << " " << hostile.width;
    }
}

}  // namespace
