/*
 * Checks the content data itself rather than the code that loads it: the level table, and the
 * texts of all supported locales. The expected names come from the code's own list of static
 * texts, the worlds below and the level names read from the table, so a new level without a
 * translation fails here. Resources, preferences, the localization manager and the log capture are
 * global state, which the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/prefs/Preferences.h"
#include "platform/runtime/Application.h"
#include "platform/scene/Resources.h"
#include "progression/localization/LocalizationFileParser.h"
#include "progression/localization/LocalizationManager.h"

using Platform::Debug;
using Zephon::Localization::c_staticResourceNames;
using Zephon::Localization::LocalizationFileParser;
using Zephon::Localization::LocalizationManager;

namespace {

// The order counts: the table must list the worlds in this sequence, and the first four entries
// are the ones whose counts are added up.
const std::vector<std::string> c_worlds = {"FrozenZone",   "StationX",     "MeltingPoint", "MysteryGoo",
                                           "OuterSpace",   "GalaxyCenter", "FarOuterSpace"};

// One line of the table, written as world;name;count.
struct Level {
    std::string world, name;
    int count;
};

// The shipped content pack, read the way the game reads it.
class LocalizationContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Application::Reset();
        Platform::Resources::ClearCache();
        Platform::Preferences::Reset();
        LocalizationManager::Reset();
        // Started after the resets, so that the capture holds what the test itself causes.
        Debug::StartCapture();
    }
    void TearDown() override {
        Debug::StopCapture();
        LocalizationManager::Reset();
        Platform::Preferences::Reset();
    }

    // Reads the table anew on each call. A missing table gives an empty list and a line without
    // exactly three fields is skipped, both with a recorded failure, so callers can go on with
    // what is left. A third field that does not start with a number makes std::stoi throw.
    static std::vector<Level> Levels() {
        auto table = Platform::Resources::Load<Platform::TextAsset>("scenes");
        EXPECT_NE(table, nullptr);
        std::vector<Level> levels;
        if (!table) return levels;
        for (auto line : LocalizationFileParser::SplitLines(table->Text())) {
            std::vector<std::string> fields;
            size_t start = 0;
            // Cuts at the semicolons and keeps empty fields. "a;b;3" yields "a" and "b" in the
            // loop, and the rest, "3", is added after it. The fields are copies, so the result
            // does not depend on the table staying loaded.
            for (size_t end; (end = line.find(';', start)) != std::string_view::npos; start = end + 1)
                fields.emplace_back(line.substr(start, end - start));
            fields.emplace_back(line.substr(start));
            EXPECT_EQ(fields.size(), 3u) << line;
            if (fields.size() != 3) continue;
            levels.push_back({fields[0], fields[1], std::stoi(fields[2])});
        }
        return levels;
    }
};

}  // namespace

TEST_F(LocalizationContentTest, LevelTableHoldsTheSevenWorldsInOrder) {
    const auto levels = Levels();
    std::vector<std::string> worldOrder;
    std::map<std::string, std::vector<std::string>> byWorld;
    int firstFourWorlds = 0;
    for (const auto& level : levels) {
        // Looking up an unknown world creates an empty list, so the test is true just for its
        // first line, and worldOrder records first appearances.
        if (byWorld[level.world].empty()) worldOrder.push_back(level.world);
        byWorld[level.world].push_back(level.name);
        EXPECT_GE(level.count, 0) << level.name;
        for (size_t i = 0; i < 4; ++i)
            if (level.world == c_worlds[i]) firstFourWorlds += level.count;
    }
    EXPECT_EQ(worldOrder, c_worlds);
    // Lines of one world stand together, so the order of first lines is the order of worlds.
    for (size_t i = 1; i < levels.size(); ++i) {
        // Where the world changes, the line must be the first one of its world. In a sequence A,
        // B, A the third line would be compared with A's first name and fail.
        if (levels[i].world != levels[i - 1].world) {
            EXPECT_EQ(byWorld[levels[i].world].front(), levels[i].name);
        }
    }
    EXPECT_EQ(byWorld["GalaxyCenter"].size(), 1u);
    EXPECT_GT(firstFourWorlds, 300);
    // These names must match the table exactly; renaming a level there fails here.
    for (const char* achievementLevel :
         {"frozenzone_level1", "frozenzone_level4", "frozenzone_boss", "stationx_level2", "stationx_level3",
          "stationx_boss", "meltingpoint_level4", "meltingpoint_boss", "mysterygoo_level1", "mysterygoo_level2",
          "mysterygoo_level3_and_boss"}) {
        bool found = false;
        for (const auto& level : levels) found = found || level.name == achievementLevel;
        EXPECT_TRUE(found) << achievementLevel;
    }
}

TEST_F(LocalizationContentTest, EveryLocaleHasEveryTextTheGameAsksFor) {
    std::vector<std::string> keys(c_staticResourceNames.begin(), c_staticResourceNames.end());
    keys.insert(keys.end(), c_worlds.begin(), c_worlds.end());
    for (const auto& level : Levels()) keys.push_back(level.name);
    // Rich-text tags the renderer knows; anything else in a story line would show up literally.
    const std::regex knownMarkup(R"(</?(b|i)>|<color=#[0-9a-fA-F]{6}>|</color>)");

    std::map<std::string, std::vector<std::vector<std::string>>> keySets;
    for (const auto& locale : LocalizationManager::GetAllSupportedLocales()) {
        SCOPED_TRACE(locale);
        // Cleared before the switch, so the check for an empty log below covers both loading this
        // locale and looking up its texts.
        Debug::ClearCaptured();
        LocalizationManager::SwitchLocale(locale);
        // Stops the test here, as the checks below would otherwise judge another locale's texts.
        ASSERT_EQ(LocalizationManager::GetCurrentLocale(), locale);
        for (const auto& key : keys) EXPECT_FALSE(LocalizationManager::GetStaticText(key).empty()) << key;
        for (const char* collection : {"retry_text", "shoot_success"})
            EXPECT_GE(LocalizationManager::GetCollectionTexts(collection)->size(), 2u) << collection;
        // Each locale must be able to name all the locales, itself included.
        for (const auto& code : LocalizationManager::GetAllSupportedLocales())
            EXPECT_FALSE(LocalizationManager::GetGlobalText(code).empty());
        // The message is evaluated only on failure, when there is a first entry to show.
        EXPECT_TRUE(Debug::Captured().empty()) << Debug::Captured().front().message;

        EXPECT_GE(LocalizationManager::StoryKeys().size(), 3u);
        for (const auto& key : LocalizationManager::StoryKeys()) {
            const auto segment = LocalizationManager::GetStoryText(key);
            const auto& parts = segment->Parts();
            EXPECT_FALSE(parts.empty()) << key;
            for (const auto& part : parts) {
                EXPECT_FALSE(part.TextParts().empty()) << key;
                for (const auto& run : part.TextParts()) {
                    // A run with text but no duration is taken to be markup. A tag the pattern
                    // does not know is reported with its story key; runs without text are left
                    // out.
                    if (run.Text() && run.Duration() == 0.0f) {
                        EXPECT_TRUE(std::regex_match(*run.Text(), knownMarkup)) << key << ": " << *run.Text();
                    }
                }
            }
        }
        keySets[locale] = {LocalizationManager::StaticKeys(), LocalizationManager::CollectionKeys(),
                           LocalizationManager::StoryKeys()};
    }
    // Compares the lists element by element, so the two locales must agree in the order of their
    // keys as well as in the keys.
    EXPECT_EQ(keySets["en"], keySets["de"]);
}
