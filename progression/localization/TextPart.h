#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Zephon::Story {

// One run of story text, or a pause when it has no text.
class TextPart {
public:
    // Lasts 0.08 s per character, counted in UTF-16 code units so that a line reads at the
    // same pace whatever the language (an umlaut is one character, not two bytes).
    explicit TextPart(std::string text);
    // A pause without text.
    explicit TextPart(float duration);
    TextPart(std::string text, float duration);

    const std::optional<std::string>& Text() const { return _text; }
    float Duration() const { return _duration; }

    static constexpr float c_secondsPerCharacter = 0.08f;
    // Characters of UTF-8 text as UTF-16 code units; a malformed byte counts as one.
    static int CharacterCount(std::string_view utf8);

private:
    std::optional<std::string> _text;
    float _duration;
};

}  // namespace Zephon::Story
