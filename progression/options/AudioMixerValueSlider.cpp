#include "progression/options/AudioMixerValueSlider.h"

#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "progression/options/AudioMixerSettingsManager.h"

namespace Zephon::MenuLogic::Options {

void AudioMixerValueSlider::Fields(Platform::FieldVisitor& v) { v("AudioMixerVolumeKey", AudioMixerVolumeKey); }

void AudioMixerValueSlider::OnValueChanged(float value) {
    if (auto* manager = GetComponentInParent<AudioMixerSettingsManager>())
        manager->SetVolume(AudioMixerVolumeKey, Platform::Mathf::Clamp01(value));
}

}  // namespace Zephon::MenuLogic::Options

VELKORIA_COMPONENT(Zephon::MenuLogic::Options::AudioMixerValueSlider);
