#pragma once
#include <string>
#include <string_view>

#include "platform/ui/imgui/GuiStyle.h"
#include "platform/scene/text/Font.h"

namespace Platform {

// Text metrics of the gui's styles, from the shared text engine.
class GuiFont {
public:
    static constexpr int DefaultSize = 13;  // what a style's font size 0 means
    static constexpr float FallbackAdvance = TextEngine::FallbackAdvance;
    static constexpr float FallbackLineHeight = TextEngine::FallbackLineHeight;

    static float LineHeight(FontStyle style, int size);
    // Width of one line (a '\n' is measured as any other character).
    static float LineWidth(std::string_view utf8, FontStyle style, int size);
    // Width of the widest space-separated word.
    static float LongestWordWidth(std::string_view utf8, FontStyle style, int size);
    // Lines that the text takes when wrapped at spaces to the width ('\n' always breaks; a word
    // wider than the width is broken between characters).
    static int WrappedLineCount(std::string_view utf8, FontStyle style, int size, float width);

    // The code point at byte i of UTF-8 text, moving i past it; a malformed byte reads as U+FFFD.
    static char32_t NextCodePoint(std::string_view utf8, size_t& i) { return TextEngine::NextCodePoint(utf8, i); }
    // The file of the face that measures the style (for drawing with the same metrics).
    static std::string FacePath(FontStyle style) { return TextEngine::FacePath(style); }
    // Where the face files are looked up; forgets the faces loaded so far.
    static void SetDirectory(std::string directory) { TextEngine::SetDirectory(std::move(directory)); }
    static const std::string& Directory() { return TextEngine::Directory(); }
};

}  // namespace Platform
