#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/scene/text/Font.h"

namespace Platform {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

// A text in the world, facing along the object's forward axis like a sprite: its lines are
// aligned about the object's position, one line fontSize x characterSize / 10 units tall, in
// colour. It is set by the canvas's text engine, from the same faces and glyph atlases, under
// the same rich-text tags (<#rrggbb>, <color=...> ... </color>, <b> ... </b>; tags it does not
// know show as they are written, malformed ones are also logged).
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

    // One quad per visible character in the object's own space, laid out again after a change
    // (of the text or of the atlases' packing).
    struct Glyph {
        Vector2 min, max;      // in units
        Vector2 uvMin, uvMax;  // in the style's glyph atlas (TextEngine::GlyphAtlas::For)
        Color color;           // times the text's colour; alpha 1 unless a tag says
        FontStyle style;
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
    mutable bool _textChanged = true;  // its tag problems not told yet
    mutable uint64_t _atlasGeneration = 0;
    mutable std::vector<Glyph> _glyphs;
    mutable Vector2 _size{0.0f};
};

}  // namespace Platform
