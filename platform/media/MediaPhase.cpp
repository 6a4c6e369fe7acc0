#include "platform/media/MediaPhase.h"

#include <memory>

#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"

namespace Platform::Media {

namespace {
// Lives inside the engine's hook, so it expires with the engine that holds the hook.
std::weak_ptr<int>& HookToken() {
    static std::weak_ptr<int> token;
    return token;
}
}  // namespace

void EnsurePhase() {
    Engine* engine = Engine::Current();
    if (!engine || !HookToken().expired()) return;
    auto token = std::make_shared<int>(0);
    HookToken() = token;
    engine->AddPhaseHook(EnginePhase::Media, [token] {
        Animator::AdvanceAll();
        Animation::AdvanceAll();
        ParticleSystem::AdvanceAll();
        AudioOutput::Advance();
    });
}

}  // namespace Platform::Media
