#include "progression/options/AudioMixerValueSlider.h"

#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Widgets.h"
#include "progression/options/AudioMixerSettingsManager.h"

namespace Zephon::MenuLogic::Options {

void AudioMixerValueSlider::Fields(Platform::FieldVisitor& v) { v("AudioMixerVolumeKey", AudioMixerVolumeKey); }

void AudioMixerValueSlider::Awake() {
    auto* slider = GetComponent<Platform::UI::Slider>();
    if (!slider) {
        Platform::Debug::LogWarning("AudioMixerValueSlider: no slider on '" + Name() + "'", GetSceneObject());
        return;
    }
    Platform::Ref<AudioMixerValueSlider> self(this);
    _subscription = slider->onValueChanged.AddListener([self](float value) {
        if (AudioMixerValueSlider* s = self.Get()) s->OnValueChanged(value);
    });
    OnValueChanged(slider->Value());
}

void AudioMixerValueSlider::OnDestroy() {
    if (auto* slider = GetComponent<Platform::UI::Slider>()) slider->onValueChanged.RemoveListener(_subscription);
}

void AudioMixerValueSlider::OnValueChanged(float value) {
    if (auto* manager = GetComponentInParent<AudioMixerSettingsManager>())
        manager->SetVolume(AudioMixerVolumeKey, Platform::Mathf::Clamp01(value));
}

}  // namespace Zephon::MenuLogic::Options

VELKORIA_COMPONENT(Zephon::MenuLogic::Options::AudioMixerValueSlider);
