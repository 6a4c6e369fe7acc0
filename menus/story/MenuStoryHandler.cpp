/*
 * Plays a list of story segments one after another on the canvas and then runs a finishing action.
 * The PlayStory overloads all end in the indexed one, which stores the list and starts a chain:
 * when the canvas reports a segment's end, the next index is played until the list runs out.
 * Update lets a touch or click skip the current segment.
 */
#include "menus/story/MenuStoryHandler.h"

#include "platform/input/Input.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"

namespace Zephon::MenuLogic {

VELKORIA_COMPONENT(Zephon::MenuLogic::MenuStoryHandler);

using ::Zephon::Story::StorySegment;

void MenuStoryHandler::Fields(Platform::FieldVisitor& v) { v("_storyCanvas", _storyCanvas); }

void MenuStoryHandler::Load() {
    if (auto* canvas = _storyCanvas.Get()) canvas->Load();
}

bool MenuStoryHandler::IsPlaying() const {
    auto* canvas = _storyCanvas.Get();
    return canvas && canvas->IsPlaying();
}

void MenuStoryHandler::PlayStory(StorySegment* storySegment, std::function<void()> finishedAction) {
    PlayStory(std::vector<StorySegment*>{storySegment}, 0, std::move(finishedAction));
}

void MenuStoryHandler::PlayStory(std::vector<StorySegment*> storySegments, std::function<void()> finishedAction) {
    PlayStory(std::move(storySegments), 0, std::move(finishedAction));
}

void MenuStoryHandler::PlayStory(std::vector<StorySegment*> storySegments, int index,
                                 std::function<void()> finishedAction) {
    // A new number makes callbacks of an earlier story stale. That story's finishing action is
    // replaced without being run.
    ++_generation;
    _segments.assign(storySegments.begin(), storySegments.end());
    _finishedAction = std::move(finishedAction);
    // Negative starts become 0, which keeps the unsigned cast in PlaySegmentAt valid.
    PlaySegmentAt(index < 0 ? 0 : index);
}

void MenuStoryHandler::PlaySegmentAt(int index) {
    auto* canvas = _storyCanvas.Get();
    if (static_cast<size_t>(index) >= _segments.size() || !canvas) {
        // Without a canvas nothing can be told; the menu must still go on.
        std::function<void()> finished = std::move(_finishedAction);
        // State is cleared before the action runs, because the action may start another story, and
        // clearing afterwards would wipe it.
        _finishedAction = nullptr;
        _segments.clear();
        if (finished) finished();
        return;
    }
    // Restarted per segment, so the tap that skipped one cannot skip the next at once.
    _elapsedSinceStoryStart = 0.0f;
    const unsigned generation = _generation;
    canvas->PlayStory(_segments[static_cast<size_t>(index)].Get(), true,
                      [self = Platform::Ref<MenuStoryHandler>(this), generation, index] {
                          // A story started meanwhile owns the list now.
                          if (self && generation == self->_generation) self->PlaySegmentAt(index + 1);
                      });
}

void MenuStoryHandler::Update() {
    _elapsedSinceStoryStart += Platform::Time::DeltaTime();
    auto* canvas = _storyCanvas.Get();
    if (!canvas) return;
    const bool touchEnded =
        Platform::Input::TouchCount() > 0 && Platform::Input::GetTouch(0).phase == Platform::TouchPhase::Ended;
    // Reacts to the release, not the press.
    if (!touchEnded && !Platform::Input::GetMouseButtonUp(0)) return;
    if (canvas->IsPlaying() && _elapsedSinceStoryStart > c_skipGuard) canvas->SkipStory();
}

}  // namespace Zephon::MenuLogic
