/*
 * Turns story text into a cache of sections made of timed runs. The file parser splits the text
 * and passes the lines of a section to a callback, which builds a shared, immutable segment from
 * them. Below that, each line becomes one part, and ParseToParts cuts it into runs in a single
 * pass over its characters.
 */
#include "progression/localization/StoryParser.h"

#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

namespace Zephon::Localization::Story {

using ::Zephon::Story::TextPart;

namespace {

// Digits with at most one decimal point and at least one digit; no sign, exponent or
// separators. A value too large for a float is not a pause: the typewriter would never end.
std::optional<float> ParsePauseSeconds(std::string_view tag) {
    bool digit = false, point = false;
    for (char c : tag) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // Turns away an empty tag and a lone ".", which both pass the loop above.
    if (!digit) return std::nullopt;
    float value = 0.0f;
    auto [end, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != tag.data() + tag.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

StoryParser::StoryCache StoryParser::ParseStory(std::string_view text) {
    StoryCache story;
    LocalizationFileParser::ParseLineByLine(text, story, [](const std::vector<std::string>& lines) {
        return std::make_shared<const LocalizedStorySegment>(ParseLines(lines));
    });
    return story;
}

LocalizedStorySegment StoryParser::ParseLines(const std::vector<std::string>& lines) {
    std::vector<LocalizedStorySegmentPart> parts;
    parts.reserve(lines.size());
    for (const auto& line : lines) parts.push_back(ParseLine(line));
    return LocalizedStorySegment(std::move(parts));
}

LocalizedStorySegmentPart StoryParser::ParseLine(std::string_view line) {
    return LocalizedStorySegmentPart(ParseToParts(line));
}

std::vector<TextPart> StoryParser::ParseToParts(std::string_view line) {
    std::vector<TextPart> runs;
    std::string builder;
    for (char c : line) {
        if (c == '<') {
            if (!builder.empty()) runs.emplace_back(builder);
            Clear(builder);
        } else if (c == '>') {
            const std::string_view tag = LocalizationFileParser::Trim(builder);
            if (auto seconds = ParsePauseSeconds(tag)) {
                runs.emplace_back(*seconds);
            } else {
                // The explicit zero keeps markup from taking time: the constructor with text alone
                // would count the brackets as well and give "<b>" 0.24 s.
                runs.emplace_back(fmt::format("<{0}>", tag), 0.0f);
            }
            Clear(builder);
        } else {
            builder.push_back(c);
        }
    }
    if (!builder.empty()) runs.emplace_back(builder);
    return runs;
}

void StoryParser::Clear(std::string& builder) { builder.clear(); }

}  // namespace Zephon::Localization::Story
