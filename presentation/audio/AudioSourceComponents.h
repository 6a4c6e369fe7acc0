#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/media/Animator.h"
#include "spline/curves/CustomFollowerInterfaces.h"

namespace Platform {
class AudioSource;
}

namespace Zephon::Audio {

// Plays its source on request (an animation or interface event in the scene); stops it when
// its object is deactivated.
class AudioSourcePlayer : public Platform::Behaviour {
public:
    void PlayAudioSource();
    void OnDisable() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Ref<Platform::AudioSource> _audioSource;
};

// Plays its source at its point of the rail.
class AudioSourcePlayEvent : public Platform::Behaviour, public ::Thornquill::CurveRuntime::ICustomFollowerEvent {
public:
    void OnInit() override;
    void OnEvent() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Ref<Platform::AudioSource> _audioSource;
};

// On an animation state: plays the named source below the animated object when the state is
// entered, its pitch sinking with slow motion while the clip lasts.
class PlayAudioForState : public Platform::StateMachineBehaviour {
public:
    void OnStateEnter(Platform::Animator& animator, const Platform::AnimatorStateInfo& info, int layerIndex) override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    std::string _audioSourceName;
    float _targetPitch = 1.0f;
};

}  // namespace Zephon::Audio
