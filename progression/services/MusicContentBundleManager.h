#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/media/AudioClip.h"
#include "platform/runtime/Routine.h"
#include "progression/bundles/ContentBundle.h"
#include "progression/neighbours/PresentationServices.h"

namespace Zephon::MenuLogic::ContentBundles {

// Owns the downloadable music bundle: the first manager of the run keeps its scene object for the
// run and, when its level music loads lazily, downloads the bundle once; clips are served by name
// from the built-in "BaseMusic/" resources first, then from the bundle.
class MusicContentBundleManager : public Platform::Behaviour {
public:
    using AudioClipCallback = std::function<void(Platform::AudioClipPtr)>;
    using BundleCallback = std::function<void(Velkoria::Bundles::ContentBundlePtr)>;

    // Belongs to the published bundle: content/config.json, "musicBundle".
    struct Settings {
        std::string baseAddress;  // ends with "/"
        std::string hash;         // 32 hexadecimal digits
        uint32_t crc = 0;
        std::string caFile;       // a CA trusted beside the system's (tests)
    };

    void Awake() override;
    void Fields(Platform::FieldVisitor& v) override;

    // onLoaded runs at most once: before the routine's first pause for a built-in clip, in a
    // later frame for one from the bundle.
    static Platform::Routine LoadAudioClip(std::string preferredAudioClipName,
                                           std::vector<std::string> fallbackAudioClipNames,
                                           AudioClipCallback onLoaded);

    static Settings CurrentSettings();
    // Tests: settings used in place of the configuration (nothing: the configuration again).
    static void OverrideSettings(std::optional<Settings> settings);
    static const Velkoria::Bundles::ContentBundlePtr& AdditionalMusicBundle() { return s_additionalMusicBundle; }
    // Engine and test side: a new run.
    static void Reset();

private:
    Platform::Routine DownloadAllMusic();
    Platform::Routine LoadContentBundleFromAzure(std::string contentBundleUrl, std::string hash, uint32_t crc,
                                                 BundleCallback onLoaded);
    Platform::Routine LoadContentBundle(std::string absoluteUri, std::string hash, uint32_t crc,
                                        BundleCallback onLoaded);

    static std::optional<std::string> DetermineTargetAudioClip(const std::string& preferredAudioClipName,
                                                               const std::vector<std::string>& fallbackAudioClipNames);
    static bool IsAudioClipAvailable(const std::string& audioClipName);
    static void LoadAudioClipFromReosurces(const std::string& audioClipName, const AudioClipCallback& onLoaded);
    static Platform::Routine LoadAudioClipFromBundle(Velkoria::Bundles::ContentBundlePtr contentBundle,
                                                     std::string audioClipName, AudioClipCallback onLoaded);

    static Velkoria::Bundles::ContentBundlePtr s_additionalMusicBundle;
    static Platform::Ref<Platform::SceneObject> s_awakeSceneObject;

    Platform::Ref<Neighbours::ILevelMusic> _levelMusic;
};

}  // namespace Zephon::MenuLogic::ContentBundles
