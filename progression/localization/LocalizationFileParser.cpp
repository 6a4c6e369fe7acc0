/*
 * Splits a text file into trimmed, non-empty lines and turns the lines of a section into a list or
 * a single string. SplitLines and Trim return views into the caller's text, which must outlive
 * them.
 */
#include "progression/localization/LocalizationFileParser.h"

namespace Zephon::Localization {

namespace {
constexpr std::string_view c_byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view c_whiteSpace = " \t\n\v\f\r";
}  // namespace

std::string_view LocalizationFileParser::Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(c_whiteSpace);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(c_whiteSpace);
    return text.substr(first, last - first + 1);
}

std::vector<std::string_view> LocalizationFileParser::SplitLines(std::string_view text) {
    if (text.starts_with(c_byteOrderMark)) text.remove_prefix(c_byteOrderMark.size());
    std::vector<std::string_view> lines;
    size_t start = 0;
    // A last line without a line feed ends at text.size(), which puts start one past it and ends
    // the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Trimming also takes off the "\r" of a "\r\n" line end.
        const std::string_view line = Trim(text.substr(start, end - start));
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool LocalizationFileParser::IsHeader(std::string_view line) {
    // The size test also guards front and back against an empty view; "[]" counts as a header with
    // an empty key.
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

std::vector<std::string> LocalizationFileParser::ParseToList(const std::vector<std::string>& lines) {
    return lines;
}

std::string LocalizationFileParser::ParseToString(const std::vector<std::string>& lines) {
    size_t size = 0;
    for (const auto& line : lines) size += line.size() + 1;
    std::string joined;
    joined.reserve(size);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined.push_back('\n');
        joined += lines[i];
    }
    // Empty lines at either end go, inner ones stay: "", "a", "", "b" gives "a\n\nb".
    return std::string(Trim(joined));
}

}  // namespace Zephon::Localization
