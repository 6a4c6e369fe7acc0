#include "platform/gl/GuiRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/runtime/Screen.h"
#include "platform/scene/Texture.h"
#include "platform/gl/Gl.h"
#include "platform/gl/Internal.h"
#include "platform/gl/Program.h"
#include "platform/gl/Renderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/imgui/GuiSystem.h"
#include "platform/scene/text/TextLayout.h"

namespace Platform::Gl::GuiRenderer {

namespace {

enum Uniform { uScreen, uMode };
constexpr const char* c_uniforms[] = {"uScreen", "uMode"};
enum Mode { Flat = 0, Glyphs = 1, Picture = 2 };

struct Vertex {
    float x, y, u, v, r, g, b, a;
};

struct State {
    bool prepared = false;
    Program program;
    GLuint vao = 0, vbo = 0;
    std::vector<Vertex> vertices;  // kept: no allocation once warm
    TextEngine::TextLayout layout;
    Stats stats;
    float pictureScale = 1.0f;  // of the pictures' borders, for this screen's height
};
State& S() {
    static State* s = new State;  // its names live as long as the host's context
    return *s;
}

bool Prepare() {
    State& s = S();
    if (s.prepared) return s.program.Ready();
    s.prepared = true;
    if (!s.program.Build("gui.vert", "gui.frag", c_uniforms)) return false;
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

void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c) {
    auto& out = S().vertices;
    const Vertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a};
    const Vertex d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
    out.insert(out.end(), {a, b, d, a, d, e});
}

void Fill(const Rect& r, const Color& c) { Quad(r.x, r.y, r.xMax(), r.yMax(), 0, 0, 0, 0, c); }

void Flush(Mode mode) {
    State& s = S();
    if (s.vertices.empty()) return;
    glUniform1i(s.program[uMode], mode);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vertices.size() * sizeof(Vertex)), s.vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(s.vertices.size()));
    ++s.stats.drawCalls;
    s.vertices.clear();
}

// Flushes the glyphs so far when the next comes from another atlas.
void UseAtlas(const Texture*& bound, const Texture& atlas) {
    if (bound == &atlas) return;
    Flush(Glyphs);
    bound = &atlas;
    glBindTexture(GL_TEXTURE_2D, Detail::UploadTexture(atlas));
}

// The text set by the shared text engine into the padded rect, as the gui measures it: the
// style's face, size, alignment and wrapping; tags are shown as written.
void Text(const GuiDrawRecord& r, const Color& color) {
    if (r.text.empty() || color.a <= 0.0f) return;
    const GuiStyle& style = r.style;
    const float size = static_cast<float>(style.EffectiveFontSize());
    const Rect box(r.rect.x + static_cast<float>(style.padding.left), r.rect.y + static_cast<float>(style.padding.top),
                   r.rect.width - static_cast<float>(style.padding.horizontal()),
                   r.rect.height - static_cast<float>(style.padding.vertical()));
    TextEngine::TextSettings settings;
    settings.fontSize = size;
    settings.style = style.fontStyle;
    settings.alignment = style.alignment;
    settings.wrap = style.wordWrap;
    settings.richText = false;
    settings.color = color;
    settings.box = Vector2(box.width, box.height);
    TextEngine::TextLayout& layout = S().layout;
    TextEngine::Layout(r.text, settings, layout);
    TextEngine::CacheGlyphs(layout);
    // The layout runs up from the box's bottom, the screen down from its top; baselines fall
    // on whole pixels.
    const float k = size / TextEngine::GlyphAtlas::RasterSize;
    const float left = std::round(box.x), bottom = box.y + box.height;
    const Texture* bound = nullptr;
    for (const TextEngine::PlacedGlyph& g : layout.glyphs) {
        TextEngine::GlyphAtlas& atlas = TextEngine::GlyphAtlas::For(g.style);
        const TextEngine::AtlasGlyph& a = atlas.Get(g.glyph);
        if (a.empty) continue;
        UseAtlas(bound, *atlas.Texture());
        const float x = left + g.pen.x, baseline = std::round(bottom - g.pen.y);
        Quad(x + a.x0 * k, baseline - a.y1 * k, x + a.x1 * k, baseline - a.y0 * k, a.uv.x, a.uv.yMax(), a.uv.xMax(), a.uv.y,
             g.color);
        ++S().stats.glyphs;
    }
    Flush(Glyphs);
}

// The picture over the rectangle, its sprite's border kept at its size (scaled for the screen,
// and shrunk on every side alike where the rectangle is too small for it, so that a thin track
// keeps round ends), tinted.
void Sliced(const UI::Sprite& sprite, const Rect& r, const Color& tint) {
    const Texture* texture = sprite.GetTexture().get();
    if (!texture || tint.a <= 0.0f || !(r.width > 0.0f) || !(r.height > 0.0f)) return;
    const Vector4 border = sprite.Border();
    float unit = S().pictureScale;
    if (border.x + border.z > 0.0f) unit = std::min(unit, r.width / (border.x + border.z));
    if (border.y + border.w > 0.0f) unit = std::min(unit, r.height / (border.y + border.w));
    // Sliced with y up, so the screen's y is the grid's negated.
    const UI::SliceGrid g = UI::Slice(sprite, Rect(r.x, -r.yMax(), r.width, r.height), unit);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (g.xs[i + 1] > g.xs[i] && g.ys[j + 1] > g.ys[j])
                Quad(g.xs[i], -g.ys[j + 1], g.xs[i + 1], -g.ys[j], g.us[i], g.vs[j + 1], g.us[i + 1], g.vs[j], tint);
    glBindTexture(GL_TEXTURE_2D, Detail::UploadTexture(*texture));
    Flush(Picture);
}

const GuiStyleState& Shown(const GuiStyle& style, GuiControlState state) {
    switch (state) {
        case GuiControlState::Active: return style.active;
        case GuiControlState::Hover: return style.hover;
        default: return style.normal;
    }
}

// The style's picture for the state (its normal one when the state has none); false when the
// style has no picture.
bool StylePicture(const GuiStyle& style, GuiControlState state, const Rect& r, const Color& tint) {
    const GuiStyleState& shown = Shown(style, state);
    const UI::Sprite* sprite = shown.background ? shown.background.get() : style.normal.background.get();
    if (!sprite) return false;
    Sliced(*sprite, r, style.backgroundTint * tint);
    return true;
}

// A style with pictures draws them; the built-in look without them: dark translucent boxes
// (opaque in the window style), grey buttons, a track and a thumb for sliders.
void Background(const GuiDrawRecord& r, const Color& tint) {
    if (r.kind == GuiDrawKind::HorizontalSlider && r.style.normal.background) {
        const float mid = r.rect.y + r.rect.height * 0.5f;
        StylePicture(r.style, GuiControlState::Normal, Rect(r.rect.x, mid - 3, r.rect.width, 6), tint);
        const float range = r.maxValue - r.minValue;
        const float t = range != 0.0f ? std::clamp((r.value - r.minValue) / range, 0.0f, 1.0f) : 0.0f;
        const Rect thumb(r.rect.x + t * (r.rect.width - r.thumbWidth), r.rect.y, r.thumbWidth, r.rect.height);
        if (!StylePicture(r.thumbStyle, r.state, thumb, tint)) Fill(thumb, Color(0.85f, 0.85f, 0.85f, 1.0f) * tint);
        return;
    }
    if ((r.kind == GuiDrawKind::Box || r.kind == GuiDrawKind::Button) && StylePicture(r.style, r.state, r.rect, tint))
        return;
    // The empty and the "none" style draw no background.
    if ((r.style.name.empty() || r.style.name == "none") && r.kind != GuiDrawKind::Texture) return;
    switch (r.kind) {
        case GuiDrawKind::Box:
            Fill(r.rect, Color(0.12f, 0.12f, 0.12f, r.style.name == "window" ? 1.0f : 0.8f) * tint);
            break;
        case GuiDrawKind::Button:
            Fill(r.rect, Color(0.55f, 0.55f, 0.58f, 1.0f) * tint);
            Fill(Rect(r.rect.x + 1, r.rect.y + 1, r.rect.width - 2, r.rect.height - 2),
                 Color(0.3f, 0.3f, 0.33f, 1.0f) * tint);
            break;
        case GuiDrawKind::HorizontalSlider: {
            const float mid = r.rect.y + r.rect.height * 0.5f;
            Fill(Rect(r.rect.x, mid - 2, r.rect.width, 4), Color(0.25f, 0.25f, 0.25f, 1.0f) * tint);
            const float range = r.maxValue - r.minValue;
            const float t = range != 0.0f ? std::clamp((r.value - r.minValue) / range, 0.0f, 1.0f) : 0.0f;
            const float x = r.rect.x + t * (r.rect.width - r.thumbWidth);
            Fill(Rect(x, r.rect.y, r.thumbWidth, r.rect.height), Color(0.85f, 0.85f, 0.85f, 1.0f) * tint);
            break;
        }
        case GuiDrawKind::Texture:
            // Drawn in the colour of its middle pixel: the tools draw single-colour textures only.
            if (r.texture)
                Fill(r.rect, r.texture->GetPixel(r.texture->Width() / 2, r.texture->Height() / 2) * r.color);
            break;
        default: break;
    }
}

// gui rectangles are in pixels of a width x height screen, drawn into the area of the framebuffer
// where that screen shows (at a resolution of the game's own, the letterboxed part of the window).
bool DrawScreen(unsigned framebuffer, int width, int height, const Rect& area) {
    State& s = S();
    s.stats = Stats{};
    if (!Prepare()) return false;
    const auto& draws = GuiSystem::Draws();
    if (draws.empty() || width <= 0 || height <= 0) return true;
    const float sx = area.width / static_cast<float>(width), sy = area.height / static_cast<float>(height);
    // The gui's controls are smaller than the canvas's: corners at half the canvas's size at 720
    // lines, three quarters at 1080.
    s.pictureScale = std::clamp(static_cast<float>(height) / 1440.0f, 0.25f, 1.0f);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glViewport(static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.width),
               static_cast<int>(area.height));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    s.program.Use();
    glUniform2f(s.program[uScreen], static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(s.vao);
    for (const GuiDrawRecord& r : draws) {
        if (!r.visible || r.kind == GuiDrawKind::ScrollView) continue;
        // gui rectangles run from the top left, the framebuffer from the bottom left.
        const Rect& c = r.clipRect;
        const int x0 = static_cast<int>(std::floor(area.x + c.x * sx));
        const int x1 = static_cast<int>(std::ceil(area.x + c.xMax() * sx));
        const int y0 = static_cast<int>(std::floor(area.y + (static_cast<float>(height) - c.yMax()) * sy));
        const int y1 = static_cast<int>(std::ceil(area.y + (static_cast<float>(height) - c.y) * sy));
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        Background(r, r.backgroundColor * r.color);
        Flush(Flat);
        Text(r, r.style.normal.textColor * r.contentColor * r.color);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    return true;
}

}  // namespace

bool Draw() {
    S().stats = Stats{};
    if (!Renderer::HasScreen()) return true;
    Detail::SettleScreenClear(Renderer::WindowFramebuffer());
    return DrawScreen(Renderer::WindowFramebuffer(), Screen::Width(), Screen::Height(), Renderer::ShownScreenArea());
}

bool DrawInto(unsigned framebuffer, int width, int height) {
    return DrawScreen(framebuffer, width, height,
                      Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
}

const Stats& LastStats() { return S().stats; }

}  // namespace Platform::Gl::GuiRenderer
