#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "progression/localization/LocalizationFileParser.h"
#include "progression/localization/LocalizedStorySegment.h"

namespace Zephon::Localization::Story {

// Cuts story lines into timed runs: "<" ends a text run, ">" ends a tag; a tag holding an
// unsigned decimal number is a pause of that many seconds, any other tag is rich-text markup.
class StoryParser {
public:
    using StoryCache = LocalizationCache<std::shared_ptr<const LocalizedStorySegment>>;

    static StoryCache ParseStory(std::string_view text);
    static LocalizedStorySegment ParseLines(const std::vector<std::string>& lines);
    static LocalizedStorySegmentPart ParseLine(std::string_view line);
    static std::vector<::Zephon::Story::TextPart> ParseToParts(std::string_view line);
    // Empties the run buffer.
    static void Clear(std::string& builder);
};

}  // namespace Zephon::Localization::Story
