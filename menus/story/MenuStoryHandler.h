#pragma once
#include <functional>
#include <vector>

#include "level/story/StoryCanvas.h"
#include "level/story/StorySegment.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Zephon::MenuLogic {

// Tells story segments one after another on a story canvas outside levels (galaxy map,
// credits, intro scene). A tap released more than 0.1 s after a segment began skips its
// current part, so the tap that started the story does not skip it too.
class MenuStoryHandler : public Platform::Behaviour {
public:
    static constexpr float c_skipGuard = 0.1f;

    void Fields(Platform::FieldVisitor& v) override;
    void Awake() override { Load(); }
    void Update() override;

    // Hides the canvas.
    void Load();
    // Each segment is skippable; finishedAction runs after the last one, at once when there
    // are none from index on. A null segment is told as one without parts.
    void PlayStory(::Zephon::Story::StorySegment* storySegment, std::function<void()> finishedAction);
    void PlayStory(std::vector<::Zephon::Story::StorySegment*> storySegments, std::function<void()> finishedAction);
    void PlayStory(std::vector<::Zephon::Story::StorySegment*> storySegments, int index,
                   std::function<void()> finishedAction);

    ::Zephon::Story::StoryCanvas* StoryCanvas() const { return _storyCanvas.Get(); }
    void SetStoryCanvas(::Zephon::Story::StoryCanvas* canvas) { _storyCanvas = canvas; }
    bool IsPlaying() const;

private:
    void PlaySegmentAt(int index);

    Platform::Ref<::Zephon::Story::StoryCanvas> _storyCanvas;
    float _elapsedSinceStoryStart = 0.0f;
    // The list being told and what runs after it; a new PlayStory replaces both.
    std::vector<Platform::Ref<::Zephon::Story::StorySegment>> _segments;
    std::function<void()> _finishedAction;
    unsigned _generation = 0;
};

}  // namespace Zephon::MenuLogic
