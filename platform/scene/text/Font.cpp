/*
 * Loads up to four TrueType faces, measures text with them and draws their glyphs into one atlas
 * texture per style. Metrics turns characters into glyph numbers and widths, with plain estimates
 * when a face is missing. GlyphAtlas takes such numbers, rasterises a glyph on first use, packs
 * it, and paints the texture when that is next asked for. Faces and atlases share one state
 * object, which SetDirectory resets. Its generation rises when texture coordinates given out
 * earlier may no longer hold, so code that keeps copies must compare it.
 */
#include "platform/scene/text/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <fstream>

#include "platform/core/Debug.h"
#include "platform/scene/Texture.h"
#include "platform/math/ProcessState.h"

namespace Platform::TextEngine {

namespace {

// Indexed by StyleIndex, so the order counts: 1 is bold, 2 oblique, 3 both.
constexpr const char* c_faceFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                       "DejaVuSans-BoldOblique.ttf"};

// info points into data, so data must stay unchanged as long as info is used. The metrics are in
// font units, not pixels.
struct Face {
    bool tried = false;
    bool ok = false;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    // ASCII glyphs are looked up once; the rest on each use.
    std::array<int, 128> asciiGlyph{};
    std::array<int, 128> asciiAdvance{};
};

}  // namespace

struct Atlases {
    std::string directory = "/usr/share/fonts/truetype/dejavu";
    std::array<Face, 4> faces;
    std::array<std::unique_ptr<GlyphAtlas>, 4> atlases;
    uint64_t generation = 0;
};

namespace {

Atlases& State() {
    static Atlases s_state;
    return s_state;
}

int StyleIndex(FontStyle style) { return static_cast<int>(style) & 3; }

// tried is set before the work, so a missing file costs one attempt and one logged error, not one
// per use, until SetDirectory clears the slot. The reference stays valid because the faces sit in
// a fixed array.
Face& GetFace(FontStyle style) {
    Face& f = State().faces[static_cast<size_t>(StyleIndex(style))];
    if (f.tried) return f;
    f.tried = true;
    std::string path = FacePath(style);
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (in) {
        const std::streamoff size = in.tellg();
        if (size > 0) {
            f.data.resize(static_cast<size_t>(size));
            in.seekg(0);
            if (!in.read(reinterpret_cast<char*>(f.data.data()), size)) f.data.clear();
        }
    }
    // A negative offset, from empty data or data that stb doesn't take for a font, stops before
    // stbtt_InitFont reads anything.
    int offset = f.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(f.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f.info, f.data.data(), offset)) {
        f.data.clear();
        Debug::LogError("Font could not be loaded: " + path);
        return f;
    }
    f.ok = true;
    stbtt_GetFontVMetrics(&f.info, &f.ascent, &f.descent, &f.lineGap);
    for (int c = 0; c < 128; ++c) {
        f.asciiGlyph[static_cast<size_t>(c)] = stbtt_FindGlyphIndex(&f.info, c);
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&f.info, f.asciiGlyph[static_cast<size_t>(c)], &f.asciiAdvance[static_cast<size_t>(c)], &lsb);
    }
    return f;
}

const Face& AsFace(const void* p) { return *static_cast<const Face*>(p); }

}  // namespace

// Reads one UTF-8 character at i and moves i past it; i must be below s.size(). A broken or
// cut-off sequence gives U+FFFD and moves by one byte, so reading picks up at the next one: E2 82
// alone gives two U+FFFD.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The lead byte holds 5, 4 or 3 bits of the value when 1, 2 or 3 bytes follow, and each of
    // those adds 6. For E2 82 AC: 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, which is
    // U+20AC.
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + static_cast<size_t>(k)) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + static_cast<size_t>(k)) & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

size_t CountCodePoints(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n) NextCodePoint(text, i);
    return n;
}

// Drops all faces and atlases. References from GlyphAtlas::For end here, and a Metrics made
// earlier points at a slot that has yet to load, so get both anew.
void SetDirectory(std::string directory) {
    Atlases& s = State();
    s.directory = std::move(directory);
    s.faces = {};
    s.atlases = {};
    ++s.generation;
}

const std::string& Directory() { return State().directory; }

std::string FacePath(FontStyle style) { return State().directory + "/" + c_faceFiles[StyleIndex(style)]; }

// A fresh run starts with the bundled faces (tests point the directory elsewhere).
VELKORIA_PROCESS_STATE("Platform.TextEngine", [] { SetDirectory("/usr/share/fonts/truetype/dejavu"); });

// ---- metrics

Metrics::Metrics(FontStyle style, float size) : _face(&GetFace(style)), _size(size) {
    // Pixels per font unit: at size 16, a face with 2048 units to the em gives 1/128, so an
    // advance of 1024 is 8 pixels.
    _scale = AsFace(_face).ok ? stbtt_ScaleForMappingEmToPixels(&AsFace(_face).info, _size) : 0.0f;
}

bool Metrics::Loaded() const { return AsFace(_face).ok; }

float Metrics::LineHeight() const {
    const Face& f = AsFace(_face);
    if (!f.ok) return _size * FallbackLineHeight;
    // descent is normally negative, below the baseline, so subtracting it adds height: 1900, -500
    // and a gap of 100 make 2500 units.
    return static_cast<float>(f.ascent - f.descent + f.lineGap) * _scale;
}

float Metrics::Ascent() const {
    const Face& f = AsFace(_face);
    if (!f.ok) return _size * (FallbackLineHeight - 0.2f);
    return static_cast<float>(f.ascent) * _scale;
}

int Metrics::Glyph(char32_t cp) const {
    const Face& f = AsFace(_face);
    // Without a face the code point itself stands in as the number; Advance then ignores it and
    // GlyphAtlas::Get gives an empty glyph.
    if (!f.ok) return static_cast<int>(cp);
    if (cp < 128) return f.asciiGlyph[cp];
    return stbtt_FindGlyphIndex(&f.info, static_cast<int>(cp));
}

float Metrics::Advance(int glyph) const {
    const Face& f = AsFace(_face);
    if (!f.ok) return _size * FallbackAdvance;
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&f.info, glyph, &advance, &lsb);
    return static_cast<float>(advance) * _scale;
}

float Metrics::Kern(int previousGlyph, int glyph) const {
    const Face& f = AsFace(_face);
    // Glyph 0 means nothing came before, and is also what stb gives for a character the face
    // lacks; neither is kerned.
    if (!f.ok || !previousGlyph) return 0.0f;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&f.info, previousGlyph, glyph)) * _scale;
}

float Metrics::Width(std::string_view text) const {
    const Face& f = AsFace(_face);
    if (!f.ok) return static_cast<float>(CountCodePoints(text)) * _size * FallbackAdvance;
    // Adds whole font units and scales once at the end, so rounding doesn't build up over a long
    // text.
    int units = 0;
    int prevGlyph = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        int glyph, advance;
        if (cp < 128) {
            glyph = f.asciiGlyph[cp];
            advance = f.asciiAdvance[cp];
        } else {
            glyph = stbtt_FindGlyphIndex(&f.info, static_cast<int>(cp));
            int lsb = 0;
            stbtt_GetGlyphHMetrics(&f.info, glyph, &advance, &lsb);
        }
        if (prevGlyph) units += stbtt_GetGlyphKernAdvance(&f.info, prevGlyph, glyph);
        units += advance;
        prevGlyph = glyph;
    }
    return static_cast<float>(units) * _scale;
}

// ---- glyph atlas

struct GlyphAtlas::Entry {
    int glyph = 0;
    int width = 0, height = 0;  // of the bitmap
    int xoff = 0, yoff = 0;     // stb's offsets: from the pen, y down
    std::vector<unsigned char> bitmap;
    int x = 0, y = 0;  // place in the atlas
    bool placed = false;
    // Get returns a reference to this. Entries are held by pointer, so it stays valid as glyphs
    // are added, and a repack updates it in place.
    AtlasGlyph out;
};

// Free pixels on each side of a glyph, so filtered sampling at its edge doesn't pick up a
// neighbour: a 10 by 12 bitmap takes 12 by 14.
constexpr int c_padding = 1;

// The packer keeps its free space between glyphs; a repack starts it afresh.
struct GlyphAtlas::Packer {
    stbrp_context context{};
    std::vector<stbrp_node> nodes;
    // context keeps a pointer into nodes, so the two are set up together and nodes must not be
    // resized in between.
    void Start(int side) {
        nodes.assign(static_cast<size_t>(side), stbrp_node{});
        stbrp_init_target(&context, side, side, nodes.data(), static_cast<int>(nodes.size()));
    }
};

GlyphAtlas::GlyphAtlas(FontStyle style) : _style(style), _packer(std::make_unique<Packer>()) { _packer->Start(_side); }
GlyphAtlas::~GlyphAtlas() = default;

// Works out the uv and the quad from the packed place. The quad is relative to the pen with y up,
// so stb's offsets change sign: yoff -9 and height 12 give y0 = -3 and y1 = 9. The uv depends on
// _side and must be redone when that changes.
void GlyphAtlas::Place(Entry& g) {
    AtlasGlyph& o = g.out;
    o.empty = !g.placed;
    if (!g.placed) return;
    const float side = static_cast<float>(_side);
    o.uv = Rect(static_cast<float>(g.x) / side, static_cast<float>(g.y) / side, static_cast<float>(g.width) / side,
                static_cast<float>(g.height) / side);
    o.x0 = static_cast<float>(g.xoff);
    o.x1 = static_cast<float>(g.xoff + g.width);
    o.y0 = static_cast<float>(-(g.yoff + g.height));
    o.y1 = static_cast<float>(-g.yoff);
}

bool GlyphAtlas::PackOne(Entry& g) {
    stbrp_rect r{};
    r.w = g.width + c_padding * 2;
    r.h = g.height + c_padding * 2;
    stbrp_pack_rects(&_packer->context, &r, 1);
    g.placed = r.was_packed != 0;
    if (g.placed) {
        g.x = r.x + c_padding;
        g.y = r.y + c_padding;
    }
    return g.placed;
}

GlyphAtlas& GlyphAtlas::For(FontStyle style) {
    auto& slot = State().atlases[static_cast<size_t>(StyleIndex(style))];
    if (!slot) slot.reset(new GlyphAtlas(style));
    return *slot;
}

const AtlasGlyph& GlyphAtlas::Get(int glyph) {
    static const AtlasGlyph s_empty;
    const Face& face = GetFace(_style);
    if (!face.ok || glyph < 0 || glyph >= face.info.numGlyphs) return s_empty;
    if (_index.size() < static_cast<size_t>(face.info.numGlyphs)) _index.resize(static_cast<size_t>(face.info.numGlyphs), 0);
    // Holds the position in _glyphs plus one, so 0 can mean that the glyph has not been rasterised
    // yet.
    int& slot = _index[static_cast<size_t>(glyph)];
    if (slot) return _glyphs[static_cast<size_t>(slot - 1)]->out;
    auto e = std::make_unique<Entry>();
    e->glyph = glyph;
    const float scale = stbtt_ScaleForMappingEmToPixels(&face.info, RasterSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face.info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    e->width = std::max(0, x1 - x0);
    e->height = std::max(0, y1 - y0);
    e->xoff = x0;
    e->yoff = y0;
    if (e->width > 0 && e->height > 0) {
        e->bitmap.resize(static_cast<size_t>(e->width) * static_cast<size_t>(e->height));
        stbtt_MakeGlyphBitmap(&face.info, e->bitmap.data(), e->width, e->height, e->width, scale, scale, glyph);
    }
    // Glyphs without a bitmap, such as a space, are recorded too, so they are measured only once.
    _glyphs.push_back(std::move(e));
    slot = static_cast<int>(_glyphs.size());
    Entry& added = *_glyphs.back();
    if (!added.bitmap.empty()) {
        // Place the new glyph into the free space; when the packer has none left, everything
        // goes again into a larger texture.
        if (PackOne(added)) {
            Place(added);
        } else {
            // Doubles the side until everything fits or MaxSide is reached. If it is there
            // already, the loop doesn't run and the new glyph stays out.
            while (_side < MaxSide) {
                _side *= 2;
                if (PackAll()) break;
            }
            // The uv of every glyph moves when the atlas is packed again.
            for (auto& g : _glyphs) Place(*g);
            ++State().generation;
        }
        if (!added.placed) Debug::LogError("Text: the glyph atlas is full; glyph " + std::to_string(glyph) + " is left out");
        // Painting waits for Texture(), so many new glyphs cost one repaint.
        _dirty = true;
    }
    return added.out;
}

// Packs every glyph with a bitmap from scratch at the current side; false when one does not fit.
bool GlyphAtlas::PackAll() {
    _packer->Start(_side);
    std::vector<stbrp_rect> rects;
    rects.reserve(_glyphs.size());
    for (size_t i = 0; i < _glyphs.size(); ++i) {
        const Entry& g = *_glyphs[i];
        if (g.bitmap.empty()) continue;
        stbrp_rect r{};
        // Glyphs without a bitmap are skipped, so a position in rects is not the position in
        // _glyphs; id carries the latter.
        r.id = static_cast<int>(i);
        r.w = g.width + c_padding * 2;
        r.h = g.height + c_padding * 2;
        rects.push_back(r);
    }
    const bool all = stbrp_pack_rects(&_packer->context, rects.data(), static_cast<int>(rects.size())) != 0;
    // Written back even when not all fit, so a glyph that was left out loses its old place.
    for (const stbrp_rect& r : rects) {
        Entry& g = *_glyphs[static_cast<size_t>(r.id)];
        g.placed = r.was_packed != 0;
        if (g.placed) {
            g.x = r.x + c_padding;
            g.y = r.y + c_padding;
        }
    }
    return all;
}

// Texture rows run from the bottom up; glyph bitmaps from the top down.
void GlyphAtlas::Paint() {
    // White everywhere, with only alpha taken from the bitmaps, so the soft edges of glyphs blend
    // without a dark rim.
    std::vector<Color32> pixels(static_cast<size_t>(_side) * static_cast<size_t>(_side), Color32{255, 255, 255, 0});
    for (const auto& g : _glyphs) {
        if (!g->placed) continue;
        for (int row = 0; row < g->height; ++row) {
            const unsigned char* src = &g->bitmap[static_cast<size_t>(row) * static_cast<size_t>(g->width)];
            // The top row of the bitmap goes to the highest row of its place: with g->y = 5 and a
            // height of 12, row 0 lands in 16 and row 11 in 5.
            const int y = g->y + (g->height - 1 - row);
            Color32* dst = &pixels[static_cast<size_t>(y) * static_cast<size_t>(_side) + static_cast<size_t>(g->x)];
            for (int col = 0; col < g->width; ++col) dst[col].a = src[col];
        }
    }
    // Made anew only when the side has changed; otherwise the same object is refilled and holders
    // of the pointer see the new glyphs.
    if (!_texture || _texture->Width() != _side) {
        _texture = std::make_shared<Platform::Texture>(_side, _side, TextureFormat::RGBA32, false);
        _texture->SetName("Glyph atlas");
    }
    _texture->SetPixels32(pixels);
    _texture->Apply(false);
}

uint64_t GlyphAtlas::Generation() { return State().generation; }

// Ask for it after the Get calls it is to serve: they can add glyphs, and a repack can replace the
// texture object.
const std::shared_ptr<Texture>& GlyphAtlas::Texture() {
    if (_dirty) {
        Paint();
        _dirty = false;
    }
    return _texture;
}

}  // namespace Platform::TextEngine
