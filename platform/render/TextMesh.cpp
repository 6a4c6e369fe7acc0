/*
 * Lays a text out into coloured glyph quads in object space and caches them with the text's size.
 * Setters and loading only mark the cache dirty; the next call to Glyphs or Size runs Layout,
 * which rebuilds it. GetBounds takes its box from the glyphs, so it can trigger a layout as well.
 * The cached quads also depend on the glyph atlases, whose generation number is stored with them.
 */
#include "platform/render/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/EnumNames.h"
#include "platform/core/SceneObject.h"
#include "platform/math/WorldBounds.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/text/TextLayout.h"

VELKORIA_ENUM_NAMES(Platform::TextAlignment, {Platform::TextAlignment::Left, "Left"},
                    {Platform::TextAlignment::Center, "Center"}, {Platform::TextAlignment::Right, "Right"});
VELKORIA_COMPONENT(Platform::TextMesh);

namespace Platform {

// ---- text mesh

void TextMesh::SetText(std::string text) {
    // Setting the same text again keeps the cached layout and repeats no warnings.
    if (text == _text) return;
    _text = std::move(text);
    _dirty = true;
    // Layout logs tag problems only while this is set, so a new size or alignment does not log
    // them again.
    _textChanged = true;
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
    // Written as a negated comparison so that NaN is refused as well.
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

// Const because it writes only the mutable caches, which lets the const getters call it on demand.
void TextMesh::Layout() const {
    using namespace TextEngine;
    _dirty = false;
    _glyphs.clear();
    // Set at the atlases' raster size, then scaled: one line is fontSize x characterSize / 10.
    TextSettings s;
    s.fontSize = GlyphAtlas::RasterSize;
    s.alignment = _alignment == TextAlignment::Left     ? TextAnchor::UpperLeft
                  : _alignment == TextAlignment::Center ? TextAnchor::UpperCenter
                                                        : TextAnchor::UpperRight;
    s.wrap = false;
    s.richText = _richText;
    s.maxCharacters = MaxCharacters;
    s.maxTagDepth = MaxTagDepth;
    static TextEngine::TextLayout* layout = new TextEngine::TextLayout;  // kept: reused by every text
    TextEngine::Layout(_text, s, *layout);
    if (_textChanged)
        for (const std::string& p : layout->problems) Debug::LogWarning("TextMesh: " + p, GetSceneObject());
    _textChanged = false;
    // Turns layout units into world units. With font size 13 and character size 1 a line is 1.3
    // units tall, so a layout line height of 65 gives k = 0.02. A zero line height gives 0 instead
    // of a division by zero.
    const float k = layout->lineHeight > 0.0f ? static_cast<float>(_fontSize) * _characterSize * 0.1f / layout->lineHeight : 0.0f;
    _size = Vector2(layout->preferredWidth, layout->preferredHeight) * k;
    CacheGlyphs(*layout);
    // Read after CacheGlyphs, so the stored number includes any repacking that call causes and
    // matches the texture coordinates copied below.
    _atlasGeneration = GlyphAtlas::Generation();
    _glyphs.reserve(layout->glyphs.size());
    for (const PlacedGlyph& p : layout->glyphs) {
        const AtlasGlyph& a = GlyphAtlas::For(p.style).Get(p.glyph);
        // Blank glyphs need no quad; the gap remains because each placed glyph carries its own pen
        // position.
        if (a.empty) continue;
        Glyph g;
        g.min = Vector2(p.pen.x + a.x0, p.pen.y + a.y0) * k;
        g.max = Vector2(p.pen.x + a.x1, p.pen.y + a.y1) * k;
        g.uvMin = Vector2(a.uv.x, a.uv.y);
        g.uvMax = Vector2(a.uv.xMax(), a.uv.yMax());
        g.color = p.color;
        g.style = p.style;
        g.bold = p.style == FontStyle::Bold || p.style == FontStyle::BoldAndItalic;
        _glyphs.push_back(g);
    }
}

const std::vector<TextMesh::Glyph>& TextMesh::Glyphs() const {
    if (_dirty || _atlasGeneration != TextEngine::GlyphAtlas::Generation()) Layout();
    return _glyphs;
}

Vector2 TextMesh::Size() const {
    // Atlas packing moves only texture coordinates, so unlike Glyphs this does not compare
    // generations.
    if (_dirty) Layout();
    return _size;
}

Bounds TextMesh::GetBounds() const {
    if (!GetTransform()) return Renderer::GetBounds();
    const auto& glyphs = Glyphs();
    if (glyphs.empty()) return Renderer::GetBounds();
    // Starting from the first glyph rather than from zero keeps the object's origin out of the box
    // when no glyph covers it.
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
    // A reading visitor writes the fields without the setters, so the caches are marked stale
    // here.
    if (v.Reading()) _dirty = _textChanged = true;
}

void TextMesh::OnAfterDeserialize() {
    // Loaded values bypass the setters, so their ranges are checked again; a font size of 600
    // becomes the default 13.
    if (_fontSize < 1 || _fontSize > 500) {
        Debug::LogError("TextMesh.fontSize: " + std::to_string(_fontSize) + " is out of range");
        _fontSize = 13;
    }
    if (!(_characterSize > 0.0f) || _characterSize > 1000.0f) _characterSize = 1.0f;
}

}  // namespace Platform
