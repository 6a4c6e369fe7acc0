#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"

namespace Platform {

class Texture2D;

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

// A text in the world, facing along the object's forward axis like a sprite: its lines are
// aligned about the object's position, one line fontSize x characterSize / 10 units tall, in
// colour (rich-text tags <#rrggbb>, <color=#rrggbb>, <color=name> ... </color> and <b> ... </b>
// recolour or embolden parts; tags it does not know show as they are written).
class TextMesh : public Renderer {
public:
    static constexpr size_t MaxCharacters = 16384;  // drawn; the rest of a longer text is left out
    static constexpr int MaxTagDepth = 32;           // deeper tags show as plain text

    const std::string& Text() const { return _text; }
    void SetText(std::string text);
    Color color = Color::White();
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size);  // 1..500; others are refused with an error
    float CharacterSize() const { return _characterSize; }
    void SetCharacterSize(float size);
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment a);
    bool RichText() const { return _richText; }
    void SetRichText(bool on);

    // One quad per visible character in the object's own space, laid out again after a change.
    struct Glyph {
        Vector2 min, max;      // in units
        Vector2 uvMin, uvMax;  // in the font atlas
        Color color;           // times the text's colour; alpha 1 unless a tag says
        bool bold;
    };
    const std::vector<Glyph>& Glyphs() const;
    // The laid-out text's size in units.
    Vector2 Size() const;

    Bounds GetBounds() const override;
    void Fields(FieldVisitor& v) override;
    void OnAfterDeserialize() override;

private:
    void Layout() const;
    std::string _text;
    int _fontSize = 13;
    float _characterSize = 1.0f;
    TextAlignment _alignment = TextAlignment::Left;
    bool _richText = true;
    mutable bool _dirty = true;
    mutable std::vector<Glyph> _glyphs;
    mutable Vector2 _size{0.0f};
};

// The glyph atlas world texts draw from: DejaVu Sans (from the immediate-mode GUI's font
// folder) baked once for Latin-1; characters outside it show as '?'.
class WorldFont {
public:
    static constexpr int AtlasSize = 512;
    static constexpr float BakedPixels = 40.0f;  // the baked size of one line (em)
    struct Char {
        float x0, y0, x1, y1;  // in atlas pixels, y down
        float xoff, yoff, advance;
    };
    // None, with one error, when the face cannot be read.
    static const WorldFont* Get();
    const Char& Lookup(uint32_t codepoint) const;
    const std::shared_ptr<Texture2D>& Atlas() const { return _atlas; }
    float Ascent() const { return _ascent; }  // in baked pixels

private:
    std::vector<Char> _chars;  // 32..255
    std::shared_ptr<Texture2D> _atlas;
    float _ascent = 0;
};

}  // namespace Platform
