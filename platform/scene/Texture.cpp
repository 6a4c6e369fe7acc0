/*
 * Holds an image in memory as Color32 values, converts blocks of it to and from float colours,
 * copies areas out of a render target, and reads and writes image files. Row 0 is the bottom row
 * while image files start at the top, so encoding and LoadImage both turn the rows over. Writing
 * pixels clears the uploaded flag; Apply sets it again and raises the revision. The setters and
 * ReadPixels keep the stored alpha of an RGB24 texture at 255.
 */
#include "platform/scene/Texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/core/Debug.h"
#include "platform/scene/JpegDecoder.h"
#include "platform/scene/RenderTarget.h"
#include "platform/scene/Resources.h"

namespace Platform {

namespace {
constexpr int c_maxSize = 16384;
// Files come from outside, and a few bytes can claim a picture the decoder would reserve a
// gibibyte for; no image the game reads comes near this.
constexpr int c_maxImageSide = 8192;

// Runs in the constructor's initialisers, so a bad size is brought into range rather than refused:
// 20000 is logged and becomes 16384, -5 becomes 0 without a message.
int CheckedSize(int v) {
    if (v > c_maxSize) {
        Debug::LogError("Texture: " + std::to_string(v) + " pixels exceed the largest size " + std::to_string(c_maxSize));
        return c_maxSize;
    }
    return std::max(v, 0);
}

bool IsPng(const std::vector<uint8_t>& bytes) {
    static constexpr uint8_t c_signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= sizeof c_signature && std::equal(std::begin(c_signature), std::end(c_signature), bytes.begin());
}

// Counts the halvings of the longer side down to 1, plus the full level: 256 by 64 gives 9, 5 by 5
// gives 3 (5, 2, 1). An empty texture counts as 1.
int MipCount(int w, int h, bool mipChain) {
    if (!mipChain) return 1;
    int size = std::max(std::max(w, h), 1), n = 1;
    while (size > 1) {
        size >>= 1;
        ++n;
    }
    return n;
}

// Callback for stb_image_write, which can hand the file over in pieces; context is the output
// vector given to the encoder.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

Texture::Texture(int width, int height) : Texture(width, height, TextureFormat::RGBA32, true) {}

Texture::Texture(int width, int height, TextureFormat format, bool mipChain)
    : _width(CheckedSize(width)), _height(CheckedSize(height)), _format(format), _mipChain(mipChain) {
    _mipmapCount = MipCount(_width, _height, mipChain);
    // RGB24 starts as opaque black, since its alpha must read as 1; RGBA32 starts fully
    // transparent.
    Color32 empty = _format == TextureFormat::RGB24 ? Color32{0, 0, 0, 255} : Color32{0, 0, 0, 0};
    _pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height), empty);
}

Color32 Texture::Store(const Color& c) const {
    Color32 v = ToColor32(c);
    if (_format == TextureFormat::RGB24) v.a = 255;
    return v;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    return ToColor(_pixels[static_cast<size_t>(y) * _width + x]);
}

void Texture::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    _pixels[static_cast<size_t>(y) * _width + x] = Store(color);
    _uploaded = false;
}

std::vector<Color> Texture::GetPixels() const { return GetPixels(0, 0, _width, _height); }

// Compares x with width - w because x + w could overflow. With width 8 and w 3, x may go up to 5;
// a block wider than the texture gives a negative limit and fails.
static bool BlockInside(int x, int y, int w, int h, int width, int height) {
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x <= width - w && y <= height - h;
}

std::vector<Color> Texture::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
    std::vector<Color> out;
    if (!BlockInside(x, y, blockWidth, blockHeight, _width, _height)) {
        Debug::LogError("Texture.GetPixels: the block lies outside the texture");
        return out;
    }
    out.reserve(static_cast<size_t>(blockWidth) * blockHeight);
    for (int row = 0; row < blockHeight; ++row)
        for (int col = 0; col < blockWidth; ++col)
            out.push_back(ToColor(_pixels[static_cast<size_t>(y + row) * _width + x + col]));
    return out;
}

void Texture::SetPixels(const std::vector<Color>& colors) { SetPixels(0, 0, _width, _height, colors); }

void Texture::SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors) {
    if (!BlockInside(x, y, blockWidth, blockHeight, _width, _height)) {
        Debug::LogError("Texture.SetPixels: the block lies outside the texture");
        return;
    }
    // The loop below takes one colour for each pixel without checking, so the count has to match
    // exactly.
    if (colors.size() != static_cast<size_t>(blockWidth) * blockHeight) {
        Debug::LogError("Texture.SetPixels: " + std::to_string(colors.size()) + " colours for a block of " +
                        std::to_string(blockWidth) + " by " + std::to_string(blockHeight));
        return;
    }
    size_t i = 0;
    for (int row = 0; row < blockHeight; ++row)
        for (int col = 0; col < blockWidth; ++col)
            _pixels[static_cast<size_t>(y + row) * _width + x + col] = Store(colors[i++]);
    _uploaded = false;
}

void Texture::SetPixels32(const std::vector<Color32>& colors) {
    if (colors.size() != _pixels.size()) {
        Debug::LogError("Texture.SetPixels32: " + std::to_string(colors.size()) + " colours for " +
                        std::to_string(_pixels.size()) + " pixels");
        return;
    }
    _pixels = colors;
    // The colours were copied without going through Store, so the alpha rule is applied here.
    if (_format == TextureFormat::RGB24)
        for (auto& p : _pixels) p.a = 255;
    _uploaded = false;
}

void Texture::ReadPixels(const Rect& source, int destX, int destY, bool) {
    std::shared_ptr<RenderTarget> from = RenderTarget::Active();
    if (!from) from = RenderTarget::ScreenBuffer();
    // The clipping runs in 64 bits on bounded whole pixels, so no hostile rectangle or
    // destination can overflow into a copy outside either side.
    auto pixels = [](float v) {
        constexpr double c_far = 1099511627776.0;  // 2^40: beyond any texture, far from overflow
        // NaN turns into a large negative number: as a width it ends the call, as a position it
        // puts the area outside. Other values round down, 2.7 to 2 and -0.5 to -1.
        return std::isnan(v) ? -static_cast<int64_t>(c_far)
                             : static_cast<int64_t>(std::floor(std::clamp(static_cast<double>(v), -c_far, c_far)));
    };
    const int64_t sx = pixels(source.x), sy = pixels(source.y);
    const int64_t w = pixels(source.width), h = pixels(source.height);
    if (w <= 0 || h <= 0) return;
    const int64_t dx = destX, dy = destY;
    // Keep the rows and columns that exist on both sides.
    const int64_t x0 = std::max({int64_t(0), -sx, -dx}), y0 = std::max({int64_t(0), -sy, -dy});
    // These bounds count from the corner of the area, not of either image. A source at -2 with
    // width 10, read from a target 100 wide into column 0 of a texture 8 wide, gives x0 = 2 and x1
    // = 8: target columns 0 to 5 land in texture columns 2 to 7.
    const int64_t x1 = std::min({w, from->Width() - sx, _width - dx}), y1 = std::min({h, from->Height() - sy, _height - dy});
    if (x0 != 0 || y0 != 0 || x1 != w || y1 != h)
        Debug::LogError("Texture.ReadPixels: the area reaches outside the render target or the texture");
    const Color32* buffer = std::as_const(*from).ColorBuffer().data();
    // x0 can pass x1 when nothing overlaps, and std::copy must not be given such a range.
    for (int64_t row = y0; row < y1 && x0 < x1; ++row) {
        const Color32* in = buffer + ((sy + row) * from->Width() + sx + x0);
        Color32* out = _pixels.data() + ((dy + row) * _width + dx + x0);
        std::copy(in, in + (x1 - x0), out);
        if (_format == TextureFormat::RGB24)
            for (int64_t col = 0; col < x1 - x0; ++col) out[col].a = 255;
    }
    _uploaded = false;
}

// Moves no pixels itself: the higher revision is the sign for holders of a copy, and it rises even
// if no pixel changed.
void Texture::Apply(bool, bool) {
    _uploaded = true;
    ++_revision;
}

// channels is 3 or 4 and sets both the buffer size and the bytes written per pixel, so rows follow
// each other without gaps, as the stride given to the PNG writer expects. With a height of 2, row
// 1 is written first, then row 0.
std::vector<uint8_t> Texture::RowsTopFirst(int channels) const {
    std::vector<uint8_t> bytes(static_cast<size_t>(_width) * _height * channels);
    size_t o = 0;
    for (int row = _height - 1; row >= 0; --row)
        for (int col = 0; col < _width; ++col) {
            const Color32& c = _pixels[static_cast<size_t>(row) * _width + col];
            bytes[o++] = c.r;
            bytes[o++] = c.g;
            bytes[o++] = c.b;
            if (channels == 4) bytes[o++] = c.a;
        }
    return bytes;
}

std::vector<uint8_t> Texture::EncodeToPNG() const {
    std::vector<uint8_t> out;
    if (_width == 0 || _height == 0) return out;
    int channels = _format == TextureFormat::RGB24 ? 3 : 4;
    std::vector<uint8_t> rows = RowsTopFirst(channels);
    // A failed encode may already have appended part of a file, so the output is emptied.
    if (!stbi_write_png_to_func(AppendBytes, &out, _width, _height, channels, rows.data(), _width * channels))
        out.clear();
    return out;
}

std::vector<uint8_t> Texture::EncodeToJPG(int quality) const {
    std::vector<uint8_t> out;
    if (_width == 0 || _height == 0) return out;
    std::vector<uint8_t> rows = RowsTopFirst(3);  // JPEG keeps no alpha
    if (!stbi_write_jpg_to_func(AppendBytes, &out, _width, _height, 3, rows.data(), std::clamp(quality, 1, 100)))
        out.clear();
    return out;
}

// Members are assigned only after the last way to fail, so a refused file leaves the texture as it
// was. The caller still has to call Apply.
bool Texture::LoadImage(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    int w = 0, h = 0, channels = 0;
    const bool jpeg = IsJpeg(bytes.data(), bytes.size());
    // Only PNG goes to stb: JPEG has its own decoder, and the other formats stb reads are no
    // images of ours.
    if (!jpeg && !IsPng(bytes)) return false;
    // The header is checked before decoding: a small file can claim a huge image, and the
    // decoder would reserve all of it first.
    if (jpeg ? !JpegSize(bytes.data(), bytes.size(), w, h)
             : !stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels))
        return false;
    auto tooLarge = [](int width, int height) {
        if (width > 0 && height > 0 && width <= c_maxImageSide && height <= c_maxImageSide) return false;
        Debug::LogError("Texture.LoadImage: the image of " + std::to_string(width) + " by " + std::to_string(height) +
                        " pixels is larger than " + std::to_string(c_maxImageSide) + " on a side");
        return true;
    };
    if (tooLarge(w, h)) return false;
    std::vector<uint8_t> jpegPixels;
    stbi_uc* data = nullptr;
    if (jpeg) {
        if (!DecodeJpeg(bytes.data(), bytes.size(), c_maxImageSide, w, h, jpegPixels)) return false;
        channels = 3;
    } else if (!(data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4))) {
        return false;
    }
    const uint8_t* pixels = data ? data : jpegPixels.data();
    // Decoding can set w and h again, so the limit is applied to the size that will really be
    // copied. For a JPEG, data is null here and freeing it does nothing.
    if (tooLarge(w, h)) {
        stbi_image_free(data);
        return false;
    }
    _width = w;
    _height = h;
    // For a PNG, channels is what the file holds, not the four asked of stb: 2 is grey with alpha
    // and 4 is colour with alpha, while 1 and 3 become RGB24.
    _format = channels == 2 || channels == 4 ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    // Goes by the stored choice of mip levels, not the old count: a 0 by 0 texture made with a
    // chain has a count of 1, and gets 9 once a 256 by 256 image is loaded.
    _mipmapCount = MipCount(w, h, _mipChain);
    _pixels.resize(static_cast<size_t>(w) * h);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            // Steps four bytes a pixel whatever the file held, and turns the rows over: with h =
            // 4, row 0 takes file row 3.
            const uint8_t* p = pixels + (static_cast<size_t>(h - 1 - row) * w + col) * 4;
            _pixels[static_cast<size_t>(row) * w + col] = Color32{p[0], p[1], p[2], p[3]};
        }
    if (data) stbi_image_free(data);
    _uploaded = false;
    return true;
}

namespace {
// The value matters little: initialising it is what registers the loader during static
// initialisation.
const bool s_textureLoader = [] {
    Resources::RegisterLoader(typeid(Texture), {".png"},
                              [](const std::string& resourcePath, const std::string& file) -> std::shared_ptr<Object> {
                                  std::string text;
                                  if (!ReadFile(file, text)) return nullptr;
                                  auto t = std::make_shared<Texture>(0, 0);
                                  if (!t->LoadImage(std::vector<uint8_t>(text.begin(), text.end()))) {
                                      Debug::LogError(file + ": not a readable image");
                                      return nullptr;
                                  }
                                  auto slash = resourcePath.rfind('/');
                                  // Named after the last part of the path: 'ui/icons/coin' gives
                                  // 'coin'.
                                  t->SetName(slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1));
                                  // LoadImage leaves the texture marked as changed, so it is
                                  // applied before being handed out.
                                  t->Apply();
                                  return t;
                              });
    return true;
}();
}  // namespace

}  // namespace Platform
