#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Zephon::MenuLogic::Options {

// Applies a volume slider's value to its mixer parameter while the player drags it, before
// anything is saved.
class AudioMixerValueSlider : public Platform::Behaviour {
public:
    // "MusicVolume", "EffectsVolume" or "VoiceVolume".
    std::string AudioMixerVolumeKey;

    void Fields(Platform::FieldVisitor& v) override;
    // Follows the slider widget on the same object from its creation on, starting with its
    // current value.
    void Awake() override;
    void OnDestroy() override;

    // Clamped to 0..1, then set on the mixer manager of this object or its nearest ancestor.
    void OnValueChanged(float value);

private:
    Platform::Subscription _subscription;
};

}  // namespace Zephon::MenuLogic::Options
