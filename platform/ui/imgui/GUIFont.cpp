/*
 * Measures UTF-8 text for GUI layout with stb_truetype: line heights, run widths, longest words
 * and wrapped line counts. Faces are loaded from the font directory on first use and kept in one
 * shared cache, which changing the directory empties. Each public measuring call builds a Measurer
 * for one style and size, and the splitting and wrapping code adds up the widths it returns. When
 * a face cannot be loaded, fixed proportions of the font size stand in, so layout still gets
 * usable numbers.
 */
#include "platform/ui/imgui/GUIFont.h"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/core/Debug.h"

namespace Platform {

namespace {

// Indexed by the low two bits of the style: 0 regular, 1 bold, 2 oblique, 3 both. The order must
// match the FontStyle values.
constexpr const char* c_faceFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                      "DejaVuSans-BoldOblique.ttf"};

// One cached font file. The stbtt_fontinfo points into data rather than copying it, so the bytes
// must stay in place for as long as info is used.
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

struct Fonts {
    std::string directory = "/usr/share/fonts/truetype/dejavu";
    std::array<Face, 4> faces;
};

Fonts& State() {
    static Fonts s_fonts;
    return s_fonts;
}

Face& GetFace(FontStyle style) {
    Face& f = State().faces[static_cast<int>(style) & 3];
    if (f.tried) return f;
    // Set before loading, so a missing or broken file is read and logged once instead of on each
    // measurement.
    f.tried = true;
    std::string path = State().directory + "/" + c_faceFiles[static_cast<int>(style) & 3];
    // Opening at the end makes tellg return the file size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (in) {
        const std::streamoff size = in.tellg();
        if (size > 0) {
            f.data.resize(static_cast<size_t>(size));
            in.seekg(0);
            if (!in.read(reinterpret_cast<char*>(f.data.data()), size)) f.data.clear();
        }
    }
    int offset = f.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(f.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f.info, f.data.data(), offset)) {
        f.data.clear();
        Debug::LogError("GUI font could not be loaded: " + path);
        return f;
    }
    f.ok = true;
    stbtt_GetFontVMetrics(&f.info, &f.ascent, &f.descent, &f.lineGap);
    for (int c = 0; c < 128; ++c) {
        f.asciiGlyph[c] = stbtt_FindGlyphIndex(&f.info, c);
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&f.info, f.asciiGlyph[c], &f.asciiAdvance[c], &lsb);
    }
    return f;
}

// Next code point of UTF-8 text; malformed bytes read as U+FFFD one byte at a time.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot start a
    // sequence. The next check also rejects a sequence cut off by the end of the text, before any
    // byte past it is read.
    int extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte. For E2 82 AC, extra is 2 and the mask 0x0F, leaving
    // 2; the two following bytes add six bits each and give U+20AC.
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Steps over the lead byte alone, so the byte that broke the sequence is decoded
            // afresh on the next call.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Measures runs of text of one face and size.
class Measurer {
public:
    Measurer(FontStyle style, int size) : _face(GetFace(style)), _size(static_cast<float>(size)) {
        _scale = _face.ok ? stbtt_ScaleForMappingEmToPixels(&_face.info, _size) : 0.0f;
    }

    float LineHeight() const {
        if (!_face.ok) return _size * GUIFont::FallbackLineHeight;
        // stb_truetype gives descent as a negative number below the baseline, so subtracting it
        // adds to the height.
        return static_cast<float>(_face.ascent - _face.descent + _face.lineGap) * _scale;
    }

    float Width(std::string_view text) const {
        if (!_face.ok) return static_cast<float>(CountCodePoints(text)) * _size * GUIFont::FallbackAdvance;
        // Advances and kerning are summed as whole font units and scaled once at the end, which
        // avoids accumulating rounding.
        int units = 0;
        int prevGlyph = 0;
        for (size_t i = 0; i < text.size();) {
            char32_t cp = NextCodePoint(text, i);
            int glyph, advance;
            if (cp < 128) {
                glyph = _face.asciiGlyph[cp];
                advance = _face.asciiAdvance[cp];
            } else {
                glyph = stbtt_FindGlyphIndex(&_face.info, static_cast<int>(cp));
                int lsb = 0;
                stbtt_GetGlyphHMetrics(&_face.info, glyph, &advance, &lsb);
            }
            // Glyph 0 stands for both the start of the run and a character the font lacks, so
            // neither is kerned with what follows.
            if (prevGlyph) units += stbtt_GetGlyphKernAdvance(&_face.info, prevGlyph, glyph);
            units += advance;
            prevGlyph = glyph;
        }
        return static_cast<float>(units) * _scale;
    }

    static size_t CountCodePoints(std::string_view text) {
        size_t n = 0;
        for (size_t i = 0; i < text.size(); ++n) NextCodePoint(text, i);
        return n;
    }

private:
    const Face& _face;
    float _size;
    float _scale = 0.0f;
};

// Passes empty pieces on too: "a\n" yields "a" and "", and empty text yields one empty piece.
template <class F> void ForEachSplit(std::string_view text, char sep, F&& f) {
    size_t start = 0;
    while (true) {
        size_t end = text.find(sep, start);
        if (end == std::string_view::npos) {
            f(text.substr(start));
            return;
        }
        f(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

float GUIFont::LineHeight(FontStyle style, int size) { return Measurer(style, size).LineHeight(); }

float GUIFont::LineWidth(std::string_view utf8, FontStyle style, int size) { return Measurer(style, size).Width(utf8); }

float GUIFont::LongestWordWidth(std::string_view utf8, FontStyle style, int size) {
    Measurer m(style, size);
    float widest = 0.0f;
    ForEachSplit(utf8, '\n', [&](std::string_view line) {
        ForEachSplit(line, ' ', [&](std::string_view word) { widest = std::max(widest, m.Width(word)); });
    });
    return widest;
}

// Breaks greedily at spaces, starting a new line at each newline; empty text counts as one line.
// At width 100 with a space of 5, three words of 40 take two lines: 40 + 5 + 40 = 85 fits, but 85
// + 5 + 40 = 130 does not.
int GUIFont::WrappedLineCount(std::string_view utf8, FontStyle style, int size, float width) {
    Measurer m(style, size);
    const float space = m.Width(" ");
    int lines = 0;
    ForEachSplit(utf8, '\n', [&](std::string_view paragraph) {
        ++lines;
        float line = 0.0f;
        bool lineEmpty = true;
        ForEachSplit(paragraph, ' ', [&](std::string_view word) {
            float w = m.Width(word);
            if (!lineEmpty && line + space + w <= width) {
                line += space + w;
                return;
            }
            if (!lineEmpty) {
                ++lines;
                line = 0.0f;
            }
            lineEmpty = false;
            if (w <= width) {
                line = w;
                return;
            }
            // Too wide for any line: break it between characters.
            for (size_t i = 0; i < word.size();) {
                size_t start = i;
                NextCodePoint(word, i);
                float cw = m.Width(word.substr(start, i - start));
                // Requiring line > 0 lets a character wider than the whole width still take a
                // line, without counting an empty one before it. The last fragment's width stays
                // in line, so the next word may join it.
                if (line > 0.0f && line + cw > width) {
                    ++lines;
                    line = 0.0f;
                }
                line += cw;
            }
        });
    });
    return lines;
}

void GUIFont::SetDirectory(std::string directory) {
    Fonts& s = State();
    s.directory = std::move(directory);
    // Dropping the faces clears their tried flags as well, so the next measurement loads from the
    // new directory, even for styles that failed before.
    s.faces = {};
}

const std::string& GUIFont::Directory() { return State().directory; }

}  // namespace Platform
