/*
 * Handles the level's music from loading the clip to the changes made along the rail. A lazy
 * LevelMusic gives up its clip and keeps the name; on Start a routine asks the bundle manager for
 * the clip, and OnLoaded puts the result on the source. The rail components work on sources
 * assigned to them: one swaps the clip, one bends the pitch, and one activates the music and
 * registers it with the audio controller. That registration needs Load to have run before OnEvent;
 * without it the object is still activated.
 */
#include "presentation/audio/LevelMusic.h"

#include <functional>
#include <vector>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/audio/AudioController.h"
#include "presentation/script/PresentationScriptContainer.h"
#include "progression/services/MusicContentBundleManager.h"

VELKORIA_COMPONENT(Zephon::Audio::LevelMusic);
VELKORIA_COMPONENT(Zephon::Audio::MusicSwitchEvent);
VELKORIA_COMPONENT(Zephon::Audio::MusicDropFollower);
VELKORIA_COMPONENT(Zephon::Graphics::ScriptEvents::EnableMusicEvent);

namespace Zephon::Audio {

using ::Thornquill::StageCore::ComponentExtensions;

void LevelMusic::Fields(Platform::FieldVisitor& v) {
    v("_originalClipName", _originalClipName);
    v("_lazyLoadingEnabled", _lazyLoadingEnabled);
}

// Makes a music source lazy by recording the clip's name and then clearing the clip. The name has
// to be read first, because it is all that is left for finding the clip again. A second call would
// see no clip and overwrite the name with an empty string, hence the early return.
void LevelMusic::EnableLazyLoading() {
    if (_lazyLoadingEnabled) {
        Platform::Debug::LogWarning("You cannot make an already lazy loaded music lazy");
        return;
    }
    auto* source = GetComponent<Platform::AudioSource>();
    _originalClipName = source && source->Clip() ? source->Clip()->Name() : std::string();
    _lazyLoadingEnabled = true;
    if (source) source->SetClip(nullptr);
}

void LevelMusic::Start() { StartRoutine(LoadLazyClip()); }

Platform::Routine LevelMusic::LoadLazyClip() {
    // Start launches this routine for every LevelMusic, so one that kept its clip leaves here.
    if (!_lazyLoadingEnabled) co_return;
    auto* source = GetComponent<Platform::AudioSource>();
    if (source && source->Clip())
        Platform::Debug::LogWarning("Level music had level loading disabled, but still a clip was set.");
    Platform::Debug::Log("Searching: " + _originalClipName);
    // The load can finish after this component is gone, so the callback holds a Ref and tests it
    // instead of capturing this.
    Platform::Ref<LevelMusic> self = this;
    std::vector<std::string> fallbacks;
    fallbacks.emplace_back(c_preferredFallback);
    fallbacks.emplace_back(c_lastFallback);
    // Made before the co_await: a lambda inside the awaited expression is destroyed twice.
    std::function<void(Platform::AudioClipPtr)> onLoaded = [self](Platform::AudioClipPtr clip) {
        if (self) self->OnLoaded(clip);
    };
    Platform::Routine load = ::Zephon::MenuLogic::ContentBundles::MusicContentBundleManager::LoadAudioClip(
        _originalClipName, std::move(fallbacks), std::move(onLoaded));
    co_await std::move(load);
}

void LevelMusic::OnLoaded(const Platform::AudioClipPtr& clip) {
    // A bundle asset of another kind arrives as nothing: the source keeps what it has.
    if (!clip) {
        Platform::Debug::LogWarning("Level music " + ComponentExtensions::GetFullName(this) +
                                    " received no audio clip for " + _originalClipName);
        return;
    }
    Platform::Debug::Log("Found: " + clip->Name());
    auto* source = GetComponent<Platform::AudioSource>();
    if (!source) return;
    source->SetClip(clip);
    // When the object woke there was no clip to play, so playing on awake is made up for here. A
    // source that is inactive or disabled just receives the clip.
    if (source->PlayOnAwake() && source->IsActiveAndEnabled()) source->Play();
}

void MusicSwitchEvent::Fields(Platform::FieldVisitor& v) {
    v("_musicSource", _musicSource);
    v("_targetClip", _targetClip);
    v("_startTime", _startTime);
    v("_volume", _volume);
}

void MusicSwitchEvent::OnInit() {
    // The two references are checked separately, so one init can log two errors. OnEvent needs
    // both and returns silently if either is missing.
    if (!_musicSource) Platform::Debug::LogError("No music source assigned @" + ComponentExtensions::GetFullName(this));
    if (!_targetClip) Platform::Debug::LogError("No target clip assigned @" + ComponentExtensions::GetFullName(this));
}

void MusicSwitchEvent::OnEvent() {
    auto* source = _musicSource.Get();
    if (!source || !_targetClip) return;
    source->SetClip(_targetClip);
    source->Play();
    // Set after the clip has been assigned and started, so the position applies to the new clip
    // and not to the one it replaces.
    source->SetTime(_startTime);
    // Clears a pitch left on the source, for example by a MusicDropFollower that ended at 0, at
    // which the new clip would not advance.
    source->SetPitch(1.0f);
    source->SetVolume(_volume);
}

void MusicDropFollower::Fields(Platform::FieldVisitor& v) { v("_musicSource", _musicSource); }

void MusicDropFollower::OnInit() {
    if (!_musicSource) Platform::Debug::LogError("No music source assigned @" + ComponentExtensions::GetFullName(this));
}

void MusicDropFollower::OnUpdate(float t) {
    // Worked out afresh from t instead of being lowered step by step, so skipped or repeated
    // updates cause no drift: t = 0.25 gives a pitch of 0.75, and t = 1 gives 0.
    if (auto* source = _musicSource.Get()) source->SetPitch(Platform::Math::Lerp(1.0f, 0.0f, t));
}

}  // namespace Zephon::Audio

namespace Zephon::Graphics::ScriptEvents {

void EnableMusicEvent::Fields(Platform::FieldVisitor& v) { v("Music", Music); }

void EnableMusicEvent::Load(const ::Zephon::Data::PresentationScriptContainer* container) {
    // A null container leaves the reference as it was, and OnEvent copes with an empty one.
    if (container) _audioController = container->AudioController();
}

void EnableMusicEvent::OnEvent() {
    auto* music = Music.Get();
    if (!music) return;
    Platform::SceneObject* object = music->GetSceneObject();
    // Detached before activation: under an inactive parent the object would stay inactive in the
    // scene despite SetActive, and a parent that is destroyed would take the music with it.
    object->GetTransform()->SetParent(nullptr, true);
    object->SetActive(true);
    if (auto* audio = _audioController.Get()) audio->RegisterLevelMusic(music);
}

}  // namespace Zephon::Graphics::ScriptEvents
