#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/media/AudioClip.h"
#include "presentation/script/IPresentationBehavior.h"
#include "progression/neighbours/PresentationServices.h"
#include "spline/curves/CustomFollowerInterfaces.h"

namespace Platform {
class AudioSource;
}

namespace Zephon::Audio {

class AudioController;

// The level's music source; a lazy one keeps only its clip's name and fetches the clip through
// the music bundle when it starts.
class LevelMusic : public Platform::Behaviour, public ::Zephon::Neighbours::ILevelMusic {
public:
    static constexpr const char* c_preferredFallback = "m1_epic_ConcertoForStrings&Steel";
    static constexpr const char* c_lastFallback = "1_OrchestralAction";

    bool IsLazyLoadingEnabled() const override { return _lazyLoadingEnabled; }
    const std::string& OriginalClipName() const { return _originalClipName; }
    void EnableLazyLoading();

    void Start() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Routine LoadLazyClip();
    void OnLoaded(const Platform::AudioClipPtr& clip);

    std::string _originalClipName;
    bool _lazyLoadingEnabled = false;
};

// Changes the clip of a running music source at a point of the rail.
class MusicSwitchEvent : public Platform::Behaviour, public ::Thornquill::CurveRuntime::ICustomFollowerEvent {
public:
    void OnInit() override;
    void OnEvent() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Ref<Platform::AudioSource> _musicSource;
    Platform::AudioClipPtr _targetClip;
    float _startTime = 0.0f;
    float _volume = 1.0f;
};

// Lowers the music's pitch to nothing over its span of the rail.
class MusicDropFollower : public Platform::Behaviour, public ::Thornquill::CurveRuntime::ICustomFollowerUpdate {
public:
    void OnInit() override;
    void OnUpdate(float t) override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Ref<Platform::AudioSource> _musicSource;
};

}  // namespace Zephon::Audio

namespace Zephon::Graphics::ScriptEvents {

// Switches the level's music on at its point of the rail and hands it to the audio controller.
class EnableMusicEvent : public Platform::Behaviour,
                         public ::Thornquill::CurveRuntime::ICustomFollowerEvent,
                         public ::Zephon::Data::IPresentationBehavior {
public:
    Platform::Ref<Platform::AudioSource> Music;

    void Load(const ::Zephon::Data::PresentationScriptContainer* container) override;
    void OnInit() override {}
    void OnEvent() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Ref<::Zephon::Audio::AudioController> _audioController;
};

}  // namespace Zephon::Graphics::ScriptEvents
