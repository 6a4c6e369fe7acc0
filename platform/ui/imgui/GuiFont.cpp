/*
 * Measures text for the gui's styles by building a text engine measurer for the style and size and
 * adding up widths. Wrapping is only counted here, not stored: the result is a number of lines.
 */
#include "platform/ui/imgui/GuiFont.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/core/Debug.h"

namespace Platform {

namespace {

using TextEngine::NextCodePoint;
using Measurer = TextEngine::Metrics;

// Empty pieces are passed on too, and an empty text gives one empty piece, so WrappedLineCount
// returns 1 for it.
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

float GuiFont::LineHeight(FontStyle style, int size) { return Measurer(style, static_cast<float>(size)).LineHeight(); }

float GuiFont::LineWidth(std::string_view utf8, FontStyle style, int size) { return Measurer(style, static_cast<float>(size)).Width(utf8); }

float GuiFont::LongestWordWidth(std::string_view utf8, FontStyle style, int size) {
    Measurer m(style, static_cast<float>(size));
    float widest = 0.0f;
    ForEachSplit(utf8, '\n', [&](std::string_view line) {
        ForEachSplit(line, ' ', [&](std::string_view word) { widest = std::max(widest, m.Width(word)); });
    });
    return widest;
}

int GuiFont::WrappedLineCount(std::string_view utf8, FontStyle style, int size, float width) {
    Measurer m(style, static_cast<float>(size));
    const float space = m.Width(" ");
    int lines = 0;
    ForEachSplit(utf8, '\n', [&](std::string_view paragraph) {
        ++lines;
        float line = 0.0f;
        bool lineEmpty = true;
        ForEachSplit(paragraph, ' ', [&](std::string_view word) {
            float w = m.Width(word);
            // The space counts only between two words on a line. With width 50, words of 20 and a
            // space of 5, two words take 45 and the third starts a new line.
            if (!lineEmpty && line + space + w <= width) {
                line += space + w;
                return;
            }
            // A word too wide for any line also starts on a fresh one before it is broken.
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
                // The test for line > 0 lets a character wider than the width stand alone instead
                // of adding empty lines. What remains of the word stays in line, so the next word
                // can follow it.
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

}  // namespace Platform
