#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/timers/SchedulerTask.h"
#include "level/story/StorySegment.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Graphic.h"

namespace Zephon::Story {

// The typewriter: tells a segment part by part on a canvas, typing each run of text out over
// its duration, with a key click per letter while no voice speaks. All timing runs on the
// scheduler's scaled clock, so a paused game freezes the story too.
class StoryCanvas : public Platform::Behaviour, public ::Thornquill::StageCore::IResetableBehaviour {
public:
    static constexpr float c_textStartDelay = 0.15f;
    static constexpr float c_partTailWithoutVoice = 0.5f;
    static constexpr float c_partTailWithVoice = 0.3f;
    // The voice is expected to run this much longer than its typed text.
    static constexpr float c_voiceLead = 1.5f;

    void Fields(Platform::FieldVisitor& v) override;
    void OnDestroy() override;

    // Takes the text component and hides the canvas.
    void Load();
    // A segment without parts ends at once with its completion; a new story while one plays
    // abandons the old one without calling its completion.
    void PlayStory(StorySegment* storySegment, bool isSkippable, StoryCompleteDelegate storySegmentCompleted);
    // Ends the current part at once and goes on with the next, unless the story or the part's
    // cinematic may not be skipped, or the story began in this very frame.
    void SkipStory();
    // Hides the canvas without calling the completion.
    void StopStory();
    // Level reload: the voice is left to the reload, the story stops.
    void OnReset() override;

    bool IsPlaying() const { return _isPlaying; }
    bool IsSkippable() const { return _isSkippable; }
    // Game time at which the current part began, and the number of parts begun.
    float SegmentStartedAt() const { return _segmentStartedAt; }
    int CurrentStoryPartIndex() const { return _currentStoryPartIndex; }
    Platform::UI::Text* TextComponent() const { return _textComponent.Get(); }

private:
    using TaskPtr = std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask>;

    // One run being typed: its text, where each UTF-16 unit ends in its bytes, and the text
    // shown before it began.
    struct Reveal {
        std::string text;
        std::vector<size_t> prefixBytes;  // bytes of the whole characters within the first n units
        std::string base;
        int visibleCount = 0;
        float duration = 0.0f;
        TaskPtr task;
    };

    void PlayNextStoryPart();
    void PlayStorySegmentPart(const StorySegmentPart& storyPart);
    void RenderStoryTextPerCharacter(const std::vector<TextPart>& textParts);
    void StartReveal(size_t index);
    void RevealStep(size_t index, float progress);
    void FinishReveal(Reveal& reveal);
    void StopCurrentStoryPart();
    void SetShownText(std::string text);

    Platform::Ref<Platform::UI::Text> _text;
    Platform::Ref<Platform::AudioSource> _typeWriterKeyAudio;

    Platform::Ref<Platform::UI::Text> _textComponent;
    std::vector<TaskPtr> _currentStoryTasks;
    std::vector<Reveal> _reveals;
    Platform::Ref<Platform::AudioSource> _currentAudio;
    StoryCompleteDelegate _currentCompletionAction;
    Platform::Ref<AbstractStoryCinematic> _currentCinematic;
    Platform::Ref<StorySegment> _currentStorySegement;
    int _currentStoryPartIndex = 0;
    int _storyStartedFrame = -1;
    float _segmentStartedAt = 0.0f;
    bool _isPlaying = false;
    bool _isSkippable = false;
};

}  // namespace Zephon::Story
