/*
 * Runs the sequences that open and close a level as coroutines. Load has to come first, since it
 * stores the collaborators and builds both warp objects under a root of their own, apart from the
 * level's container. Each sequence then switches ship movement off, drives its warp behaviour and
 * waits for a story or a minimum time. The exit also hides the level's container, and hands the
 * completion screen a callback that brings it back.
 */
#include "level/controllers/TransitionController.h"

#include "foundation/stagecore/timers/StaticRoutine.h"
#include "level/controllers/CallbackAwaiter.h"
#include "level/controllers/LevelControllers.h"
#include "level/controllers/WarpBehaviours.h"
#include "level/rail/DisengageableTimeController.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "presentation/audio/AudioController.h"
#include "presentation/controllers/DifficultyController.h"

namespace Zephon::Logic::Controllers {

using ::Thornquill::StageCore::Timers::StaticRoutine;
using ::Zephon::Logic::Behaviours::WarpExitLevelBehaviour;
using ::Zephon::Logic::Behaviours::WarpIntroLevelBehaviour;
using ::Zephon::RailRuntime::MainFollower;

namespace {
void SetMovementEnabled(bool enabled) {
    auto* follower = MainFollower::Instance();
    if (follower && follower->Player()) follower->Player()->GetPlayerData().IsMovementEnabled = enabled;
}

// The parent must not be null, as its transform is read without a check. A template that fails to
// load is logged and gives null, which Load treats as a sequence that is absent.
Platform::SceneObject* InstantiateUnder(const char* path, Platform::SceneObject* parent) {
    auto t = Platform::Resources::Load<Platform::Template>(path);
    if (!t) {
        Platform::Debug::LogError(std::string("Template ") + path + " could not be loaded");
        return nullptr;
    }
    return Platform::Instantiate(t, parent->GetTransform());
}
}  // namespace

// False when there is nothing to tell: no controller, or the reference is not a story segment.
bool PlayLevelStory(StoryController* story, Platform::Behaviour* segment, std::function<void()> completed) {
    // A null segment also casts to null, so one test covers both a missing segment and one of
    // another type. The callback is moved away only after that test has passed.
    auto* storySegment = dynamic_cast<::Zephon::Story::StorySegment*>(segment);
    if (!story || !storySegment) return false;
    story->Play(storySegment, true, std::move(completed));
    return true;
}

TransitionController::TransitionController(Platform::Behaviour* levelIntroStory, Platform::Behaviour* levelExitStory)
    : _levelIntroStory(levelIntroStory), _levelExitStory(levelExitStory) {}

void TransitionController::Load(Platform::SceneObject* mainContainer, StoryController* storyController,
                                std::shared_ptr<DifficultyController> difficultyController,
                                ::Zephon::Audio::AudioController* audioController) {
    _mainContainer = mainContainer;
    _storyController = storyController;
    _difficultyController = std::move(difficultyController);
    _audioController = audioController;
    // A repeated Load refreshes the references above but keeps the scene objects built the first
    // time, so the warps are not instantiated twice.
    if (_rootSceneObject) return;
    auto* root = Platform::SceneObject::Create("LevelTransitions");
    _rootSceneObject = root;
    if (auto* intro = InstantiateUnder(c_introTemplate, root)) {
        // Kept inactive until Intro switches it on, so that its warp does not play while the level
        // is still being set up.
        intro->SetActive(false);
        _levelIntroTransition = intro;
    }
    if (auto* exit = InstantiateUnder(c_exitTemplate, root)) {
        if (auto* follower = MainFollower::Instance()) {
            // Rail time is a fraction here, with 1 as the end of the rail, so the exit stands
            // where the ship arrives. Without a follower it stays where it was instantiated.
            auto end = follower->CalculatePositionAtTime(1.0f);
            exit->GetTransform()->SetPositionAndRotation(end.Position(), end.Rotation());
        }
        _levelExitTransition = exit;
    }
}

Platform::Routine TransitionController::PlayStoryAndWait(Platform::Behaviour* storySegment, float minTime) {
    return StoryAndWait(shared_from_this(), storySegment, minTime);
}

Platform::Routine TransitionController::StoryAndWait(std::shared_ptr<TransitionController> self,
                                                     Platform::Ref<Platform::Behaviour> storySegment, float minTime) {
    // Without a difficulty controller stories count as switched off, and the minimum time is
    // waited instead.
    bool storyOn = self->_difficultyController && self->_difficultyController->EnableStory();
    // Shared between the callback and this coroutine, so that the code after the wait can tell
    // whether a story really ran.
    auto played = std::make_shared<bool>(false);
    if (storySegment && storyOn) {
        // Made before the co_await: a lambda inside the awaited expression is destroyed twice.
        std::function<void(Platform::Action)> play = [self, storySegment, played](Platform::Action storyComplete) {
            *played = PlayLevelStory(self->_storyController.Get(), storySegment.Get(), storyComplete);
            // A story that could not start will not report its end, so the wait is completed here;
            // otherwise the coroutine would hang. The flag stays false, and the minimum time below
            // still applies.
            if (!*played) storyComplete();
        };
        Platform::Routine wait = ::Zephon::Utilities::CallbackAwaiter::YieldForCallback(std::move(play));
        co_await std::move(wait);
    }
    if (!*played) co_await Platform::Wait::Seconds(minTime);
}

Platform::Routine TransitionController::LevelIntro() { return Intro(shared_from_this()); }

// Static, with the controller passed as a shared pointer by value: the coroutine's own copy keeps
// it alive across every suspension.
Platform::Routine TransitionController::Intro(std::shared_ptr<TransitionController> self) {
    SetMovementEnabled(false);
    Platform::Ref<WarpIntroLevelBehaviour> warpIn;
    if (auto* intro = self->_levelIntroTransition.Get()) {
        // The search has to include inactive objects, since the intro is still switched off at
        // this point. The tint is applied before activation, so the tunnel appears in its final
        // colour.
        warpIn = intro->GetComponentInChildren<WarpIntroLevelBehaviour>(true);
        if (warpIn && self->_difficultyController && self->_difficultyController->IsUltraHard()) warpIn->SetUltraHardMode();
        intro->SetActive(true);
    }
    co_await self->PlayStoryAndWait(self->_levelIntroStory.Get(), c_storyMinTime);
    if (warpIn) {
        Platform::Routine endIntro = WarpIntroLevelBehaviour::EndIntro(warpIn);
        co_await std::move(endIntro);
    } else {
        // Lasts as long as the wait inside EndIntro, so the intro keeps its timing when there is
        // no warp behaviour.
        co_await Platform::Wait::Seconds(WarpIntroLevelBehaviour::c_transitionToTarget);
    }
    if (auto* intro = self->_levelIntroTransition.Get()) intro->SetActive(false);
    SetMovementEnabled(true);
}

void TransitionController::TransitionToLevel(bool isMoving) {
    if (_isInActiveTransition) {
        Platform::Debug::LogError("Tried to warp to a level twice");
        return;
    }
    Platform::Debug::Log("Transition to next level");
    _isInActiveTransition = true;
    SetMovementEnabled(false);
    // Has to precede the start below, or the exit routine would be stopped along with the others.
    StaticRoutine::Instance()->StopAllRoutines();
    StaticRoutine::Instance()->StartRoutine(Exit(shared_from_this(), isMoving));
}

Platform::Routine TransitionController::Exit(std::shared_ptr<TransitionController> self, bool isMoving) {
    Platform::Ref<WarpExitLevelBehaviour> warpOut;
    if (auto* exit = self->_levelExitTransition.Get()) warpOut = exit->GetComponentInChildren<WarpExitLevelBehaviour>(true);
    if (warpOut) {
        // The mode and IsMoving must both be set before BeginExit, which reads them to pick the
        // gate effect and the starting speed.
        if (self->_difficultyController && self->_difficultyController->IsUltraHard()) warpOut->SetUltraHardMode();
        warpOut->IsMoving = isMoving;
    }
    if (auto* audio = self->_audioController.Get()) audio->StopLevelMusic();
    if (warpOut) {
        Platform::Routine beginExit = WarpExitLevelBehaviour::BeginExit(warpOut);
        co_await std::move(beginExit);
    }

    Platform::Ref<::Zephon::Logic::Behaviours::DisengageableTimeController> railClock;
    if (auto* root = self->_mainContainer.Get()) {
        // Looked up now and kept as a reference, so that the completion callback can enable the
        // clock again once the container is back.
        railClock = root->GetComponentInChildren<::Zephon::Logic::Behaviours::DisengageableTimeController>(true);
        // Hidden only after BeginExit, when the tunnel is already on. The warp objects hang under
        // their own root and so are not switched off with the level.
        root->SetActive(false);
    }
    co_await self->PlayStoryAndWait(self->_levelExitStory.Get(), c_storyMinTime);

    self->_isInActiveTransition = false;
    if (!warpOut) co_return;
    Platform::Ref<Platform::SceneObject> levelRoot = self->_mainContainer;
    // The callback captures references instead of the controller, and checks each one when it
    // runs, because the player may stay on the completion screen for any length of time. The
    // container is activated first, then the ship and the clock are enabled.
    warpOut->ShowLevelCompletionScreen([levelRoot, railClock] {
        if (auto* root = levelRoot.Get()) root->SetActive(true);
        if (auto* follower = MainFollower::Instance())
            if (auto* ship = follower->Player()) ship->SetEnabled(true);
        if (auto* clock = railClock.Get()) clock->SetEnabled(true);
    });
}

}  // namespace Zephon::Logic::Controllers
