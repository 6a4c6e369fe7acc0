/*
 * Feeds short in-memory texts to the line-based localization parser and compares the resulting
 * caches with literal values. One test joins the lines of each section into a string, the other
 * keeps them as a list, so the two converters can be compared on the same marker and line-ending
 * rules.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "progression/localization/LocalizationFileParser.h"

using Zephon::Localization::LocalizationCache;
using Zephon::Localization::LocalizationFileParser;

namespace {

struct FileCase {
    const char* name;
    std::string text;
    std::map<std::string, std::string> sections;
};

// Copies the cache into a std::map so that the expected sections can be written as plain literals.
std::map<std::string, std::string> ParseAsStatic(const std::string& text) {
    LocalizationCache<std::string> cache;
    LocalizationFileParser::ParseLineByLine(text, cache, LocalizationFileParser::ParseToString);
    return {cache.begin(), cache.end()};
}

}  // namespace

TEST(LocalizationFileParser, ParsesKeyedSections) {
    // A line break marker stands for an empty line between two texts and leaves nothing at either
    // end of a section. A header stores the section before it even when that is empty, but an
    // empty section at the end of the text is dropped, which is why a trailing second [a] does not
    // wipe out the earlier A.
    const std::vector<FileCase> cases = {
        {"line break marker at the start", "[k]\n</br>\nText", {{"k", "Text"}}},
        {"line break marker in the middle", "[k]\nOne\n</br>\nTwo", {{"k", "One\n\nTwo"}}},
        {"line break marker at the end", "[k]\nOne\n</br>", {{"k", "One"}}},
        {"section followed by a header", "[a]\n[b]\nB", {{"a", ""}, {"b", "B"}}},
        {"only a line break marker", "[a]\n</br>", {{"a", ""}}},
        {"empty last section", "[a]\nA\n[b]", {{"a", "A"}}},
        {"text before the first header", "stray\n[not a header\n[a]\nA", {{"a", "A"}}},
        {"duplicate key", "[a]\nfirst\n[b]\nB\n[a]\nsecond", {{"a", "second"}, {"b", "B"}}},
        {"empty repeat keeps the earlier section", "[a]\nA\n[a]", {{"a", "A"}}},
        {"CRLF", "[a]\r\nOne\r\n</br>\r\nTwo\r\n[b]\r\nB\r\n", {{"a", "One\n\nTwo"}, {"b", "B"}}},
        {"white space and blank lines", "  [a]  \n\n   One  \n\t\n\n  Two", {{"a", "One\nTwo"}}},
        {"byte-order mark", "\xEF\xBB\xBF[a]\nA", {{"a", "A"}}},
        {"brackets inside a line", "[a]\n[b] is not a header\nnor is x [y]", {{"a", "[b] is not a header\nnor is x [y]"}}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseAsStatic(c.text), c.sections);
    }
}

TEST(LocalizationFileParser, CollectionsKeepEveryLine) {
    LocalizationCache<std::vector<std::string>> cache;
    LocalizationFileParser::ParseLineByLine("[retry]\r\nOne\r\n</br>\r\n  Two  \r\n", cache,
                                            LocalizationFileParser::ParseToList);
    ASSERT_TRUE(cache.contains("retry"));
    // Here the marker survives as an empty entry, while carriage returns and outer spaces are
    // still trimmed.
    EXPECT_EQ(cache.at("retry"), (std::vector<std::string>{"One", "", "Two"}));
}
