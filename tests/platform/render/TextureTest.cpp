/*
 * Checks how a Texture stores, encodes, decodes and copies pixels, and how it turns down bad
 * input. Many of the tests start from one 4 by 2 picture whose rows, right-hand corner and alpha
 * differ, so a flip, a shift or a lost channel shows up in a single comparison. Encoded bytes are
 * checked either through an independent stb_image decode, whose rows run top first, or by loading
 * them back into a Texture, whose row 0 is the bottom. Tests that count errors create a World
 * first and clear the captured log before each new count.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include <unistd.h>

#include "platform/scene/RenderTarget.h"
#include "platform/scene/Texture.h"
#include "platform/scene/Resources.h"
#include "platform/testing/World.h"

using namespace Platform;
using Platform::Testing::World;

namespace {

struct Decoded {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // top row first
    // There is no bounds check, so the tests assert the decoded width before calling this. In a 4
    // by 2 image, At(3, 1) starts at byte (1 * 4 + 3) * 4 = 28, the last pixel of 32 bytes.
    Color32 At(int x, int rowFromTop) const {
        const unsigned char* p = &rgba[(static_cast<size_t>(rowFromTop) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// On failure rgba stays empty. The final argument 4 makes stb_image expand to RGBA whatever the
// file holds, so an image without alpha comes back with alpha 255.
Decoded Decode(const std::vector<uint8_t>& bytes) {
    Decoded d;
    int channels = 0;
    unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &d.width, &d.height,
                                                &channels, 4);
    if (data) {
        d.rgba.assign(data, data + static_cast<size_t>(d.width) * d.height * 4);
        stbi_image_free(data);
    }
    return d;
}

// Alpha is left out of the comparison. The tolerance absorbs JPEG loss.
bool Close(Color32 a, Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Bottom row red, top row blue, with one green pixel at the bottom right.
TexturePtr TwoRows(TextureFormat format) {
    auto t = std::make_shared<Texture>(4, 2, format, false);
    t->SetPixels(0, 0, 4, 1, std::vector<Color>(4, Color::Red()));
    t->SetPixels(0, 1, 4, 1, std::vector<Color>(4, Color(0, 0, 1, 0.5f)));
    // Has to follow the red row, which would otherwise overwrite it.
    t->SetPixel(3, 0, Color::Green());
    return t;
}

TEST(TextureTest, BlocksOutsideAreRefused) {
    World w;
    auto texture = TwoRows(TextureFormat::RGBA32);
    Texture& t = *texture;
    struct Case {
        int x, y, width, height;
    };
    // On the 4 by 2 texture these start left of it, end at x = 3 + 2 = 5, end at y = 1 + 2 = 3,
    // and have a negative width.
    const Case outside[] = {{-1, 0, 2, 1}, {3, 0, 2, 1}, {0, 1, 1, 2}, {0, 0, -1, 1}};
    for (const auto& c : outside) {
        Debug::ClearCaptured();
        EXPECT_TRUE(t.GetPixels(c.x, c.y, c.width, c.height).empty());
        t.SetPixels(c.x, c.y, c.width, c.height, {});
        // One error from the read and one from the write. The empty colour list adds no further
        // error to a block already refused for its position.
        EXPECT_EQ(w.Errors().size(), 2u) << c.x << "," << c.y;
    }
    Debug::ClearCaptured();
    t.SetPixels(0, 0, 2, 1, {Color::Black()});  // one colour for two pixels
    EXPECT_EQ(w.Errors().size(), 1u);
    // A block ending exactly at the right edge (2 + 2 = 4) is still inside.
    EXPECT_EQ(t.GetPixels(2, 0, 2, 1), (std::vector<Color>{Color::Red(), Color::Green()}));
}

TEST(TextureTest, FormatDecidesAlpha) {
    EXPECT_FLOAT_EQ(TwoRows(TextureFormat::RGB24)->GetPixel(0, 1).a, 1.0f);
    // A byte cannot hold 0.5 exactly: it becomes 128 / 255, about 0.502, which is within one step
    // of 1 / 255.
    EXPECT_NEAR(TwoRows(TextureFormat::RGBA32)->GetPixel(0, 1).a, 0.5f, 1.0f / 255);
    // The larger side sets the count: 256, 128, 64, 32, 16, 8, 4, 2, 1 makes nine levels.
    EXPECT_EQ(Texture(256, 128).MipmapCount(), 9);
    EXPECT_EQ(Texture(256, 128, TextureFormat::RGB24, false).MipmapCount(), 1);
}

TEST(TextureTest, EncodedImagesStartWithTheTopRow) {
    for (TextureFormat format : {TextureFormat::RGB24, TextureFormat::RGBA32}) {
        auto t = TwoRows(format);
        Decoded png = Decode(t->EncodeToPNG());
        ASSERT_EQ(png.width, 4);
        ASSERT_EQ(png.height, 2);
        EXPECT_EQ(png.At(0, 0), (Color32{0, 0, 255, format == TextureFormat::RGB24 ? uint8_t(255) : uint8_t(128)}));
        EXPECT_EQ(png.At(0, 1), (Color32{255, 0, 0, 255}));
        // Green stays at the right, so the rows are reversed but the columns are not.
        EXPECT_EQ(png.At(3, 1), (Color32{0, 255, 0, 255}));

        Decoded jpg = Decode(t->EncodeToJPG(100));
        ASSERT_EQ(jpg.width, 4);
        EXPECT_TRUE(Close(jpg.At(0, 0), {0, 0, 255, 255}, 40));
        EXPECT_TRUE(Close(jpg.At(0, 1), {255, 0, 0, 255}, 40));
    }
    EXPECT_TRUE(Texture(0, 0).EncodeToPNG().empty());
}

TEST(TextureTest, LoadImageReadsBackWhatWasEncoded) {
    auto source = TwoRows(TextureFormat::RGBA32);
    Texture loaded(1, 1);
    ASSERT_TRUE(loaded.LoadImage(source->EncodeToPNG()));
    EXPECT_EQ(loaded.Width(), 4);
    EXPECT_EQ(loaded.Format(), TextureFormat::RGBA32);
    // PNG is lossless, so the comparison can be exact; it also shows that loading turns the rows
    // back to bottom first.
    EXPECT_EQ(loaded.GetPixels32(), source->GetPixels32());
    EXPECT_FALSE(loaded.LoadImage({1, 2, 3}));
    EXPECT_EQ(loaded.Width(), 4);
}

TEST(TextureTest, BrokenImagesAreRefusedWithoutChange) {
    World w;
    std::vector<uint8_t> png = TwoRows(TextureFormat::RGBA32)->EncodeToPNG();
    std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    // The header's width and height (big-endian, after the signature and the chunk head).
    auto claiming = [&](uint32_t width, uint32_t height) {
        std::vector<uint8_t> bytes = png;
        for (int i = 0; i < 4; ++i) {
            // The highest byte goes first: 20000 is 0x4E20, stored as 0, 0, 0x4E, 0x20.
            bytes[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
            bytes[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
        }
        return bytes;
    };
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        // Undecodable bytes are refused silently; an oversized header is refused with one logged
        // error.
        size_t errors;
    };
    const Case cases[] = {
        {"no bytes", {}, 0},
        {"no image", {'n', 'o', 'p', 'e'}, 0},
        {"cut in the middle", truncated, 0},
        {"a header claiming 20000 pixels across", claiming(20000, 2), 1},
        // about 1 GiB of pixels from a file of a few dozen bytes
        {"a header claiming 16384 by 16384", claiming(16384, 16384), 1},
        {"a header claiming 8193 pixels up", claiming(4, 8193), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Debug::ClearCaptured();
        Texture t(3, 1, TextureFormat::RGB24, false);
        t.SetPixel(0, 0, Color::Red());
        EXPECT_FALSE(t.LoadImage(c.bytes));
        EXPECT_EQ(t.Width(), 3);
        EXPECT_EQ(t.Height(), 1);
        EXPECT_EQ(t.GetPixel(0, 0), Color::Red());
        EXPECT_EQ(w.Errors().size(), c.errors);
        EXPECT_EQ(w.HasLogContaining("pixels is larger than 8192 on a side"), c.errors > 0);
    }
}

TEST(TextureTest, LoadsFromContent) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directories.
    fs::path root = fs::temp_directory_path() / ("velkoria-texture-" + std::to_string(::getpid()));
    fs::create_directories(root / "Resources/LevelScreenshots");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // World opens the directory.
    std::ofstream(root / "project.json") << "{}";
    auto png = TwoRows(TextureFormat::RGB24)->EncodeToPNG();
    std::ofstream(root / "Resources/LevelScreenshots/one.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    {
        // The inner scope destroys the World and the texture before the directory is removed.
        World::Options o;
        o.contentPath = root.string();
        World w(o);
        auto t = Resources::Load<Texture>("LevelScreenshots/one");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->Name(), "one");
        EXPECT_EQ(t->Format(), TextureFormat::RGB24);
        EXPECT_EQ(t->GetPixel(3, 0), Color::Green());
        EXPECT_TRUE(t->IsUploaded());
    }
    fs::remove_all(root);
}

TEST(TextureTest, ReadPixelsCopiesFromTheActiveTarget) {
    World w;
    auto target = std::make_shared<RenderTarget>(8, 8, 24);
    // Each pixel's colour records its own position, so a copied pixel tells where it came from.
    // Alpha 7 must not survive the copy into an RGB24 texture.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            target->ColorBuffer()[y * 8 + x] = Color32{uint8_t(x * 10), uint8_t(y * 10), 0, 7};
    RenderTarget::SetActive(target);

    Texture t(4, 4, TextureFormat::RGB24, false);
    t.Apply();
    // Source (2, 3) lands on (1, 1) and source (3, 4) on (2, 2), giving the colours {20, 30} and
    // {30, 40} below.
    t.ReadPixels(Rect(2, 3, 2, 2), 1, 1);
    EXPECT_FALSE(t.IsUploaded());
    EXPECT_EQ(t.GetPixels32()[1 * 4 + 1], (Color32{20, 30, 0, 255}));
    EXPECT_EQ(t.GetPixels32()[2 * 4 + 2], (Color32{30, 40, 0, 255}));
    EXPECT_EQ(t.GetPixels32()[0], (Color32{0, 0, 0, 255}));
    EXPECT_TRUE(w.Errors().empty());

    // Reaching past the target: the part inside is read, the rest reported.
    t.ReadPixels(Rect(6, 6, 4, 4), 0, 0);
    // Only columns and rows 6 and 7 exist in the target, so (1, 1) receives source (7, 7).
    EXPECT_EQ(t.GetPixels32()[1 * 4 + 1], (Color32{70, 70, 0, 255}));
    EXPECT_EQ(w.Errors().size(), 1u);

    // Corners and destinations far outside, beyond the int range or NaN are reported; only
    // what exists on both sides is copied, which for the endless areas is the whole texture.
    const float nan = std::nanf("");
    struct Far {
        Rect area;
        int destX, destY;
        bool readsTheCorner;  // the texture then holds the target's lower left 4 by 4 block
    };
    // The third area does cover the target, but its corner lies 3e9 pixels before it, so the
    // target's pixels would land far beyond the 4 by 4 texture.
    const Far far[] = {
        {Rect(nan, 0, 2, 2), 0, 0, false},
        {Rect(-3e9f, 0, 2, 2), 0, 0, false},
        {Rect(-3e9f, -3e9f, 6e9f, 6e9f), 0, 0, false},
        {Rect(0, 0, 2, 2), std::numeric_limits<int>::min(), 0, false},
        {Rect(0, 0, 2, 2), std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), false},
        {Rect(2e9f, 0, 2, 2), -2000000000, 0, false},
        {Rect(0, 0, 3e9f, 3e9f), 0, 0, true},
        {Rect(0, 0, Math::Infinity, Math::Infinity), 0, 0, true},
    };
    for (const Far& f : far) {
        SCOPED_TRACE(testing::Message() << f.area.x << " " << f.area.width << " " << f.destX);
        Debug::ClearCaptured();
        // The fill has blue 3 while the target has blue 0, so any copied pixel would differ from
        // it.
        const std::vector<Color32> before(16, Color32{1, 2, 3, 255});
        t.SetPixels32(before);
        t.ReadPixels(f.area, f.destX, f.destY);
        if (f.readsTheCorner) {
            EXPECT_EQ(t.GetPixels32()[3 * 4 + 3], (Color32{30, 30, 0, 255}));
        } else {
            EXPECT_EQ(t.GetPixels32(), before);
        }
        EXPECT_EQ(w.Errors().size(), 1u);
    }

    // No active target: the screen buffer.
    RenderTarget::SetActive(nullptr);
    RenderTarget::ScreenBuffer()->ColorBuffer()[0] = Color32{9, 9, 9, 9};
    t.ReadPixels(Rect(0, 0, 1, 1), 0, 0);
    EXPECT_EQ(t.GetPixels32()[0], (Color32{9, 9, 9, 255}));
}

TEST(TextureTest, JpegLoadsAndCorruptJpegIsRefused) {
    World w;
    auto source = TwoRows(TextureFormat::RGB24);
    Texture loaded(1, 1);
    ASSERT_TRUE(loaded.LoadImage(source->EncodeToJPG(100)));
    EXPECT_EQ(loaded.Width(), 4);
    EXPECT_EQ(loaded.Height(), 2);
    EXPECT_EQ(loaded.Format(), TextureFormat::RGB24);
    EXPECT_TRUE(Close(loaded.GetPixels32()[0], {255, 0, 0, 255}, 40));  // bottom row first
    // A Huffman table that the image library's own JPEG decoder aborts the process on.
    std::ifstream in(std::string(VELKORIA_SOURCE_DIR) + "/fuzz/corpus/image/crash-jpeg-huffman-assert.jpg",
                     std::ios::binary);
    // Stream buffer iterators keep whitespace bytes, and the extra parentheses stop this from
    // being parsed as a function declaration.
    std::vector<uint8_t> corrupt((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unopened file would give no bytes, which LoadImage refuses as well, and the test would
    // then pass without trying the corrupt table.
    ASSERT_FALSE(corrupt.empty());
    Texture t(3, 1, TextureFormat::RGB24, false);
    EXPECT_FALSE(t.LoadImage(corrupt));
    EXPECT_EQ(t.Width(), 3);
    // A format that is neither PNG nor JPEG is no image here, even where a decoder could read it.
    const std::vector<uint8_t> bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0,
                                      0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(t.LoadImage(bmp));
    EXPECT_EQ(t.Width(), 3);
}

}  // namespace
