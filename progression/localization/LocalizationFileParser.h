#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Zephon::Localization {

// Lets the caches be searched with a string_view, without building a std::string per lookup.
struct LocalizationKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

template <class TValue>
using LocalizationCache = std::unordered_map<std::string, TValue, LocalizationKeyHash, std::equal_to<>>;

// Keyed-section text files: "[key]" opens a section, the lines up to the next header belong to
// it, "</br>" stands for an empty line, and lines before the first header are ignored.
class LocalizationFileParser {
public:
    static constexpr std::string_view c_emptyLineMarker = "</br>";

    // Fills targetDictionary with parseLinesToValue(lines) per section. A section is stored when
    // the next header begins, even without lines; the last one only when it has lines. A key
    // that comes again replaces its earlier section.
    template <class TValue, class ParseLinesToValue>
    static void ParseLineByLine(std::string_view text, LocalizationCache<TValue>& targetDictionary,
                                ParseLinesToValue&& parseLinesToValue) {
        bool hasKey = false;
        std::string key;
        std::vector<std::string> lines;
        for (std::string_view line : SplitLines(text)) {
            if (IsHeader(line)) {
                if (hasKey) {
                    targetDictionary.insert_or_assign(key, parseLinesToValue(lines));
                    lines.clear();
                }
                key.assign(line.substr(1, line.size() - 2));
                hasKey = true;
            } else if (hasKey) {
                lines.emplace_back(line == c_emptyLineMarker ? std::string_view() : line);
            }
        }
        if (hasKey && !lines.empty()) targetDictionary.insert_or_assign(key, parseLinesToValue(lines));
    }

    // The file's lines, trimmed, empty ones dropped; line ends may be "\n" or "\r\n", and a
    // leading byte-order mark is skipped so that an editor's UTF-8 file keeps its first header.
    static std::vector<std::string_view> SplitLines(std::string_view text);
    static bool IsHeader(std::string_view line);
    static std::string_view Trim(std::string_view text);

    // A collection value: the section's lines as they stand.
    static std::vector<std::string> ParseToList(const std::vector<std::string>& lines);
    // A static or global value: the lines joined by line feeds, trimmed at both ends.
    static std::string ParseToString(const std::vector<std::string>& lines);
};

}  // namespace Zephon::Localization
