/*
 * Runs the localization manager against a small set of files written to a temporary folder, with
 * the preference store, system language and log capture under the test's control. The manager
 * keeps static state and loads on first use, so a test sets up files, store and language first and
 * only then asks for a text. The tests then look at the returned texts, the locale written to the
 * store and the captured log lines. Together they cover missing keys, the choice of the first
 * locale, switching, unsupported locales and missing files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "platform/core/Debug.h"
#include "platform/prefs/Preferences.h"
#include "platform/runtime/Application.h"
#include "platform/scene/Resources.h"
#include "progression/localization/LocalizationManager.h"

using Platform::Application;
using Platform::Debug;
using Platform::Preferences;
using Zephon::Localization::LocalizationManager;
using Zephon::Localization::StaticResources;

namespace fs = std::filesystem;

namespace {

// English files have no suffix and German ones end in .de, while the global file is shared. The
// German set is smaller on purpose: farewell exists only in English and retry_text has one line
// instead of two, so a test can tell a replaced cache from a merged one.
const std::map<std::string, std::string> c_files = {
    {"static", "[ok_button]\nOK\n[greeting]\nHello\n[empty_section]\n[farewell]\nBye"},
    {"static.de", "[ok_button]\nOK\n[greeting]\nHallo"},
    {"collections", "[retry_text]\nAgain!\nOnce more!"},
    {"collections.de", "[retry_text]\nNochmal!"},
    {"story", "[intro]\nHi<0.5>there\n</br>\n[silent]\n[outro]\nBye"},
    {"story.de", "[intro]\nHallo"},
    {"global", "[en]\nEnglish\n[de]\nDeutsch"},
};

// A content pack of small localization files in a folder of its own, and an empty store.
class LocalizationManagerTest : public ::testing::Test {
protected:
    // The files and the content path must be in place before the first lookup, because that lookup
    // loads them. The resets come before it too, so that neither a stored locale nor texts from an
    // earlier test carry over.
    void SetUp() override {
        _root = TestSupport::MakeTempFolder("velkoria-localization");
        ASSERT_FALSE(_root.empty());
        fs::create_directories(_root / "Resources" / "Localization");
        for (const auto& [name, text] : c_files) WriteFile(name, text);
        Application::SetContentPath(_root.string());
        Application::SetSystemLanguage("en");
        // Every test writes the same resource names into a new folder, so anything cached under
        // those names has to go.
        Platform::Resources::ClearCache();
        Preferences::Reset();
        LocalizationManager::Reset();
        Debug::StartCapture();
        Debug::ClearCaptured();
    }
    // Static state outlives the fixture, so it is reset here as well, and the folder is deleted
    // last, after the caches and the content path that refer to it.
    void TearDown() override {
        Debug::StopCapture();
        LocalizationManager::Reset();
        Preferences::Reset();
        Application::Reset();
        Platform::Resources::ClearCache();
        fs::remove_all(_root);
    }
    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(_root / "Resources" / "Localization" / (name + ".txt"), std::ios::binary) << text;
    }
    void RemoveFile(const std::string& name) { fs::remove(_root / "Resources" / "Localization" / (name + ".txt")); }
    static std::string StoredLocale() { return Preferences::GetString(LocalizationManager::c_localeKey, "<none>"); }

    fs::path _root;
};

}  // namespace

TEST_F(LocalizationManagerTest, MissingKeysWarnAndComeBackAsThemselves) {
    // Brings four lookups with different return types into one shape, a list of strings, so that a
    // single loop can check them.
    struct Lookup {
        const char* cache;
        std::function<std::vector<std::string>(const std::string&)> texts;
    };
    const std::vector<Lookup> lookups = {
        {"static", [](const std::string& k) { return std::vector{LocalizationManager::GetStaticText(k)}; }},
        {"collection", [](const std::string& k) { return *LocalizationManager::GetCollectionTexts(k); }},
        {"story",
         [](const std::string& k) {
             std::vector<std::string> texts;
             // The local holds the returned pointer for the whole walk; a temporary inside the
             // range expression may end before the first pass.
             const auto segment = LocalizationManager::GetStoryText(k);
             for (const auto& part : segment->Parts())
                 for (const auto& run : part.TextParts()) texts.push_back(run.Text().value_or("<pause>"));
             return texts;
         }},
        {"global", [](const std::string& k) { return std::vector{LocalizationManager::GetGlobalText(k)}; }},
    };
    for (const auto& lookup : lookups) {
        SCOPED_TRACE(lookup.cache);
        Debug::ClearCaptured();
        // The fallback has the shape of a normal result: the collection gives a list with one
        // entry, and the story a segment whose only run is the key.
        EXPECT_EQ(lookup.texts("no_such_key"), std::vector<std::string>{"no_such_key"});
        EXPECT_TRUE(Debug::HasLog("requested key no_such_key but did not find key in " + std::string(lookup.cache) +
                                  " cache. Returning key."));
    }
    // The stand-in story run is timed like any other text.
    EXPECT_FLOAT_EQ(LocalizationManager::GetStoryText("missing")->Parts()[0].TextParts()[0].Duration(), 0.56f);
}

TEST_F(LocalizationManagerTest, LooksUpPresentKeysAndEmptySections) {
    EXPECT_EQ(LocalizationManager::GetStaticText(StaticResources::ok_button), "OK");
    EXPECT_EQ(LocalizationManager::GetStaticText("greeting"), "Hello");
    EXPECT_EQ(*LocalizationManager::GetCollectionTexts("retry_text"), (std::vector<std::string>{"Again!", "Once more!"}));
    EXPECT_EQ(LocalizationManager::GetGlobalText("de"), "Deutsch");
    // The line break marker after the first line counts as a screen of its own, so the segment has
    // 2 parts although only one has text.
    EXPECT_EQ(LocalizationManager::GetStoryText("intro")->Parts().size(), 2u);

    // A section followed directly by a header is stored empty; an empty last one is not stored.
    EXPECT_TRUE(LocalizationManager::HasStaticText("empty_section"));
    // An empty text is a valid result, not a missing key: it comes back as an empty string instead
    // of the key and, as the log check below shows, without a warning.
    EXPECT_EQ(LocalizationManager::GetStaticText("empty_section"), "");
    EXPECT_TRUE(LocalizationManager::HasStoryText("silent"));
    EXPECT_TRUE(LocalizationManager::GetStoryText("silent")->Parts().empty());
    EXPECT_FALSE(LocalizationManager::HasStaticText("missing"));
    // The Has query for a missing key must stay silent too, unlike a Get.
    EXPECT_TRUE(Debug::Captured().empty());

    // Keys come back in alphabetical order, not in file order, where ok_button is first.
    EXPECT_EQ(LocalizationManager::StaticKeys(),
              (std::vector<std::string>{"empty_section", "farewell", "greeting", "ok_button"}));
    EXPECT_EQ(LocalizationManager::GlobalKeys(), (std::vector<std::string>{"de", "en"}));
}

TEST_F(LocalizationManagerTest, FirstRunTakesTheLocaleFromTheSystemLanguage) {
    // A region suffix and letter case are ignored, so de-AT and DE both give de. The match is not
    // a bare prefix test, since dee falls back to en, as do an unsupported and an empty language.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"de", "de"}, {"de-AT", "de"}, {"DE", "de"}, {"en", "en"}, {"fr", "en"}, {"", "en"}, {"dee", "en"},
    };
    for (const auto& [language, locale] : cases) {
        SCOPED_TRACE(language);
        // Both resets are needed to imitate a first run: a stored locale would win over the system
        // language, and a loaded manager would not choose again.
        Preferences::Reset();
        LocalizationManager::Reset();
        Application::SetSystemLanguage(language);
        // This lookup triggers the choice of locale, so the store is checked only after it.
        EXPECT_EQ(LocalizationManager::GetStaticText("greeting"), locale == "de" ? "Hallo" : "Hello");
        EXPECT_EQ(StoredLocale(), locale);
        EXPECT_EQ(LocalizationManager::GetCurrentLocale(), locale);
    }
}

// The system language matters only while no locale is stored. With en stored and de reported by
// the system, the English text must come back.
TEST_F(LocalizationManagerTest, StoredLocaleOutlastsALaterSystemLanguage) {
    Preferences::SetString(LocalizationManager::c_localeKey, "en");
    Application::SetSystemLanguage("de");
    EXPECT_EQ(LocalizationManager::GetStaticText("greeting"), "Hello");
    EXPECT_EQ(StoredLocale(), "en");
}

TEST_F(LocalizationManagerTest, SwitchLocaleReplacesEveryCacheAndStoresTheLocale) {
    // Taken before the switch and checked after it. The German list has one entry, so a size of 2
    // shows that the old list was neither freed nor refilled.
    auto englishRetries = LocalizationManager::GetCollectionTexts("retry_text");
    LocalizationManager::SwitchLocale("de");
    EXPECT_EQ(StoredLocale(), "de");
    EXPECT_EQ(LocalizationManager::GetCurrentLocale(), "de");
    EXPECT_EQ(LocalizationManager::GetStaticText("greeting"), "Hallo");
    EXPECT_EQ(*LocalizationManager::GetCollectionTexts("retry_text"), std::vector<std::string>{"Nochmal!"});
    EXPECT_EQ(LocalizationManager::GetStoryText("intro")->Parts()[0].TextParts()[0].Text(), "Hallo");
    EXPECT_EQ(LocalizationManager::GetGlobalText("en"), "English");  // one global file for all locales
    // The caches are replaced, not merged, so a key that only the English file has is gone after
    // the switch, with no fallback to English.
    EXPECT_FALSE(LocalizationManager::HasStaticText("farewell"));
    EXPECT_EQ(englishRetries->size(), 2u);  // a list handed out earlier stays valid

    LocalizationManager::SwitchToDefaultLocale();
    EXPECT_EQ(StoredLocale(), "en");
    EXPECT_EQ(LocalizationManager::GetStaticText("greeting"), "Hello");
}

TEST_F(LocalizationManagerTest, UnsupportedLocalesFallBackToEnglish) {
    // Locale names must match exactly, in contrast to the system language: EN and a trailing space
    // are rejected, as are names that contain path parts.
    for (const std::string locale : {"../../x", "fr", "de/../en", "EN", "de "}) {
        SCOPED_TRACE(locale);
        // Stored by an earlier run (or tampered with).
        Preferences::Reset();
        LocalizationManager::Reset();
        Debug::ClearCaptured();
        // With German as the system language, an English result proves that a bad stored value
        // leads to the default locale and not to a new choice by system language.
        Application::SetSystemLanguage("de");
        Preferences::SetString(LocalizationManager::c_localeKey, locale);
        EXPECT_EQ(LocalizationManager::GetStaticText("greeting"), "Hello");
        EXPECT_EQ(LocalizationManager::GetCurrentLocale(), "en");
        // The bad value is also overwritten, so the next run starts from a supported locale.
        EXPECT_EQ(StoredLocale(), "en");
        EXPECT_FALSE(Debug::HasLogContaining("refused"));

        // Asked for directly.
        LocalizationManager::SwitchLocale("de");
        // The manager was on German just before, so the English text below can only come from this
        // call and not from the earlier fallback.
        LocalizationManager::LoadLocale(locale);
        EXPECT_EQ(LocalizationManager::GetStaticText("greeting"), "Hello");
        EXPECT_EQ(StoredLocale(), "en");
        EXPECT_FALSE(Debug::HasLogContaining("refused"));
    }
}

TEST_F(LocalizationManagerTest, MissingFileOfASupportedLocaleLeavesOnlyThatCacheEmpty) {
    // Nothing has been loaded yet at this point, so the switch is the first to notice the gap.
    RemoveFile("static.de");
    LocalizationManager::SwitchLocale("de");
    EXPECT_TRUE(Debug::HasLog("Localization file Localization/static.de could not be loaded"));
    // The key itself comes back, not the English Hello, because a missing file is not replaced by
    // that of the default locale.
    EXPECT_EQ(LocalizationManager::GetStaticText("greeting"), "greeting");
    EXPECT_TRUE(Debug::HasLog("requested key greeting but did not find key in static cache. Returning key."));
    EXPECT_EQ(*LocalizationManager::GetCollectionTexts("retry_text"), std::vector<std::string>{"Nochmal!"});
    EXPECT_EQ(LocalizationManager::GetCurrentLocale(), "de");
}

TEST_F(LocalizationManagerTest, ReloadAndSwitchBeforeAnyTextReadTheFilesOnce) {
    // With the English file gone, each attempt to load it leaves one log line, so counting those
    // lines counts the loads.
    RemoveFile("static");
    const std::string missing = "Localization file Localization/static could not be loaded";
    LocalizationManager::ForceReload();
    // A reload on an unused manager must not first load lazily and then load again, which would
    // give a count of 2.
    EXPECT_EQ(Debug::CountLogs(missing), 1);

    LocalizationManager::Reset();
    Debug::ClearCaptured();
    LocalizationManager::SwitchLocale("de");
    EXPECT_EQ(Debug::CountLogs(missing), 0);  // the stored English is not loaded on the way
    EXPECT_EQ(LocalizationManager::GetStaticText("greeting"), "Hallo");
}
