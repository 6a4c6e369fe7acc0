#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/GpuResource.h"

namespace Platform {

enum class TextureFormat { RGB24 = 3, RGBA32 = 4 };

// A readable image: pixels row by row from the bottom row up. RGB24 keeps no alpha (it reads
// as 1). Content files: <path>.png.
class Texture : public Object {
public:
    // RGBA32 with mip levels, as new textures default to.
    Texture(int width, int height);
    // Negative sizes count as 0.
    Texture(int width, int height, TextureFormat format, bool mipChain);

    int Width() const { return _width; }
    int Height() const { return _height; }
    TextureFormat Format() const { return _format; }
    int MipmapCount() const { return _mipmapCount; }

    Color GetPixel(int x, int y) const;  // outside: transparent black
    void SetPixel(int x, int y, const Color& color);
    std::vector<Color> GetPixels() const;
    // A block inside the texture; a block reaching outside is logged and reads as empty.
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    void SetPixels(const std::vector<Color>& colors);
    // Colours must cover the block exactly; a block reaching outside or a wrong count is
    // logged and changes nothing.
    void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
    const std::vector<Color32>& GetPixels32() const { return _pixels; }
    void SetPixels32(const std::vector<Color32>& colors);

    // Copies the area (in pixels, origin bottom left) of the active render texture, or of the
    // screen when none is active, to (destX, destY). Parts outside either side are left out
    // with an error.
    void ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);

    // Uploads the pixels; until then the texture counts as changed.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    bool IsUploaded() const { return _uploaded; }
    // Counts uploads, so the renderer knows when its copy is out of date.
    uint64_t Revision() const { return _revision; }
    const GpuSlot& Gpu() const { return _gpu; }

    // File images, top row first; empty for a texture without pixels.
    std::vector<uint8_t> EncodeToPNG() const;
    std::vector<uint8_t> EncodeToJPG(int quality = 75) const;  // quality clamped to 1..100
    // Replaces size, format and pixels with a PNG or JPEG image; false (and no change) when the
    // bytes are no image.
    bool LoadImage(const std::vector<uint8_t>& bytes);

private:
    Color32 Store(const Color& c) const;
    std::vector<uint8_t> RowsTopFirst(int channels) const;

    int _width, _height;
    TextureFormat _format;
    int _mipmapCount;
    bool _mipChain;  // kept apart from the count, which a texture of 1 by 1 (or 0 by 0) has at 1
    std::vector<Color32> _pixels;
    bool _uploaded = false;
    uint64_t _revision = 0;
    GpuSlot _gpu;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace Platform
