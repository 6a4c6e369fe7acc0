#pragma once
#include <memory>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/media/AudioMixer.h"

namespace Zephon::MenuLogic {

namespace Options {
class Options;
}

// Carries the three volumes from 0..1 onto the mixer's exposed decibel parameters. The options
// screen and the volume sliders lie below it and find it there.
class AudioMixerSettingsManager : public Platform::Behaviour {
public:
    static constexpr float c_silentDecibels = -80.0f;

    void Start() override;
    void Fields(Platform::FieldVisitor& v) override;

    void SetVolumeBasedOnOptions(const Options::Options& options);
    // Whether the mixer exposes the parameter is not checked: an unknown name changes nothing.
    void SetVolume(std::string_view key, float volume01);

    // Linear in decibels from -40 (just above 0) to 0 (at 1); silence below the tolerance.
    static float ToDecibels(float volume01);

    void SetAudioMixer(std::shared_ptr<Platform::AudioMixer> mixer) { _audioMixer = std::move(mixer); }

private:
    std::shared_ptr<Platform::AudioMixer> _audioMixer;
};

}  // namespace Zephon::MenuLogic
