/*
 * Works out how long a run of story text lasts, either from its character count or from a duration
 * given by the caller.
 */
#include "progression/localization/TextPart.h"

namespace Zephon::Story {

// The text is declared before the duration and so is initialised first; the count therefore reads
// the stored string, not the moved-from parameter.
TextPart::TextPart(std::string text)
    : _text(std::move(text)), _duration(static_cast<float>(CharacterCount(*_text)) * c_secondsPerCharacter) {}

TextPart::TextPart(float duration) : _duration(duration) {}

TextPart::TextPart(std::string text, float duration) : _text(std::move(text)), _duration(duration) {}

int TextPart::CharacterCount(std::string_view utf8) {
    int units = 0;
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = 1;
        int codeUnits = 1;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codeUnits = 2;  // outside the basic plane: a surrogate pair
        }
        bool wellFormed = i + length <= n;
        for (size_t k = 1; wellFormed && k < length; ++k)
            wellFormed = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        // Only the lead byte is consumed, so reading resumes right after it: 0xC3 followed by "a"
        // counts as two units.
        if (!wellFormed) {
            length = 1;
            codeUnits = 1;
        }
        units += codeUnits;
        i += length;
    }
    return units;
}

}  // namespace Zephon::Story
