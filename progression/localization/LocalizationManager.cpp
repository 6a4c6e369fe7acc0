/*
 * Serves texts by key out of four caches that belong to one current locale. Lookups go through
 * Load, which binds the stored locale and reads the files when no story cache exists; LoadLocale
 * does the actual reading and replaces all four caches. The state is static and has no locking
 * here, so calls must not overlap between threads. Switching the locale changes what later lookups
 * return, but components already showing text change only through RefreshLocalizationTextsFor.
 */
#include "progression/localization/LocalizationManager.h"

#include <algorithm>
#include <optional>

#include "platform/core/Debug.h"
#include "platform/runtime/Application.h"
#include "platform/math/ProcessState.h"
#include "platform/scene/Resources.h"
#include "foundation/stagecore/persistence/Persistence.h"
#include "progression/localization/LocalizationFileParser.h"
#include "progression/localization/StoryParser.h"

namespace Zephon::Localization {

using Platform::Debug;
using Story::LocalizedStorySegment;
using Story::LocalizedStorySegmentPart;
using Story::StoryParser;

namespace {

using CollectionCache = LocalizationCache<std::shared_ptr<const std::vector<std::string>>>;
using TextCache = LocalizationCache<std::string>;

// Null until BindLocale has run, so code that reads the locale must call BindLocale or Load first.
std::shared_ptr<Thornquill::StageCore::SaveSystem::IPersistentObject<std::string>> s_locale;
// Also serves as the loaded flag: Load tests this cache alone, and the lookups then dereference
// the other three unchecked. LoadLocale and Reset therefore have to set or clear all four
// together.
std::optional<StoryParser::StoryCache> s_storyCache;
std::optional<CollectionCache> s_collectionCache;
std::optional<TextCache> s_staticCache;
std::optional<TextCache> s_globalCache;

std::string MissingKeyWarning(std::string_view key, std::string_view cache) {
    return "requested key " + std::string(key) + " but did not find key in " + std::string(cache) +
           " cache. Returning key.";
}

// A missing file leaves its cache empty, so its keys come back as themselves.
std::string ReadLocalizationFile(const std::string& path) {
    auto asset = Platform::Resources::Load<Platform::TextAsset>(path);
    if (!asset) {
        Debug::LogError("Localization file " + path + " could not be loaded");
        // The empty text still yields a filled optional, so a missing file is not tried again on
        // each lookup, only on the next LoadLocale.
        return {};
    }
    return asset->Text();
}

template <class Cache> std::vector<std::string> SortedKeys(const std::optional<Cache>& cache) {
    std::vector<std::string> keys;
    // Before the first load there is no cache and the list is empty; the key listings do not
    // trigger loading themselves.
    if (!cache) return keys;
    keys.reserve(cache->size());
    for (const auto& entry : *cache) keys.push_back(entry.first);
    // The map has no defined order, so sorting is what makes the listing repeatable.
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

void LocalizationManager::BindLocale() {
    // A bound locale with a value is kept, which makes the call cheap enough for every lookup.
    if (s_locale && !s_locale->Value().empty()) return;
    std::string preferred = GetPrefrerredLocale();
    s_locale = Thornquill::StageCore::SaveSystem::Persistence::Load<std::string>(std::string(c_localeKey), preferred);
    // Covers a stored value that is empty, which would otherwise be bound again on every call.
    if (s_locale->Value().empty()) s_locale->SetValue(preferred);
}

void LocalizationManager::Load() {
    BindLocale();
    if (!s_storyCache) LoadLocale(s_locale->Value());
}

void LocalizationManager::LoadLocale(std::string_view requested) {
    BindLocale();
    // Copied into a string of its own, because the view may refer to the value held by s_locale,
    // as in ForceReload, and SetValue changes that value.
    const std::string locale(IsSupportedLocale(requested) ? requested : c_defaultLocale);
    s_locale->SetValue(locale);

    // The default locale's files carry no suffix: "en" reads "Localization/story", "de" reads
    // "Localization/story.de".
    const std::string suffix = IsDefaultLocale(locale) ? std::string() : "." + locale;
    StoryParser::StoryCache story = StoryParser::ParseStory(ReadLocalizationFile("Localization/story" + suffix));
    CollectionCache collections;
    LocalizationFileParser::ParseLineByLine(ReadLocalizationFile("Localization/collections" + suffix), collections,
                                            [](const std::vector<std::string>& lines) {
                                                return std::make_shared<const std::vector<std::string>>(
                                                    LocalizationFileParser::ParseToList(lines));
                                            });
    TextCache statics;
    LocalizationFileParser::ParseLineByLine(ReadLocalizationFile("Localization/static" + suffix), statics,
                                            LocalizationFileParser::ParseToString);
    TextCache globals;
    // Read without a suffix, so global texts are the same in every locale.
    LocalizationFileParser::ParseLineByLine(ReadLocalizationFile("Localization/global"), globals,
                                            LocalizationFileParser::ParseToString);

    // The new caches are built in locals and moved in together, so the old ones stay whole until
    // all files are parsed.
    s_storyCache = std::move(story);
    s_collectionCache = std::move(collections);
    s_staticCache = std::move(statics);
    s_globalCache = std::move(globals);
}

std::string LocalizationManager::GetStaticText(std::string_view key) {
    Load();
    if (auto it = s_staticCache->find(key); it != s_staticCache->end()) return it->second;
    Debug::LogWarning(MissingKeyWarning(key, "static"));
    return std::string(key);
}

std::string LocalizationManager::GetStaticText(StaticResources staticResource) {
    return GetStaticText(GetName(staticResource));
}

std::shared_ptr<const std::vector<std::string>> LocalizationManager::GetCollectionTexts(std::string_view key) {
    Load();
    if (auto it = s_collectionCache->find(key); it != s_collectionCache->end()) return it->second;
    Debug::LogWarning(MissingKeyWarning(key, "collection"));
    // The key becomes a list of one element, so callers get a non-null, non-empty list. It is not
    // cached, and each further miss warns again.
    return std::make_shared<const std::vector<std::string>>(std::vector<std::string>{std::string(key)});
}

std::shared_ptr<const LocalizedStorySegment> LocalizationManager::GetStoryText(std::string_view key) {
    Load();
    if (auto it = s_storyCache->find(key); it != s_storyCache->end()) return it->second;
    Debug::LogWarning(MissingKeyWarning(key, "story"));
    // Wraps the key in one run inside one part, so that a missing story text has the same shape as
    // a parsed one and callers need no null check.
    std::vector<::Zephon::Story::TextPart> runs;
    runs.emplace_back(std::string(key));
    std::vector<LocalizedStorySegmentPart> parts;
    parts.emplace_back(std::move(runs));
    return std::make_shared<const LocalizedStorySegment>(std::move(parts));
}

std::string LocalizationManager::GetGlobalText(std::string_view key) {
    Load();
    if (auto it = s_globalCache->find(key); it != s_globalCache->end()) return it->second;
    Debug::LogWarning(MissingKeyWarning(key, "global"));
    return std::string(key);
}

// Tests for the key without the warning a failed GetStaticText would log.
bool LocalizationManager::HasStaticText(std::string_view key) {
    Load();
    return s_staticCache->contains(key);
}

bool LocalizationManager::HasStoryText(std::string_view key) {
    Load();
    return s_storyCache->contains(key);
}

std::vector<std::string> LocalizationManager::StaticKeys() { return SortedKeys(s_staticCache); }
std::vector<std::string> LocalizationManager::CollectionKeys() { return SortedKeys(s_collectionCache); }
std::vector<std::string> LocalizationManager::StoryKeys() { return SortedKeys(s_storyCache); }
std::vector<std::string> LocalizationManager::GlobalKeys() { return SortedKeys(s_globalCache); }

std::string LocalizationManager::GetCurrentLocale() {
    Load();
    return s_locale->Value();
}

// These replace every cache, so loading the stored locale first would only read the files twice.
void LocalizationManager::SwitchLocale(std::string_view locale) { LoadLocale(locale); }

void LocalizationManager::SwitchToDefaultLocale() { LoadLocale(c_defaultLocale); }

void LocalizationManager::ForceReload() {
    // Needed although LoadLocale binds too: s_locale is dereferenced for the argument before
    // LoadLocale starts.
    BindLocale();
    LoadLocale(s_locale->Value());
}

std::string LocalizationManager::GetPrefrerredLocale() {
    // The platform reports a language code, possibly with a region ("de", "de-AT", "de_DE").
    const std::string& language = Platform::Application::SystemLanguage();
    // Without a separator find_first_of gives npos and substr keeps the whole text. "de-AT" and
    // "DE_de" are cut to two letters and match; "deu" has three and falls back to "en".
    const std::string_view code = std::string_view(language).substr(0, language.find_first_of("-_"));
    const bool german = code.size() == 2 && (code[0] == 'd' || code[0] == 'D') && (code[1] == 'e' || code[1] == 'E');
    return german ? "de" : std::string(c_defaultLocale);
}

bool LocalizationManager::IsDefaultLocale(std::string_view locale) { return locale == c_defaultLocale; }

// LoadLocale accepts just these names and builds resource paths from them, so a new locale needs
// its own suffixed story, collections and static files.
const std::vector<std::string>& LocalizationManager::GetAllSupportedLocales() {
    static const std::vector<std::string> s_supportedLocales{"en", "de"};
    return s_supportedLocales;
}

bool LocalizationManager::IsSupportedLocale(std::string_view locale) {
    const auto& supported = GetAllSupportedLocales();
    return std::find(supported.begin(), supported.end(), locale) != supported.end();
}

void LocalizationManager::RefreshLocalizationTextsFor(Platform::SceneObject* root) {
    // Reads files only when nothing is loaded yet; to pick up changed files, call ForceReload
    // before this.
    Load();
    UpdateLocalizedTextsUnder(root);
}

// Drops only what is held in memory and writes nothing to the stored locale. The next Load binds
// the locale again and reads the files anew; lists and story segments already handed out stay
// valid through their shared pointers.
void LocalizationManager::Reset() {
    s_locale.reset();
    s_storyCache.reset();
    s_collectionCache.reset();
    s_staticCache.reset();
    s_globalCache.reset();
}
VELKORIA_PROCESS_STATE("Zephon.Localization.LocalizationManager", &LocalizationManager::Reset);

}  // namespace Zephon::Localization
