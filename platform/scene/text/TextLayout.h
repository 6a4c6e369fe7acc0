#pragma once
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/text/Font.h"

namespace Platform::TextEngine {

// How a text is set into its box.
struct TextSettings {
    float fontSize = 36.0f;
    FontStyle style = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;      // at spaces to the box width ('\n' always breaks)
    bool richText = true;  // colour and style tags
    Color color = Color::White();
    Vector2 box{0.0f};     // width 0 never wraps
    // Bounds for texts drawn in bulk: characters past the first maxCharacters are left out (and
    // reported), and tags opened deeper than maxTagDepth show as plain text.
    size_t maxCharacters = std::numeric_limits<size_t>::max();
    int maxTagDepth = std::numeric_limits<int>::max();
};

// One glyph set on its line: the pen on the baseline, in box units with the origin at the box's
// bottom left, y up.
struct PlacedGlyph {
    int glyph = 0;
    FontStyle style = FontStyle::Normal;
    Vector2 pen{0.0f};
    Color color;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    int lineCount = 0;
    float lineHeight = 0.0f;
    float fontSize = 0.0f;
    // The widest line without wrapping, and the height the text takes wrapped to the box width.
    float preferredWidth = 0.0f, preferredHeight = 0.0f;
    // What the text covers as set into the box.
    float renderedWidth = 0.0f, renderedHeight = 0.0f;
    std::string plainText;  // the shown characters, tags removed
    std::vector<std::string> problems;  // malformed tags, shown as plain text
};

// Texts past this many bytes are set only up to it (a whole megabyte would take the frame).
constexpr size_t MaxLaidOutBytes = 64 * 1024;

// Rich tags: <#rrggbb> or <#rrggbbaa> and <color=#..>, <color="name">, <color=name> up to
// </color>; <b>…</b>; <i>…</i>. Other text in angle brackets is shown as it stands; a colour that
// does not parse is reported and shown as plain text. Nesting keeps a stack, never recursion.
void Layout(std::string_view text, const TextSettings& settings, TextLayout& out);

// Puts every glyph of the layout into its atlas before any uv is read: a glyph added later may
// pack an atlas again and move the glyphs read before it.
void CacheGlyphs(const TextLayout& layout);

// A colour of a tag: "#rgb", "#rrggbb", "#rrggbbaa" or a name ("red", "white", ...).
bool ParseTagColor(std::string_view value, Color& out);

}  // namespace Platform::TextEngine
