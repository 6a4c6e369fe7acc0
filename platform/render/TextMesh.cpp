#include "platform/render/TextMesh.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/core/Debug.h"
#include "platform/core/EnumNames.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Texture2D.h"
#include "platform/render/WorldBounds.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/imgui/GUIFont.h"

VELKORIA_ENUM_NAMES(Platform::TextAlignment, {Platform::TextAlignment::Left, "Left"},
                    {Platform::TextAlignment::Center, "Center"}, {Platform::TextAlignment::Right, "Right"});
VELKORIA_COMPONENT(Platform::TextMesh);

namespace Platform {

// ---- font

const WorldFont* WorldFont::Get() {
    static std::unique_ptr<WorldFont> font;
    static bool tried = false;
    if (tried) return font.get();
    tried = true;
    const std::string path = GUIFont::Directory() + "/DejaVuSans.ttf";
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
        Debug::LogError("World text font could not be loaded: " + path);
        return nullptr;
    }
    std::vector<unsigned char> coverage(static_cast<size_t>(AtlasSize) * AtlasSize);
    std::vector<stbtt_bakedchar> baked(224);
    // A negative result says how many characters fitted: all of them must.
    if (stbtt_BakeFontBitmap(data.data(), offset, BakedPixels, coverage.data(), AtlasSize, AtlasSize, 32, 224,
                             baked.data()) <= 0) {
        Debug::LogError("World text font does not fit its atlas: " + path);
        return nullptr;
    }
    auto made = std::make_unique<WorldFont>();
    for (const stbtt_bakedchar& b : baked)
        made->_chars.push_back({float(b.x0), float(b.y0), float(b.x1), float(b.y1), b.xoff, b.yoff, b.xadvance});
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    made->_ascent = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, BakedPixels);
    // Rows flipped: textures start at the bottom.
    std::vector<Color32> pixels(coverage.size());
    for (int y = 0; y < AtlasSize; ++y)
        for (int x = 0; x < AtlasSize; ++x) {
            unsigned char c = coverage[static_cast<size_t>(AtlasSize - 1 - y) * AtlasSize + static_cast<size_t>(x)];
            pixels[static_cast<size_t>(y) * AtlasSize + static_cast<size_t>(x)] = Color32{c, c, c, c};
        }
    made->_atlas = std::make_shared<Texture2D>(AtlasSize, AtlasSize, TextureFormat::RGBA32, false);
    made->_atlas->SetName("World text atlas");
    made->_atlas->SetPixels32(pixels);
    made->_atlas->Apply();
    font = std::move(made);
    return font.get();
}

const WorldFont::Char& WorldFont::Lookup(uint32_t codepoint) const {
    if (codepoint < 32 || codepoint > 255) codepoint = '?';
    return _chars[codepoint - 32];
}

// ---- rich text

namespace {

// The next code point of UTF-8 text; malformed bytes read as U+FFFD, one byte at a time.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) > s.size()) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        const unsigned char n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((n & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (n & 0x3F);
    }
    i += static_cast<size_t>(extra);
    return cp;
}

bool ParseHex(std::string_view hex, Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    float v[4] = {1, 1, 1, 1};
    for (size_t k = 0; k < hex.size() / 2; ++k) {
        int value = 0;
        for (size_t d = 0; d < 2; ++d) {
            const char ch = hex[k * 2 + d];
            int digit = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
            if (digit < 0) return false;
            value = value * 16 + digit;
        }
        v[k] = static_cast<float>(value) / 255.0f;
    }
    out = Color(v[0], v[1], v[2], v[3]);
    return true;
}

bool NamedColor(std::string_view name, Color& out) {
    struct Named {
        std::string_view name;
        Color color;
    };
    static const Named names[] = {{"white", Color(1, 1, 1, 1)},  {"black", Color(0, 0, 0, 1)},
                                  {"red", Color(1, 0, 0, 1)},    {"green", Color(0, 0.5f, 0, 1)},
                                  {"blue", Color(0, 0, 1, 1)},   {"yellow", Color(1, 0.92f, 0.016f, 1)},
                                  {"orange", Color(1, 0.65f, 0, 1)}, {"grey", Color(0.5f, 0.5f, 0.5f, 1)}};
    for (const Named& n : names)
        if (n.name == name) {
            out = n.color;
            return true;
        }
    return false;
}

// A tag at s[i] ('<'): what it does and how long it is; false for text that is no known tag.
struct RichTag {
    enum Kind { Color, EndColor, Bold, EndBold } kind;
    Platform::Color color;
    size_t length;
};
bool ReadTag(std::string_view s, size_t i, RichTag& tag) {
    const size_t close = s.find('>', i);
    if (close == std::string_view::npos || close - i > 40) return false;
    const std::string_view body = s.substr(i + 1, close - i - 1);
    tag.length = close - i + 1;
    if (body == "/color") return tag.kind = RichTag::EndColor, true;
    if (body == "b") return tag.kind = RichTag::Bold, true;
    if (body == "/b") return tag.kind = RichTag::EndBold, true;
    tag.kind = RichTag::Color;
    if (!body.empty() && body[0] == '#') return ParseHex(body.substr(1), tag.color);
    if (body.substr(0, 6) == "color=") {
        std::string_view value = body.substr(6);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (!value.empty() && value[0] == '#') return ParseHex(value.substr(1), tag.color);
        return NamedColor(value, tag.color);
    }
    return false;
}

}  // namespace

// ---- text mesh

void TextMesh::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    _dirty = true;
}

void TextMesh::SetFontSize(int size) {
    if (size < 1 || size > 500) {
        Debug::LogError("TextMesh.fontSize: " + std::to_string(size) + " is out of range");
        return;
    }
    _fontSize = size;
    _dirty = true;
}

void TextMesh::SetCharacterSize(float size) {
    if (!(size > 0.0f) || size > 1000.0f) {
        Debug::LogError("TextMesh.characterSize: " + FormatFloat(size) + " is out of range");
        return;
    }
    _characterSize = size;
    _dirty = true;
}

void TextMesh::SetAlignment(TextAlignment a) {
    _alignment = a;
    _dirty = true;
}

void TextMesh::SetRichText(bool on) {
    _richText = on;
    _dirty = true;
}

void TextMesh::Layout() const {
    _dirty = false;
    _glyphs.clear();
    _size = Vector2(0.0f);
    const WorldFont* font = WorldFont::Get();
    if (!font) return;
    const float unitsPerPixel = static_cast<float>(_fontSize) * _characterSize * 0.1f / WorldFont::BakedPixels;
    const float lineHeight = WorldFont::BakedPixels * unitsPerPixel;
    std::vector<Color> colors;  // the open colour tags
    int boldDepth = 0, depth = 0;
    size_t lineStart = 0;
    float x = 0.0f, y = 0.0f, widest = 0.0f;
    int lines = 1;
    auto endLine = [&] {
        // Aligned about the origin: left text starts there, right text ends there.
        const float shift = _alignment == TextAlignment::Left ? 0.0f : _alignment == TextAlignment::Center ? -x * 0.5f : -x;
        for (size_t g = lineStart; g < _glyphs.size(); ++g) {
            _glyphs[g].min.x += shift;
            _glyphs[g].max.x += shift;
        }
        widest = std::max(widest, x);
        lineStart = _glyphs.size();
        x = 0.0f;
    };
    const std::string_view s = _text;
    size_t i = 0, drawn = 0;
    while (i < s.size() && drawn < MaxCharacters) {
        if (_richText && s[i] == '<') {
            RichTag tag;
            if (ReadTag(s, i, tag)) {
                bool applied = true;
                switch (tag.kind) {
                    case RichTag::Color:
                        if (depth < MaxTagDepth) colors.push_back(tag.color), ++depth;
                        else applied = false;
                        break;
                    case RichTag::EndColor:
                        if (!colors.empty()) colors.pop_back(), --depth;
                        break;
                    case RichTag::Bold:
                        if (depth < MaxTagDepth) ++boldDepth, ++depth;
                        else applied = false;
                        break;
                    case RichTag::EndBold:
                        if (boldDepth > 0) --boldDepth, --depth;
                        break;
                }
                if (applied) {
                    i += tag.length;
                    continue;
                }
            }
        }
        const uint32_t cp = NextCodepoint(s, i);
        if (cp == '\n') {
            endLine();
            y -= lineHeight;
            ++lines;
            continue;
        }
        const WorldFont::Char& c = font->Lookup(cp);
        if (c.x1 > c.x0) {
            Glyph g;
            // Baked offsets are y down from the baseline; the first line's top is at y = 0.
            const float baseline = y - font->Ascent() * unitsPerPixel;
            g.min = Vector2(x + c.xoff * unitsPerPixel, baseline - (c.yoff + (c.y1 - c.y0)) * unitsPerPixel);
            g.max = Vector2(x + (c.xoff + (c.x1 - c.x0)) * unitsPerPixel, baseline - c.yoff * unitsPerPixel);
            const float a = static_cast<float>(WorldFont::AtlasSize);
            g.uvMin = Vector2(c.x0 / a, 1.0f - c.y1 / a);
            g.uvMax = Vector2(c.x1 / a, 1.0f - c.y0 / a);
            g.color = colors.empty() ? Color::White() : colors.back();
            g.bold = boldDepth > 0;
            _glyphs.push_back(g);
        }
        x += c.advance * unitsPerPixel;
        ++drawn;
    }
    endLine();
    _size = Vector2(widest, lineHeight * static_cast<float>(lines));
}

const std::vector<TextMesh::Glyph>& TextMesh::Glyphs() const {
    if (_dirty) Layout();
    return _glyphs;
}

Vector2 TextMesh::Size() const {
    if (_dirty) Layout();
    return _size;
}

Bounds TextMesh::GetBounds() const {
    if (!GetTransform()) return Renderer::GetBounds();
    const auto& glyphs = Glyphs();
    if (glyphs.empty()) return Renderer::GetBounds();
    Vector2 lo = glyphs[0].min, hi = glyphs[0].max;
    for (const Glyph& g : glyphs) {
        lo = glm::min(lo, g.min);
        hi = glm::max(hi, g.max);
    }
    Bounds local;
    local.SetMinMax(Vector3(lo, 0.0f), Vector3(hi, 0.0f));
    return TransformBounds(GetTransform()->LocalToWorldMatrix(), local);
}

void TextMesh::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("text", _text);
    v("color", color);
    v("fontSize", _fontSize);
    v("characterSize", _characterSize);
    v("alignment", _alignment);
    v("richText", _richText);
    if (v.Reading()) _dirty = true;
}

void TextMesh::OnAfterDeserialize() {
    if (_fontSize < 1 || _fontSize > 500) {
        Debug::LogError("TextMesh.fontSize: " + std::to_string(_fontSize) + " is out of range");
        _fontSize = 13;
    }
    if (!(_characterSize > 0.0f) || _characterSize > 1000.0f) _characterSize = 1.0f;
}

}  // namespace Platform
