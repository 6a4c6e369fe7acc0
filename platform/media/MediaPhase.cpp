/*
 * Hooks one callback into the engine's media phase that advances animators, animations, particle
 * systems and the audio output, in that fixed order.
 */
#include "platform/media/MediaPhase.h"

#include <memory>

#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"

namespace Platform::Media {

void Install(Engine& engine) {
    engine.AddPhaseHook(EnginePhase::Media, [] {
        Animator::AdvanceAll();
        Animation::AdvanceAll();
        ParticleSystem::AdvanceAll();
        AudioOutput::Advance();
    });
}

}  // namespace Platform::Media
