#pragma once
#include <memory>

#include "level/controllers/ControllerDeclarations.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/runtime/Routine.h"

namespace Platform {
class SceneObject;
}

namespace Zephon::Logic::Controllers {

// The warp-in that opens a level and the warp-out through the gate at the end of the rail,
// each with its story, the warp-out followed by the level's completion screen.
class TransitionController : public std::enable_shared_from_this<TransitionController> {
public:
    static constexpr const char* c_introTemplate = "LevelTransitions/WarpIntro";
    static constexpr const char* c_exitTemplate = "LevelTransitions/WarpExit";
    static constexpr float c_storyMinTime = 3.0f;

    // The stories are the level's story segments, or nothing.
    TransitionController(Platform::Behaviour* levelIntroStory = nullptr, Platform::Behaviour* levelExitStory = nullptr);

    void Load(Platform::SceneObject* mainContainer, StoryController* storyController,
              std::shared_ptr<DifficultyController> difficultyController, ::Zephon::Audio::AudioController* audioController);
    // The scene object "LevelTransitions" holding both sequences; nothing before Load.
    Platform::SceneObject* Root() const { return _rootSceneObject.Get(); }
    Platform::SceneObject* IntroTransition() const { return _levelIntroTransition.Get(); }
    Platform::SceneObject* ExitTransition() const { return _levelExitTransition.Get(); }
    bool IsInActiveTransition() const { return _isInActiveTransition; }

    Platform::Routine LevelIntro();
    // Starts the exit; the rail clock calls it with true when the rail has reached its end.
    void TransitionToLevel(bool isMoving);
    // Plays the segment as skippable and waits for its end, or waits minTime seconds of game
    // time without a segment or with stories switched off.
    Platform::Routine PlayStoryAndWait(Platform::Behaviour* storySegment, float minTime);

private:
    static Platform::Routine Intro(std::shared_ptr<TransitionController> self);
    static Platform::Routine Exit(std::shared_ptr<TransitionController> self, bool isMoving);
    static Platform::Routine StoryAndWait(std::shared_ptr<TransitionController> self,
                                          Platform::Ref<Platform::Behaviour> storySegment, float minTime);

    Platform::Ref<Platform::Behaviour> _levelIntroStory;
    Platform::Ref<Platform::Behaviour> _levelExitStory;
    Platform::Ref<Platform::SceneObject> _levelIntroTransition;
    Platform::Ref<Platform::SceneObject> _levelExitTransition;
    Platform::Ref<Platform::SceneObject> _mainContainer;
    Platform::Ref<StoryController> _storyController;
    std::shared_ptr<DifficultyController> _difficultyController;
    Platform::Ref<::Zephon::Audio::AudioController> _audioController;
    Platform::Ref<Platform::SceneObject> _rootSceneObject;
    bool _isInActiveTransition = false;
};

// Plays a story segment on the level's story controller and calls completed when it has been
// told; false when this controller cannot tell it, and completed is then never called.
bool PlayLevelStory(StoryController* storyController, Platform::Behaviour* storySegment,
                    std::function<void()> completed);

}  // namespace Zephon::Logic::Controllers
