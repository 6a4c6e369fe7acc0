/*
 * Passes each value of a slider on to the mixer manager found above it. FollowSlider also reports
 * the current value at once, so the mixer is set already on waking; nothing is written to the
 * options here.
 */
#include "progression/options/AudioMixerValueSlider.h"

#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Widgets.h"
#include "progression/options/AudioMixerSettingsManager.h"
#include "progression/options/FollowSlider.h"

namespace Zephon::MenuLogic::Options {

void AudioMixerValueSlider::Fields(Platform::FieldVisitor& v) { v("AudioMixerVolumeKey", AudioMixerVolumeKey); }

void AudioMixerValueSlider::Awake() {
    _subscription = FollowSlider(*this, GetComponent<Platform::UI::Slider>(), "AudioMixerValueSlider");
}

void AudioMixerValueSlider::OnDestroy() {
    if (auto* slider = GetComponent<Platform::UI::Slider>()) slider->onValueChanged.RemoveListener(_subscription);
}

void AudioMixerValueSlider::OnValueChanged(float value) {
    // The manager is searched for on each change, and without one the value is dropped. Clamping
    // keeps a value such as 1.2 from giving 8 dB.
    if (auto* manager = GetComponentInParent<AudioMixerSettingsManager>())
        manager->SetVolume(AudioMixerVolumeKey, Platform::Math::Clamp01(value));
}

}  // namespace Zephon::MenuLogic::Options

VELKORIA_COMPONENT(Zephon::MenuLogic::Options::AudioMixerValueSlider);
