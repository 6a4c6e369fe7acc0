/*
 * Downloads the bundle of additional music and finds audio clips by name in the built-in resources
 * or in that bundle. The first component to awake survives scene loads and, if its level music
 * loads lazily, starts the download, which ends by storing the bundle in a static. LoadAudioClip
 * picks the first available name and tries the resources before the bundle. Results arrive through
 * callbacks, so a name found just in the bundle is unavailable until the download is done.
 */
#include "progression/services/MusicContentBundleManager.h"

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "platform/core/Debug.h"
#include "platform/math/ProcessState.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Resources.h"
#include "platform/services/ServiceSettings.h"
#include "progression/bundles/ContentBundleRequest.h"

namespace Zephon::MenuLogic::ContentBundles {

using Velkoria::Bundles::ContentBundlePtr;
using Velkoria::Bundles::ContentBundleRequest;
using Velkoria::Bundles::Hash128;

namespace {
constexpr const char* c_bundleName = "additional_music";
constexpr const char* c_resourceFolder = "BaseMusic/";

// Shared by CurrentSettings, OverrideSettings and Reset. As a function-local static it is built on
// first use, whatever the order of static initialisation.
std::optional<MusicContentBundleManager::Settings>& Overridden() {
    static std::optional<MusicContentBundleManager::Settings> s;
    return s;
}
}  // namespace

ContentBundlePtr MusicContentBundleManager::s_additionalMusicBundle;
Platform::Ref<Platform::SceneObject> MusicContentBundleManager::s_awakeSceneObject;

void MusicContentBundleManager::Fields(Platform::FieldVisitor& v) { v("_levelMusic", _levelMusic); }

void MusicContentBundleManager::Awake() {
    Platform::SceneObject* own = GetSceneObject();
    if (s_awakeSceneObject) {
        // A second component on the kept object must not destroy it, so only a different scene
        // object is removed.
        if (s_awakeSceneObject.Get() != own) Platform::Object::Destroy(own);
        return;
    }
    Platform::KeepAcrossSceneLoads(own);
    s_awakeSceneObject = Platform::Ref<Platform::SceneObject>(own);
    // Without level music or with lazy loading off, no download is started here.
    if (_levelMusic && _levelMusic->IsLazyLoadingEnabled()) {
        Platform::Debug::Log("Found level music: " +
                             Thornquill::StageCore::ComponentExtensions::GetFullName(
                                 dynamic_cast<Platform::Component*>(_levelMusic.Get())) +
                             " has lazy loading enabled, downloading all music assets...");
        StartRoutine(DownloadAllMusic());
    }
}

Platform::Routine MusicContentBundleManager::DownloadAllMusic() {
    const Settings settings = CurrentSettings();
    co_await LoadContentBundleFromAzure(c_bundleName, settings.hash, settings.crc,
                                        [](ContentBundlePtr bundle) { s_additionalMusicBundle = std::move(bundle); });
}

Platform::Routine MusicContentBundleManager::LoadContentBundleFromAzure(std::string contentBundleUrl, std::string hash,
                                                                        uint32_t crc, BundleCallback onLoaded) {
    // Address and name are joined as they are, so baseAddress has to bring its own closing
    // separator.
    co_await LoadContentBundle(CurrentSettings().baseAddress + contentBundleUrl, std::move(hash), crc,
                               std::move(onLoaded));
}

Platform::Routine MusicContentBundleManager::LoadContentBundle(std::string absoluteUri, std::string hash, uint32_t crc,
                                                               BundleCallback onLoaded) {
    // Bad hash, failed request and missing bundle all end the routine without calling onLoaded.
    // The parameters are taken by value because the routine can outlive the caller's strings.
    const std::optional<Hash128> version = Hash128::Parse(hash);
    if (!version) {
        Platform::Debug::LogError("Content bundle " + absoluteUri + ": the version hash '" + hash +
                                  "' is not 32 hexadecimal digits");
        co_return;
    }
    auto request = ContentBundleRequest::GetContentBundle(absoluteUri, *version, crc);
    request->caFile = CurrentSettings().caFile;
    co_await Platform::Wait::For(request->SendWebRequest());
    if (request->isNetworkError || request->isHttpError) {
        Platform::Debug::LogError("Could not download bundle from path: " + absoluteUri);
        co_return;
    }
    ContentBundlePtr bundle = request->bundle;
    if (!bundle) co_return;
    Platform::Debug::Log("Sucessfully loaded content bundle: " + bundle->Name() + " from " + absoluteUri);
    if (onLoaded) onLoaded(bundle);
}

Platform::Routine MusicContentBundleManager::LoadAudioClip(std::string preferredAudioClipName,
                                                           std::vector<std::string> fallbackAudioClipNames,
                                                           AudioClipCallback onLoaded) {
    // The order of names counts before the source: a preferred clip found just in the bundle wins
    // over a fallback in the resources.
    const std::optional<std::string> target = DetermineTargetAudioClip(preferredAudioClipName, fallbackAudioClipNames);
    if (!target || target->empty()) co_return;
    bool fromResources = false;
    // Capturing locals by reference works because the callback runs before this call returns, not
    // after a suspension.
    LoadAudioClipFromReosurces(*target, [&fromResources, &onLoaded](Platform::AudioClipPtr clip) {
        fromResources = true;
        if (onLoaded) onLoaded(std::move(clip));
    });
    // A resource that exists but does not load as a clip leaves the flag false, and the bundle
    // gets its chance.
    if (fromResources) co_return;
    // The routine works on its own copy of the bundle pointer, so a Reset during the load does not
    // empty it.
    co_await LoadAudioClipFromBundle(s_additionalMusicBundle, *target, std::move(onLoaded));
}

std::optional<std::string> MusicContentBundleManager::DetermineTargetAudioClip(
    const std::string& preferredAudioClipName, const std::vector<std::string>& fallbackAudioClipNames) {
    if (IsAudioClipAvailable(preferredAudioClipName)) return preferredAudioClipName;
    for (const std::string& name : fallbackAudioClipNames)
        if (IsAudioClipAvailable(name)) return name;
    return std::nullopt;
}

bool MusicContentBundleManager::IsAudioClipAvailable(const std::string& audioClipName) {
    // An empty name would otherwise ask the resources for the bare folder path.
    if (audioClipName.empty()) return false;
    if (Platform::Resources::Exists(c_resourceFolder + audioClipName)) return true;
    return s_additionalMusicBundle && s_additionalMusicBundle->Contains(audioClipName);
}

void MusicContentBundleManager::LoadAudioClipFromReosurces(const std::string& audioClipName,
                                                           const AudioClipCallback& onLoaded) {
    // Calls onLoaded unchecked, so it must be set; LoadAudioClip passes its own wrapper, which
    // checks the caller's.
    if (auto clip = Platform::Resources::Load<Platform::AudioClip>(c_resourceFolder + audioClipName)) onLoaded(clip);
}

Platform::Routine MusicContentBundleManager::LoadAudioClipFromBundle(ContentBundlePtr contentBundle,
                                                                     std::string audioClipName,
                                                                     AudioClipCallback onLoaded) {
    if (!contentBundle || !contentBundle->Contains(audioClipName)) co_return;
    auto request = contentBundle->LoadAssetAsync(audioClipName);
    co_await Platform::Wait::For(request);
    // An asset that is not an audio clip arrives as null, so callers must be ready for a null clip
    // on this path.
    if (onLoaded) onLoaded(std::dynamic_pointer_cast<Platform::AudioClip>(request->asset));
}

MusicContentBundleManager::Settings MusicContentBundleManager::CurrentSettings() {
    // An override replaces the configuration as a whole; the two are not merged.
    if (Overridden()) return *Overridden();
    Settings s;
    const auto& config = Platform::Services::Config::Get();
    // A missing section becomes a JSON null, which the next check turns into plain defaults.
    // Within a section, values of the wrong kind are skipped one by one.
    const auto section = config.is_object() && config.contains("musicBundle") ? config["musicBundle"] : nlohmann::json();
    if (!section.is_object()) return s;
    if (section.contains("baseAddress") && section["baseAddress"].is_string()) s.baseAddress = section["baseAddress"];
    if (section.contains("hash") && section["hash"].is_string()) s.hash = section["hash"];
    // The range is checked before narrowing: 4294967295 is taken, while 4294967296 keeps the
    // default instead of wrapping to 0. Negative numbers are not unsigned and are skipped too.
    if (section.contains("crc") && section["crc"].is_number_unsigned() && section["crc"].get<uint64_t>() <= UINT32_MAX)
        s.crc = section["crc"].get<uint32_t>();
    return s;
}

// Passing nothing removes the override, and the configuration applies again.
void MusicContentBundleManager::OverrideSettings(std::optional<Settings> settings) { Overridden() = std::move(settings); }

// Forgetting the kept object lets the next component awake as the first one. New static state of
// this class needs clearing here too.
void MusicContentBundleManager::Reset() {
    s_additionalMusicBundle.reset();
    s_awakeSceneObject.Reset();
    Overridden().reset();
}

}  // namespace Zephon::MenuLogic::ContentBundles

VELKORIA_COMPONENT(Zephon::MenuLogic::ContentBundles::MusicContentBundleManager);
VELKORIA_PROCESS_STATE("Zephon.MenuLogic.ContentBundles.MusicContentBundleManager",
                       &Zephon::MenuLogic::ContentBundles::MusicContentBundleManager::Reset);
