/*
 * Turns the GUI's draw records into coloured quads and draws them over the window with one shader
 * program. For each visible record Draw sets the scissor, queues and flushes the background, then
 * queues and flushes the text with its font atlas bound. The program, faces, atlases and vertex
 * list share one State, filled on first use and kept, with failures remembered too. The GL calls
 * need the host's context to be current.
 */
#include "platform/render/gl/GuiRenderer.h"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/Internal.h"
#include "platform/render/gl/Renderer.h"
#include "platform/ui/imgui/GUIFont.h"
#include "platform/ui/imgui/GUISystem.h"

namespace Platform::Gl::GuiRenderer {

namespace {

// Maps GUI pixels, with y running down, to clip space, with y running up. On an 800 by 600 screen
// (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1).
const char* const c_vertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// The atlas's red channel scales only the alpha, so the text colour stays pure at soft edges.
// Plain fills use coverage 1 and ignore their texture coordinates.
const char* const c_fragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uGlyphs;
uniform bool uText;
out vec4 fragColor;
void main() {
    float coverage = uText ? texture(uGlyphs, vUv).r : 1.0;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// The code points baked into each atlas: Latin-1 and the punctuation of the translations
// (dashes, quotes, ellipsis, euro). Others advance the pen without a glyph.
struct Range {
    int first, count;
};
// Each range ends before first + count: 32 + 224 stops at 255, and 0x2010 + 0xA0 stops at 0x20AF,
// which still takes in the euro at 0x20AC.
constexpr std::array<Range, 2> c_ranges = {Range{32, 224}, Range{0x2010, 0xA0}};

// A font file loaded at most once; tried tells a face not yet loaded from one that failed. The
// data must stay in place while info is used, because stb_truetype keeps a pointer into it.
struct Face {
    bool tried = false, ok = false;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0;
};

// One face at one size, packed into a single-channel texture.
struct Atlas {
    // Zero marks an atlas that could not be built, which GetAtlas reports as null.
    GLuint texture = 0;
    int width = 0, height = 0;
    float scale = 0.0f, ascent = 0.0f;
    std::array<std::vector<stbtt_packedchar>, c_ranges.size()> chars;
};

// Eight floats without gaps, 32 bytes; Prepare's attribute offsets of 0, 8 and 16 bytes depend on
// this order.
struct Vertex {
    float x, y, u, v, r, g, b, a;
};

struct State {
    bool prepared = false;
    GLuint program = 0, vao = 0, vbo = 0;
    GLint screen = -1, glyphs = -1, text = -1;
    std::array<Face, 4> faces;
    // Map entries do not move when others are added, so the pointers GetAtlas returns stay valid.
    std::map<std::pair<int, int>, Atlas> atlases;  // by (style, size)
    std::vector<Vertex> vertices;                  // kept: no allocation once warm
    Stats stats;
};
State& S() {
    static State* s = new State;  // its names live as long as the host's context
    return *s;
}

bool Prepare() {
    State& s = S();
    if (s.prepared) return s.program != 0;
    // Set before linking, so a failed link is not tried again each frame; a program of 0 then
    // keeps reporting the failure.
    s.prepared = true;
    GLuint program = Detail::Link(c_vertex, c_fragment);
    if (!program) return false;
    s.program = program;
    s.screen = glGetUniformLocation(program, "uScreen");
    s.glyphs = glGetUniformLocation(program, "uGlyphs");
    s.text = glGetUniformLocation(program, "uText");
    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

Face& GetFace(FontStyle style) {
    // The mask keeps the index within the four faces.
    Face& f = S().faces[static_cast<size_t>(style) & 3];
    if (f.tried) return f;
    f.tried = true;
    const std::string path = GUIFont::FacePath(style);
    std::ifstream in(path, std::ios::binary);
    f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves data empty and so gives -1, which skips the font parser.
    const int offset = f.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(f.data.data(), 0);
    f.ok = offset >= 0 && stbtt_InitFont(&f.info, f.data.data(), offset);
    if (!f.ok) {
        // The GUI's own measuring reports the missing face; text is then left out.
        f.data.clear();
        return f;
    }
    int descent = 0, gap = 0;
    // The ascent is in unscaled font units; GetAtlas multiplies it by the scale for its size.
    stbtt_GetFontVMetrics(&f.info, &f.ascent, &descent, &gap);
    return f;
}

// Null when the face cannot be read or packed.
const Atlas* GetAtlas(FontStyle style, int size) {
    State& s = S();
    const auto key = std::make_pair(static_cast<int>(style), size);
    if (auto it = s.atlases.find(key); it != s.atlases.end()) return it->second.texture ? &it->second : nullptr;
    // The entry is added before the face is checked, so a failure is cached and later calls return
    // null at once.
    Atlas& a = s.atlases[key];
    Face& face = GetFace(style);
    if (!face.ok) return nullptr;
    // The em-based scale matches STBTT_POINT_SIZE in the packing below. With a different mapping,
    // advances and kerning would not fit the baked glyphs.
    a.scale = stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(size));
    a.ascent = static_cast<float>(face.ascent) * a.scale;
    std::vector<unsigned char> pixels;
    // Tries square textures of 256, 512, 1024, 2048 and 4096 pixels until both ranges fit. If the
    // largest is still too small, the texture stays 0.
    for (int side = 256; side <= 4096 && !a.texture; side *= 2) {
        pixels.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        stbtt_pack_context pack;
        // One pixel of padding keeps linear filtering from picking up a neighbouring glyph.
        if (!stbtt_PackBegin(&pack, pixels.data(), side, side, 0, 1, nullptr)) break;
        bool packed = true;
        for (size_t r = 0; r < c_ranges.size() && packed; ++r) {
            a.chars[r].assign(static_cast<size_t>(c_ranges[r].count), stbtt_packedchar{});
            packed = stbtt_PackFontRange(&pack, face.data.data(), 0, STBTT_POINT_SIZE(static_cast<float>(size)),
                                         c_ranges[r].first, c_ranges[r].count, a.chars[r].data()) != 0;
        }
        // Runs before the retry below, so each attempt releases the packer's working memory.
        stbtt_PackEnd(&pack);
        if (!packed) continue;
        a.width = a.height = side;
        glGenTextures(1, &a.texture);
        glBindTexture(GL_TEXTURE_2D, a.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return a.texture ? &a : nullptr;
}

// Queues two triangles that share the diagonal from the first corner to the opposite one. Nothing
// reaches GL until Flush.
void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c) {
    auto& out = S().vertices;
    const Vertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a};
    const Vertex d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
    out.insert(out.end(), {a, b, d, a, d, e});
}

void Fill(const Rect& r, const Color& c) { Quad(r.x, r.y, r.xMax(), r.yMax(), 0, 0, 0, 0, c); }

// Draws the queued quads in one call and empties the list, keeping its capacity. Draw must already
// have bound the program and vertex array. An empty list costs no draw call and is not counted.
void Flush(bool text) {
    State& s = S();
    if (s.vertices.empty()) return;
    glUniform1i(s.text, text ? 1 : 0);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vertices.size() * sizeof(Vertex)), s.vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(s.vertices.size()));
    ++s.stats.drawCalls;
    s.vertices.clear();
}

// The lines of the text as laid out in the width: '\n' always breaks; with wrapping, lines
// break at spaces where the next word would pass the width.
void BreakLines(std::string_view text, const GUIStyle& style, int size, float width, std::vector<std::string>& lines) {
    lines.clear();
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        std::string_view paragraph =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!style.wordWrap) {
            lines.emplace_back(paragraph);
        } else {
            std::string line;
            size_t w = 0;
            // The test includes the end so that a trailing space survives: "hi " runs once more
            // with an empty word and gives "hi " again.
            while (w <= paragraph.size()) {
                size_t next = paragraph.find(' ', w);
                if (next == std::string_view::npos) next = paragraph.size();
                std::string_view word = paragraph.substr(w, next - w);
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                // A word is accepted on an empty line whatever its width, so one too wide for the
                // box stands alone and overflows. With words 20 wide, spaces 5 and a width of 50,
                // "aa bb" takes 45 and fits, while adding "cc" makes 70 and starts a new line.
                if (!line.empty() && GUIFont::LineWidth(candidate, style.fontStyle, size) > width) {
                    lines.push_back(line);
                    line = std::string(word);
                } else {
                    line = std::move(candidate);
                }
                w = next + 1;
            }
            lines.push_back(line);
        }
        if (end == std::string_view::npos) break;
        // A text ending in a line break goes round once more and gains an empty last line, which
        // counts towards its height.
        start = end + 1;
    }
}

// Queues the glyph quads of a record's text inside the style's padding; the caller binds the atlas
// and flushes. A missing atlas leaves the text out.
void Text(const GUIDrawRecord& r, const Color& color) {
    if (r.text.empty() || color.a <= 0.0f) return;
    const GUIStyle& style = r.style;
    const int size = style.EffectiveFontSize();
    const Atlas* atlas = GetAtlas(style.fontStyle, size);
    if (!atlas) return;
    const Face& face = GetFace(style.fontStyle);
    const Rect box(r.rect.x + static_cast<float>(style.padding.left), r.rect.y + static_cast<float>(style.padding.top),
                   r.rect.width - static_cast<float>(style.padding.horizontal()),
                   r.rect.height - static_cast<float>(style.padding.vertical()));
    // Reused by each call to avoid allocating the list again, so this function must not run on two
    // threads at once.
    static std::vector<std::string> lines;
    BreakLines(r.text, style, size, box.width, lines);
    const float lineHeight = GUIFont::LineHeight(style.fontStyle, size);
    const float total = lineHeight * static_cast<float>(lines.size());
    const int anchor = static_cast<int>(style.alignment);
    // The anchor counts row by row, three columns to a row: 5 gives column 2 and row 1, which is
    // right-aligned and vertically centred.
    const int column = anchor % 3, row = anchor / 3;
    // Centred text taller than its box sticks out equally at both ends: 30 pixels of lines in a
    // height of 20 start 5 above the box.
    float y = row == 0 ? box.y : row == 1 ? box.y + (box.height - total) * 0.5f : box.yMax() - total;
    for (const std::string& line : lines) {
        const float width = GUIFont::LineWidth(line, style.fontStyle, size);
        float x = column == 0 ? box.x : column == 1 ? box.x + (box.width - width) * 0.5f : box.xMax() - width;
        // Each line starts on a whole GUI pixel in both directions, while advances within it stay
        // fractional.
        x = std::round(x);
        const float baseline = std::round(y + atlas->ascent);
        int previous = 0;
        for (size_t i = 0; i < line.size();) {
            // This call moves i past the bytes it reads, which is why the loop header has no step.
            const char32_t cp = GUIFont::NextCodePoint(line, i);
            const int glyph = stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp));
            // Glyph 0 is the font's missing glyph and also the starting value, so there is no
            // kerning at a line's start or after a missing character.
            if (previous)
                x += static_cast<float>(stbtt_GetGlyphKernAdvance(&face.info, previous, glyph)) * atlas->scale;
            previous = glyph;
            for (size_t k = 0; k < c_ranges.size(); ++k) {
                // For the euro, 0x20AC, the first range gives 8332, beyond its 224 entries, and
                // the second gives 156, within its 160.
                const int index = static_cast<int>(cp) - c_ranges[k].first;
                if (index < 0 || index >= c_ranges[k].count) continue;
                // Copies, because stbtt_GetPackedQuad advances the position it is given. The real
                // pen moves once, by the advance below, which also covers code points that are not
                // baked.
                float px = x, py = baseline;
                stbtt_aligned_quad q;
                stbtt_GetPackedQuad(atlas->chars[k].data(), atlas->width, atlas->height, index, &px, &py, &q, 0);
                // Glyphs without width, such as a space, add no quad and are left out of the
                // count.
                if (q.x1 > q.x0) {
                    Quad(q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, color);
                    ++S().stats.glyphs;
                }
                break;
            }
            int advance = 0, lsb = 0;
            stbtt_GetGlyphHMetrics(&face.info, glyph, &advance, &lsb);
            x += static_cast<float>(advance) * atlas->scale;
        }
        y += lineHeight;
    }
}

// The built-in look: dark translucent boxes, grey buttons, a track and a thumb for sliders.
void Background(const GUIDrawRecord& r, const Color& tint) {
    if (r.style.name.empty()) return;  // a style that draws nothing
    switch (r.kind) {
        case GUIDrawKind::Box: Fill(r.rect, Color(0.12f, 0.12f, 0.12f, 0.8f) * tint); break;
        case GUIDrawKind::Button:
            Fill(r.rect, Color(0.55f, 0.55f, 0.58f, 1.0f) * tint);
            // The inner fill is inset by one pixel on each side, leaving the lighter grey as a
            // border.
            Fill(Rect(r.rect.x + 1, r.rect.y + 1, r.rect.width - 2, r.rect.height - 2),
                 Color(0.3f, 0.3f, 0.33f, 1.0f) * tint);
            break;
        case GUIDrawKind::HorizontalSlider: {
            const float mid = r.rect.y + r.rect.height * 0.5f;
            Fill(Rect(r.rect.x, mid - 2, r.rect.width, 4), Color(0.25f, 0.25f, 0.25f, 1.0f) * tint);
            const float range = r.maxValue - r.minValue;
            // A zero range puts the thumb at the start instead of dividing by zero. A reversed
            // range works as well: from 10 to 0, a value of 4 gives -6 / -10 = 0.6.
            const float t = range != 0.0f ? std::clamp((r.value - r.minValue) / range, 0.0f, 1.0f) : 0.0f;
            // The thumb travels the width less its own, so it stays within the track: 100 wide
            // with a thumb of 10, the middle value puts its left edge at 45.
            const float x = r.rect.x + t * (r.rect.width - r.thumbWidth);
            Fill(Rect(x, r.rect.y, r.thumbWidth, r.rect.height), Color(0.85f, 0.85f, 0.85f, 1.0f) * tint);
            break;
        }
        // Other kinds have no background here and show only their text.
        default: break;
    }
}

}  // namespace

bool Draw() {
    State& s = S();
    // Reset before the early returns, so LastStats reports zeros for a call that draws nothing.
    s.stats = Stats{};
    // Comes before Prepare, which needs a GL context. Having no screen counts as success.
    if (!Renderer::HasScreen()) return true;
    if (!Prepare()) return false;
    const auto& draws = GUISystem::Draws();
    if (draws.empty()) return true;
    // GUI rectangles are in the screen's pixels; at a resolution of the game's own they are
    // drawn where the screen shows in the window, at the window's pixels.
    const int width = Screen::Width(), height = Screen::Height();
    const Rect area = Renderer::ShownScreenArea();
    // Window pixels per GUI pixel: a 960 by 540 screen shown at 1920 by 1080 gives 2 on both axes.
    const float sx = area.width / static_cast<float>(width), sy = area.height / static_cast<float>(height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Renderer::WindowFramebuffer());
    glViewport(static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.width),
               static_cast<int>(area.height));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of 1, so an opaque target stays opaque: 0.5 over 1 gives 0.5
    // + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(s.program);
    // The shader gets the screen's size in GUI pixels, not the window's; the viewport does the
    // scaling.
    glUniform2f(s.screen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(s.glyphs, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(s.vao);
    for (const GUIDrawRecord& r : draws) {
        if (!r.visible || r.kind == GUIDrawKind::ScrollView) continue;
        // GUI rectangles run from the top left, the framebuffer from the bottom left.
        const Rect& c = r.clipRect;
        // Rounding outwards keeps pixels that the clip only partly covers. With a height of 600,
        // no offset and a scale of 1, a clip from y 10 to 30 becomes 570 to 590 from the bottom.
        const int x0 = static_cast<int>(std::floor(area.x + c.x * sx));
        const int x1 = static_cast<int>(std::ceil(area.x + c.xMax() * sx));
        const int y0 = static_cast<int>(std::floor(area.y + (static_cast<float>(height) - c.yMax()) * sy));
        const int y1 = static_cast<int>(std::ceil(area.y + (static_cast<float>(height) - c.y) * sy));
        // A clip turned inside out becomes an empty one, because glScissor rejects negative sizes.
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        Background(r, r.backgroundColor * r.color);
        // Fills go out before the text is queued: the text switch applies to a whole draw call,
        // and the text must blend over its background.
        Flush(false);
        const Color text = r.style.normal.textColor * r.contentColor * r.color;
        Text(r, text);
        // Quads are queued only if Text found its atlas, so this second lookup returns the cached
        // one.
        if (const Atlas* a = S().vertices.empty() ? nullptr : GetAtlas(r.style.fontStyle, r.style.EffectiveFontSize()))
            glBindTexture(GL_TEXTURE_2D, a->texture);
        Flush(true);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    return true;
}

// Refers to the live counters, which the next Draw resets; copy them to keep a frame's figures.
const Stats& LastStats() { return S().stats; }

}  // namespace Platform::Gl::GuiRenderer
