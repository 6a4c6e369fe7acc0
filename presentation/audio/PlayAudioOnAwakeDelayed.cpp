/*
 * Plays one pooled sound a set number of seconds after the object wakes. Load requests a copy of
 * the template and stores the controller, while Awake starts the timer. The two meet in the
 * timer's callback, so Load may run before or after Awake as long as it runs before the delay
 * ends.
 */
#include "presentation/audio/PlayAudioOnAwakeDelayed.h"

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/audio/AudioController.h"
#include "presentation/script/PresentationScriptContainer.h"

namespace Zephon::Audio {

VELKORIA_COMPONENT(Zephon::Audio::PlayAudioOnAwakeDelayed);

void PlayAudioOnAwakeDelayed::Fields(Platform::FieldVisitor& v) {
    v("_soundName", _soundName);
    v("_playInSeconds", _playInSeconds);
}

void PlayAudioOnAwakeDelayed::Load(const ::Zephon::Data::PresentationScriptContainer* scriptContainer) {
    if (!scriptContainer) return;
    _audioController = scriptContainer->AudioController();
    if (auto* pool = scriptContainer->ObjectPool(); pool && !_soundName.empty())
        pool->Require(_soundName, 1, ::Thornquill::StageCore::ComponentExtensions::GetFullName(this));
}

void PlayAudioOnAwakeDelayed::Awake() {
    Platform::Ref<PlayAudioOnAwakeDelayed> self = this;
    ::Thornquill::StageCore::Timers::Scheduler::Instance().StartAfter(
        _playInSeconds,
        [self] {
            // If the component or the controller is missing when the timer fires, the sound is
            // dropped, not postponed.
            if (self && self->_audioController) self->_audioController->Play2D(self->_soundName);
        },
        true);
}

}  // namespace Zephon::Audio
