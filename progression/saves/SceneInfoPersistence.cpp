/*
 * Turns the level table text into rows and back. LoadFromString walks the text line by line, lets
 * Fields cut each line into trimmed views and copies a row only after its count has passed the
 * checks. A bad row costs only itself: it is logged and the reading goes on with the next line.
 */
#include "progression/saves/SceneInfoPersistence.h"

#include "platform/core/Debug.h"
#include "platform/math/Math.h"

namespace Zephon::Logic::SaveSystem {

namespace {

constexpr std::string_view c_whiteSpace = " \t\r\n\v\f";
constexpr std::string_view c_byteOrderMark = "\xEF\xBB\xBF";

// Returns a view into the same characters, so the result lives no longer than the text behind it.
std::string_view Trim(std::string_view s) {
    auto first = s.find_first_not_of(c_whiteSpace);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(c_whiteSpace) - first + 1);
}

// Splits at ';' and keeps the non-empty fields, trimmed; only the first `limit` are wanted.
std::vector<std::string_view> Fields(std::string_view line, size_t limit) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    // With <= a line ending in ';' gets one more pass over an empty rest, which is dropped. An
    // empty field moves the later ones up: "W;;L;3" gives W, L and 3.
    while (fields.size() < limit && start <= line.size()) {
        size_t end = line.find(';', start);
        if (end == std::string_view::npos) end = line.size();
        if (auto field = Trim(line.substr(start, end - start)); !field.empty()) fields.push_back(field);
        start = end + 1;
    }
    return fields;
}

}  // namespace

SceneInfoPersistence SceneInfoPersistence::LoadFromString(std::string_view text) {
    SceneInfoPersistence result;
    // An editor's UTF-8 byte-order mark would otherwise become part of the first world key.
    if (text.starts_with(c_byteOrderMark)) text.remove_prefix(c_byteOrderMark.size());
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before the blank-line test, so the logged number matches the line in an editor,
        // starting at 1.
        ++lineNumber;
        if (Trim(line).empty()) continue;

        // Stopping at three fields lets a row carry trailing remarks: "W;L;3;note" reads like
        // "W;L;3".
        auto fields = Fields(line, 3);
        if (fields.size() < 3) {
            Platform::Debug::LogErrorFormat(
                "Level table line {0} is skipped: it needs a world, a level name and a collectible count separated by ';'",
                lineNumber);
            continue;
        }
        int count = 0;
        if (!Platform::ParseInt(fields[2], count)) {
            Platform::Debug::LogErrorFormat(
                "Level table line {0} is skipped: the collectible count '{1}' is not a valid whole number", lineNumber,
                fields[2]);
            continue;
        }
        if (count < 0) {
            Platform::Debug::LogErrorFormat(
                "Level table line {0} is skipped: the collectible count '{1}' is negative", lineNumber, fields[2]);
            continue;
        }
        // The fields are views into the caller's text, so the row takes its own copies.
        result._sceneInfos.emplace_back(std::string(fields[0]), std::string(fields[1]), count);
    }
    return result;
}

// Writes the field order that LoadFromString reads, with a line feed after every row, the last
// included.
std::string SceneInfoPersistence::SaveToString() const {
    std::string text;
    for (auto& info : _sceneInfos)
        text += info.WorldName() + ";" + info.LevelName() + ";" + std::to_string(info.CollectableCount()) + "\n";
    return text;
}

}  // namespace Zephon::Logic::SaveSystem
