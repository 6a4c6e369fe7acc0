#include "level/controllers/TransitionController.h"

#include "foundation/stagecore/timers/StaticRoutine.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"

namespace Zephon::Logic::Controllers {

namespace {
void SetMovementEnabled(bool enabled) {
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    if (follower && follower->Player()) follower->Player()->GetPlayerData().IsMovementEnabled = enabled;
}
}  // namespace

void TransitionController::Load(Platform::SceneObject*, StoryController*, std::shared_ptr<DifficultyController> difficulty,
                                ::Zephon::Audio::AudioController*) {
    _difficulty = std::move(difficulty);
    if (!_root) _root = Platform::SceneObject::Create("LevelTransitions");
}

Platform::Routine TransitionController::LevelIntro() { return Intro(shared_from_this()); }

Platform::Routine TransitionController::Intro(std::shared_ptr<TransitionController> self) {
    SetMovementEnabled(false);
    co_await Platform::Wait::Seconds(c_introWithoutStory);
    co_await Platform::Wait::Seconds(c_introEnd);
    SetMovementEnabled(true);
    (void)self;
}

void TransitionController::TransitionToLevel(bool) {
    if (_isInActiveTransition) {
        Platform::Debug::LogError("Tried to warp to a level twice");
        return;
    }
    Platform::Debug::Log("Transition to next level");
    _isInActiveTransition = true;
    SetMovementEnabled(false);
    ::Thornquill::StageCore::Timers::StaticRoutine::Instance()->StopAllRoutines();
}

}  // namespace Zephon::Logic::Controllers
