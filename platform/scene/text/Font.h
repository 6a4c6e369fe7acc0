#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace Platform {

class Texture;

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The one text engine of the immediate-mode gui, the canvas and the world texts: DejaVu Sans faces
// (one per style) read through stb_truetype. A face whose file cannot be read logs an error once
// and measures with a fixed advance per code point.
namespace TextEngine {

constexpr float FallbackAdvance = 0.6f;     // per code point, in ems
constexpr float FallbackLineHeight = 1.2f;  // in ems

// Next code point of UTF-8 text; malformed bytes read as U+FFFD one byte at a time.
char32_t NextCodePoint(std::string_view s, size_t& i);
size_t CountCodePoints(std::string_view s);

// Where the face files are looked up; forgets the faces (and glyph atlases) made so far.
void SetDirectory(std::string directory);
const std::string& Directory();
// The file of the face that draws and measures the style.
std::string FacePath(FontStyle style);

// Metrics of one face at a size in pixels. Glyph ids are the face's glyph indices; without the
// face they are the code points themselves.
class Metrics {
public:
    Metrics(FontStyle style, float size);
    bool Loaded() const;
    float Size() const { return _size; }
    float LineHeight() const;
    float Ascent() const;
    int Glyph(char32_t codePoint) const;
    float Advance(int glyph) const;
    float Kern(int previousGlyph, int glyph) const;
    float Width(std::string_view utf8) const;

private:
    const void* _face;
    float _size;
    float _scale = 0.0f;
};

// A glyph as the atlas holds it: its place in the texture (uv, 0..1) and its box relative to
// the pen on the baseline, in pixels at the atlas's raster size (y up).
struct AtlasGlyph {
    Rect uv;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;  // nothing to draw (a space, or a glyph that could not be placed)
};

// Glyph images of one face, rasterised once at RasterSize and packed with stb_rect_pack into
// one texture (white, coverage in alpha). When the packer cannot place a glyph the atlas grows
// and packs everything again, up to MaxSide; past that the glyph is logged and left out.
class GlyphAtlas {
public:
    static constexpr float RasterSize = 48.0f;
    static constexpr int StartSide = 256;
    static constexpr int MaxSide = 4096;
    static GlyphAtlas& For(FontStyle style);

    const AtlasGlyph& Get(int glyph);
    // The texture with every glyph asked for so far; uploaded again only after a change.
    const std::shared_ptr<Platform::Texture>& Texture();
    int Side() const { return _side; }
    size_t GlyphCount() const { return _glyphs.size(); }
    // Changes whenever any atlas is packed again or forgotten: uvs read before are then stale.
    static uint64_t Generation();

    struct Entry;
    struct Packer;
    ~GlyphAtlas();

private:
    explicit GlyphAtlas(FontStyle style);
    bool PackAll();
    bool PackOne(Entry& entry);
    void Place(Entry& entry);
    void Paint();
    FontStyle _style;
    int _side = StartSide;
    std::vector<std::unique_ptr<Entry>> _glyphs;
    std::vector<int> _index;  // glyph id -> entry + 1 (0: not asked yet)
    std::shared_ptr<Platform::Texture> _texture;
    std::unique_ptr<Packer> _packer;
    bool _dirty = true;
    friend struct Atlases;
};

}  // namespace TextEngine
}  // namespace Platform
