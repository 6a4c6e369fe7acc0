#pragma once
#include <memory>

#include "platform/core/Ref.h"
#include "platform/runtime/Routine.h"

namespace Platform {
class SceneObject;
}
namespace Zephon::Audio {
class AudioController;
}

namespace Zephon::Logic::Controllers {

class DifficultyController;
class StoryController;

// The intro and the exit that frame a level. The warp tunnel, its story and the completion
// screen come later; until then the intro keeps its timing (3 seconds without a story, then the
// 1.4-second tunnel end) and the exit only starts.
class TransitionController : public std::enable_shared_from_this<TransitionController> {
public:
    static constexpr float c_introWithoutStory = 3.0f;
    static constexpr float c_introEnd = 1.4f;

    void Load(Platform::SceneObject* levelRoot, StoryController* storyController,
              std::shared_ptr<DifficultyController> difficulty, ::Zephon::Audio::AudioController* audioController);
    // The root of the transition objects; nothing before Load.
    Platform::SceneObject* Root() const { return _root.Get(); }
    Platform::Routine LevelIntro();
    void TransitionToLevel(bool next);
    bool IsInActiveTransition() const { return _isInActiveTransition; }

private:
    static Platform::Routine Intro(std::shared_ptr<TransitionController> self);
    Platform::Ref<Platform::SceneObject> _root;
    std::shared_ptr<DifficultyController> _difficulty;
    bool _isInActiveTransition = false;
};

}  // namespace Zephon::Logic::Controllers
