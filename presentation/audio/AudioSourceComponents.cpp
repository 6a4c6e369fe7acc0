/*
 * Plays audio sources on three kinds of cue: a direct call, a rail event and the entry of an
 * animation state. The first two use a source reference exposed through Fields and skip playback
 * when it is empty. The third looks its source up by object name on each entry, then leaves a
 * scheduler task behind that lowers the pitch while game time is slowed.
 */
#include "presentation/audio/AudioSourceComponents.h"

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Zephon::Audio::AudioSourcePlayer);
VELKORIA_COMPONENT(Zephon::Audio::AudioSourcePlayEvent);
VELKORIA_STATE_BEHAVIOUR(Zephon::Audio::PlayAudioForState);

namespace Zephon::Audio {

using ::Thornquill::StageCore::ComponentExtensions;

void AudioSourcePlayer::Fields(Platform::FieldVisitor& v) { v("_audioSource", _audioSource); }

void AudioSourcePlayer::PlayAudioSource() {
    if (auto* source = _audioSource.Get()) source->Play();
}

void AudioSourcePlayer::OnDisable() {
    if (auto* source = _audioSource.Get()) source->Stop();
}

void AudioSourcePlayEvent::Fields(Platform::FieldVisitor& v) { v("_audioSource", _audioSource); }

void AudioSourcePlayEvent::OnInit() {
    // Reported at init because OnEvent passes over a missing source without a message.
    if (!_audioSource)
        Platform::Debug::LogError("No audio source assigned @ " + ComponentExtensions::GetFullName(this));
}

void AudioSourcePlayEvent::OnEvent() {
    if (auto* source = _audioSource.Get()) source->Play();
}

void PlayAudioForState::Fields(Platform::FieldVisitor& v) {
    v("_audioSourceName", _audioSourceName);
    v("_targetPitch", _targetPitch);
}

void PlayAudioForState::OnStateEnter(Platform::Animator& animator, const Platform::AnimatorStateInfo&, int) {
    Platform::AudioSource* found = nullptr;
    // The first match wins, so of two usable sources on objects with the same name the later one
    // stays silent. The name compared is the object's, not the clip's.
    for (auto* source : animator.GetComponentsInChildren<Platform::AudioSource>(false))
        if (source->IsActiveAndEnabled() && source->GetSceneObject()->Name() == _audioSourceName) {
            found = source;
            break;
        }
    if (!found) {
        Platform::Debug::LogWarning("Audio Source '" + _audioSourceName + "' was not found in " +
                                    ComponentExtensions::GetFullName(&animator));
        return;
    }
    found->Play();
    found->SetPitch(_targetPitch);
    const float length = found->Clip() ? found->Clip()->Length() : 0.0f;
    // The task outlives this call, so it captures a Ref it can test and a copy of the pitch
    // instead of the raw pointer or this.
    Platform::Ref<Platform::AudioSource> source = found;
    const float targetPitch = _targetPitch;
    ::Thornquill::StageCore::Timers::Scheduler::Instance().StartContinous(
        length,
        [source, targetPitch](float) {
            const float scale = Platform::Time::TimeScale();
            // At time scale 0.25 the factor is 0.5, so a target pitch of 1.2 becomes 0.6. Between
            // 0.5 and 1 the clamp holds the factor at 1.
            if (source && scale < 1.0f) source->SetPitch(Platform::Math::Clamp(2.0f * scale, 0.0f, 1.0f) * targetPitch);
        },
        true);
}

}  // namespace Zephon::Audio
