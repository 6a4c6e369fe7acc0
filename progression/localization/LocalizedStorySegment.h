#pragma once
#include <utility>
#include <vector>

#include "progression/localization/TextPart.h"

namespace Zephon::Localization::Story {

// The runs of one line of a story section: one screen of text.
class LocalizedStorySegmentPart {
public:
    explicit LocalizedStorySegmentPart(std::vector<::Zephon::Story::TextPart> textParts)
        : _textParts(std::move(textParts)) {}
    const std::vector<::Zephon::Story::TextPart>& TextParts() const { return _textParts; }

private:
    std::vector<::Zephon::Story::TextPart> _textParts;
};

// One story section: a part per line, in order.
class LocalizedStorySegment {
public:
    explicit LocalizedStorySegment(std::vector<LocalizedStorySegmentPart> parts) : _parts(std::move(parts)) {}
    const std::vector<LocalizedStorySegmentPart>& Parts() const { return _parts; }

private:
    std::vector<LocalizedStorySegmentPart> _parts;
};

}  // namespace Zephon::Localization::Story
