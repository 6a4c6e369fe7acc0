/*
 * Converts the stored volumes to decibels and sets them on the mixer, once at start and again
 * whenever a caller passes in options or a single volume. Without a mixer, calls do nothing.
 */
#include "progression/options/AudioMixerSettingsManager.h"

#include "foundation/stagecore/math/MathfExtensions.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "progression/options/OptionsPersistence.h"

namespace Zephon::MenuLogic {

void AudioMixerSettingsManager::Fields(Platform::FieldVisitor& v) { v("_audioMixer", _audioMixer); }

void AudioMixerSettingsManager::Start() { SetVolumeBasedOnOptions(Options::OptionsPersistence::Options()); }

void AudioMixerSettingsManager::SetVolumeBasedOnOptions(const Options::Options& options) {
    SetVolume("MusicVolume", options.MusicVolume());
    SetVolume("EffectsVolume", options.EffectsVolume());
    SetVolume("VoiceVolume", options.VoiceVolume());
}

void AudioMixerSettingsManager::SetVolume(std::string_view key, float volume01) {
    if (_audioMixer) _audioMixer->SetFloat(key, ToDecibels(volume01));
}

float AudioMixerSettingsManager::ToDecibels(float volume01) {
    // Zero needs its own case, since the formula below would give -40 dB for it instead of the
    // silent level.
    if (Thornquill::StageCore::MathfExtensions::IsZero(volume01)) return c_silentDecibels;
    // 1 gives 0 dB, 0.5 gives -20 dB and 0.25 gives -30 dB.
    return volume01 * 40.0f - 40.0f;
}

}  // namespace Zephon::MenuLogic

VELKORIA_COMPONENT(Zephon::MenuLogic::AudioMixerSettingsManager);
