#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "progression/localization/LocalizedStorySegment.h"
#include "progression/localization/StaticResources.h"

namespace Platform {
class SceneObject;
}

namespace Zephon::Localization {

// Texts of the current locale from four keyed-section files, loaded on first use. A key that
// is missing logs a warning and comes back as the text itself.
class LocalizationManager {
public:
    static constexpr std::string_view c_defaultLocale = "en";
    static constexpr std::string_view c_localeKey = "LocalizationManager.Locale";

    // Ensures a current locale and loads it when nothing is loaded yet; every lookup calls it.
    static void Load();

    static std::string GetStaticText(std::string_view key);
    static std::string GetStaticText(StaticResources staticResource);
    // Shared with the cache: callers only read it, and may keep it across a locale switch.
    static std::shared_ptr<const std::vector<std::string>> GetCollectionTexts(std::string_view key);
    static std::shared_ptr<const Story::LocalizedStorySegment> GetStoryText(std::string_view key);
    static std::string GetGlobalText(std::string_view key);
    static bool HasStaticText(std::string_view key);
    static bool HasStoryText(std::string_view key);

    // The keys of each cache, sorted.
    static std::vector<std::string> StaticKeys();
    static std::vector<std::string> CollectionKeys();
    static std::vector<std::string> StoryKeys();
    static std::vector<std::string> GlobalKeys();

    static std::string GetCurrentLocale();
    static void SwitchLocale(std::string_view locale);
    static void SwitchToDefaultLocale();
    static void ForceReload();
    // Makes the locale current, stores it and loads its files. The locale names a resource
    // path, so anything but a supported locale (an empty one included) means "en".
    static void LoadLocale(std::string_view locale);

    // "de" when the system language is German, else "en".
    static std::string GetPrefrerredLocale();
    static bool IsDefaultLocale(std::string_view locale);
    static const std::vector<std::string>& GetAllSupportedLocales();

    // Load(), then UpdateLocalization() on every ILocalizedText under root, root included,
    // inactive ones included, in hierarchy order.
    static void RefreshLocalizationTextsFor(Platform::SceneObject* root);

    // Engine and test side: forgets the loaded texts and the bound locale.
    static void Reset();

private:
    static void BindLocale();
    static bool IsSupportedLocale(std::string_view locale);
    static void UpdateLocalizedTextsUnder(Platform::SceneObject* root);
};

}  // namespace Zephon::Localization
