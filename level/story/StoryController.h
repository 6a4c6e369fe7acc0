#pragma once
#include <memory>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/story/StoryCanvas.h"
#include "level/story/StorySegment.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Zephon::Logic::Controllers {

// Tells the level's story on its own story canvas; a released tap or click skips a part.
// With story switched off by the difficulty, every segment completes at once, unseen.
class StoryController : public Platform::Behaviour, public ::Thornquill::StageCore::IResetableBehaviour {
public:
    static constexpr const char* c_storyCanvasTemplate = "General/StoryCanvas";

    // Builds the canvas under this object and keeps the difficulty's story switch.
    void Load(std::shared_ptr<DifficultyController> difficulty);
    void Play(::Zephon::Story::StorySegment* storySegment, bool isSkippable,
              ::Zephon::Story::StoryCompleteDelegate storySegmentCompleted);
    void Update() override;
    void OnReset() override;

    ::Zephon::Story::StoryCanvas* Canvas() const { return _storyCanvas.Get(); }
    bool EnableStory() const { return _enableStory; }

private:
    Platform::Ref<::Zephon::Story::StoryCanvas> _storyCanvas;
    bool _enableStory = true;
};

}  // namespace Zephon::Logic::Controllers
