/*
 * Sets a text into its box in three passes: tags are taken out and every remaining character gets
 * its face, colour, advance and kerning; lines are cut as index ranges over those characters; then
 * the alignment turns the ranges into pen positions. All measuring goes through Metrics, so Layout
 * needs no atlas, and CacheGlyphs is the separate step that fills the atlases before drawing. The
 * working buffers are thread-local and cleared on entry, so their capacity is reused from one text
 * to the next on the same thread.
 */
#include "platform/scene/text/TextLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace Platform::TextEngine {

namespace {

// The kerning is stored before line breaks are known, so the line passes must drop it for a
// character that ends up first on its line.
struct Char {
    char32_t cp;
    int glyph;
    FontStyle style;
    Color color;
    float advance;
    float kern;  // against the character before, when both share a face
};

// Returns -1 for anything but a hex digit, which ParseTagColor takes as a failed parse.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

FontStyle Combine(bool bold, bool italic) {
    return bold ? (italic ? FontStyle::BoldAndItalic : FontStyle::Bold) : (italic ? FontStyle::Italic : FontStyle::Normal);
}

}  // namespace

void CacheGlyphs(const TextLayout& layout) {
    for (const PlacedGlyph& g : layout.glyphs) GlyphAtlas::For(g.style).Get(g.glyph);
}

// Writes out only when it returns true. Names must match exactly in lower case, while hex digits
// may be in either case.
bool ParseTagColor(std::string_view v, Color& out) {
    // Strips one pair of matching quotes; the size check keeps a lone quote from counting as both
    // ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        std::string_view h = v.substr(1);
        if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return false;
        std::array<int, 8> d{};
        for (size_t i = 0; i < h.size(); ++i)
            if ((d[i] = Hex(h[i])) < 0) return false;
        // A short form doubles its digit, since d * 17 equals d * 16 + d: "8" gives 136 / 255, and
        // "f" gives 255 / 255. The long form reads two digits, so "80" gives 128 / 255.
        auto channel = [&](size_t k) {
            if (h.size() <= 4) return static_cast<float>(d[k] * 17) / 255.0f;
            return static_cast<float>(d[k * 2] * 16 + d[k * 2 + 1]) / 255.0f;
        };
        const bool alpha = h.size() == 4 || h.size() == 8;
        out = Color(channel(0), channel(1), channel(2), alpha ? channel(3) : 1.0f);
        return true;
    }
    static const std::pair<std::string_view, Color> c_names[] = {
        {"black", {0, 0, 0, 1}},      {"white", {1, 1, 1, 1}},       {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},      {"blue", {0, 0, 1, 1}},        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.5f, 0, 1}},  {"purple", {0.63f, 0.13f, 0.94f, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}};
    for (const auto& [name, c] : c_names)
        if (name == v) {
            out = c;
            return true;
        }
    return false;
}

void Layout(std::string_view text, const TextSettings& s, TextLayout& out) {
    out.glyphs.clear();
    out.problems.clear();
    out.plainText.clear();
    out.lineCount = 0;
    out.fontSize = s.fontSize;
    // A NaN or infinite size measures as 0, while out.fontSize above keeps the size as it was
    // asked for.
    const float size = std::isfinite(s.fontSize) ? std::clamp(s.fontSize, 0.0f, 4096.0f) : 0.0f;
    if (text.size() > MaxLaidOutBytes) {
        out.problems.push_back("a text of " + std::to_string(text.size()) + " bytes is shown only up to " +
                               std::to_string(MaxLaidOutBytes));
        // text[cut] is the first byte left out. While it is a UTF-8 continuation byte the cut
        // moves back, so no character is split: a three-byte character starting at 65535 moves the
        // cut from 65536 to 65535.
        size_t cut = MaxLaidOutBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut);
    }

    std::array<std::optional<Metrics>, 4> metrics;
    // Makes the metrics of a style at its first use, so a plain text sets up just one face.
    auto M = [&](FontStyle style) -> const Metrics& {
        auto& m = metrics[static_cast<size_t>(style) & 3];
        if (!m) m.emplace(style, size);
        return *m;
    };

    // 1. Characters with their style and colour, tags taken out.
    static thread_local std::vector<Char> chars;
    static thread_local std::vector<Color> colors;
    chars.clear();
    colors.clear();
    // The base style is split into two flags so that tags add to it: <i> in a Bold text gives
    // BoldAndItalic, and a stray </b> cannot take the base bold away.
    const bool baseBold = s.style == FontStyle::Bold || s.style == FontStyle::BoldAndItalic;
    const bool baseItalic = s.style == FontStyle::Italic || s.style == FontStyle::BoldAndItalic;
    int bold = 0, italic = 0;
    auto emit = [&](char32_t cp) {
        const FontStyle style = Combine(baseBold || bold > 0, baseItalic || italic > 0);
        const Metrics& m = M(style);
        Color c = s.color;
        // The innermost tag colour replaces the red, green and blue, but its alpha is multiplied
        // by the base alpha, so fading the whole text fades tagged parts too: 0.5 in a text of 0.5
        // gives 0.25.
        if (!colors.empty()) c = Color(colors.back().r, colors.back().g, colors.back().b, colors.back().a * s.color.a);
        const int glyph = cp == '\n' ? 0 : m.Glyph(cp);
        float kern = 0.0f;
        // Glyph ids belong to one face, so a pair from two styles has no kerning, nor has a pair
        // across a line break.
        if (!chars.empty() && chars.back().style == style && chars.back().cp != '\n' && cp != '\n')
            kern = m.Kern(chars.back().glyph, glyph);
        chars.push_back(Char{cp, glyph, style, c, cp == '\n' ? 0.0f : m.Advance(glyph), kern});
    };
    for (size_t i = 0; i < text.size();) {
        if (s.richText && text[i] == '<') {
            // Tags are short: the search for the '>' stays near, so a text of '<' is no quadratic scan.
            const size_t near = text.substr(i + 1, 128).find('>');
            // Turns the offset within the search window into one within the text, passing npos
            // through. In "a<b>c" the '<' is at 1, near is 1, close is 3 and the tag is "b".
            const size_t close = near == std::string_view::npos ? near : i + 1 + near;
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool taken = true, malformed = false;
                Color c;
                // Past the depth bound an opening tag is plain text.
                const bool room = static_cast<int>(colors.size()) + bold + italic < s.maxTagDepth;
                if (tag == "b" || tag == "i") {
                    taken = room;
                    if (room) ++(tag == "b" ? bold : italic);
                } else if (tag == "/b") {
                    // A closing tag without an opening one is still removed from the text; the
                    // count stops at 0.
                    bold = std::max(0, bold - 1);
                } else if (tag == "/i") {
                    italic = std::max(0, italic - 1);
                } else if (tag == "/color") {
                    if (!colors.empty()) colors.pop_back();
                } else if ((!tag.empty() && tag[0] == '#') || tag.substr(0, 6) == "color=") {
                    // A colour that fails to parse is reported, but a valid one past the depth
                    // bound becomes text without a report.
                    malformed = !ParseTagColor(tag[0] == '#' ? tag : tag.substr(6), c);
                    taken = room && !malformed;
                    if (taken) colors.push_back(c);
                } else {
                    taken = false;  // unknown tags are text
                }
                if (malformed) out.problems.push_back("malformed rich-text tag <" + std::string(tag) + ">");
                // A tag that is not taken falls through: its '<' is emitted as a character and the
                // rest is read on from the next byte.
                if (taken) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Tags were handled above, so a closing tag after the last allowed character raises no
        // problem.
        if (chars.size() >= s.maxCharacters) {
            out.problems.push_back("a text is shown only up to its first " + std::to_string(s.maxCharacters) + " characters");
            break;
        }
        const size_t start = i;
        const char32_t cp = NextCodePoint(text, i);
        // Dropped before it is counted or copied, so "\r\n" acts as a single break.
        if (cp == '\r') continue;
        out.plainText.append(text.substr(start, i - start));
        emit(cp);
    }

    // 2. Lines: greedy breaks at spaces; a word wider than the box breaks between characters.
    const size_t n = chars.size();
    auto kern = [&](size_t i, size_t lineStart) { return i <= lineStart ? 0.0f : chars[i].kern; };
    auto measure = [&](size_t from, size_t to) {
        float w = 0.0f;
        for (size_t k = from; k < to; ++k) w += kern(k, from) + chars[k].advance;
        return w;
    };
    // Half-open range into chars; the space or '\n' that caused the break belongs to neither line.
    struct Line {
        size_t from, to;
    };
    static thread_local std::vector<Line> lines;
    lines.clear();
    const float boxW = s.box.x;
    const bool wrap = s.wrap && boxW > 0.0f;
    float preferredWidth = 0.0f, hardLine = 0.0f;
    // breakAt is the last space seen on the current line, or SIZE_MAX when there is none.
    size_t lineStart = 0, breakAt = SIZE_MAX;
    float x = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const Char& c = chars[i];
        if (c.cp == '\n') {
            lines.push_back({lineStart, i});
            lineStart = i + 1;
            x = 0.0f;
            breakAt = SIZE_MAX;
            preferredWidth = std::max(preferredWidth, hardLine);
            hardLine = 0.0f;
            continue;
        }
        const float k = kern(i, lineStart);
        hardLine += k + c.advance;
        float next = x + k + c.advance;
        // A space never causes a break, as trailing spaces take no room. Requiring i > lineStart
        // leaves at least one character on a line however narrow the box, and the small tolerance
        // absorbs rounding in the summed widths.
        if (wrap && c.cp != ' ' && i > lineStart && next > boxW + 1e-3f) {
            if (breakAt != SIZE_MAX) {
                lines.push_back({lineStart, breakAt});
                lineStart = breakAt + 1;
            } else {
                lines.push_back({lineStart, i});
                lineStart = i;
            }
            breakAt = SIZE_MAX;
            // The characters after the break move down, so their width is summed again from the
            // new start. With advances of 10, no kerning and a box of 55, "ab cde" overflows at
            // 'e' (60): the line "ab" is closed, "cd" measures 20 and 'e' brings it to 30.
            x = measure(lineStart, i);
            next = x + kern(i, lineStart) + c.advance;
        }
        if (c.cp == ' ') breakAt = i;
        x = next;
    }
    // The last line has no break to close it. An empty text therefore has one empty line, and a
    // text ending in '\n' has an empty line at its end.
    lines.push_back({lineStart, n});
    preferredWidth = std::max(preferredWidth, hardLine);

    // 3. Placement by the alignment.
    const Metrics& base = M(s.style);
    const float lineHeight = base.LineHeight();
    const float ascent = base.Ascent();
    const float totalHeight = static_cast<float>(lines.size()) * lineHeight;
    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so row 1 and
    // column 2.
    const int row = static_cast<int>(s.alignment) / 3, column = static_cast<int>(s.alignment) % 3;
    // Top edge of the text with y up from the box's bottom. A text 40 high in a box of 100 starts
    // at 100, 70 or 40 for upper, middle and lower.
    const float top = row == 0 ? s.box.y : row == 1 ? (s.box.y + totalHeight) * 0.5f : totalHeight;
    float widest = 0.0f;
    out.glyphs.reserve(n);
    for (size_t li = 0; li < lines.size(); ++li) {
        size_t to = lines[li].to;
        while (to > lines[li].from && chars[to - 1].cp == ' ') --to;  // trailing spaces take no room
        const float w = measure(lines[li].from, to);
        widest = std::max(widest, w);
        // A centred line wider than the box gets a negative start and sticks out equally on both
        // sides.
        float pen = column == 0 ? 0.0f : column == 1 ? (boxW - w) * 0.5f : boxW - w;
        const float baseline = top - ascent - static_cast<float>(li) * lineHeight;
        for (size_t k = lines[li].from; k < to; ++k) {
            pen += kern(k, lines[li].from);
            if (chars[k].cp != ' ') out.glyphs.push_back(PlacedGlyph{chars[k].glyph, chars[k].style, Vector2(pen, baseline), chars[k].color});
            pen += chars[k].advance;
        }
    }
    out.lineCount = static_cast<int>(lines.size());
    out.lineHeight = lineHeight;
    out.preferredWidth = preferredWidth;
    out.preferredHeight = totalHeight;
    out.renderedWidth = widest;
    out.renderedHeight = n == 0 ? 0.0f : totalHeight;
}

}  // namespace Platform::TextEngine
