/*
 * Plays a story segment as a chain of timed parts, each with typed text and optionally a voice, a
 * camera target and a cinematic. PlayStory resets the canvas and starts the first part; every part
 * schedules a task that starts the next, and when no part is left the canvas hides and the
 * completion runs. Each text run becomes a Reveal, started by its own task and addressed by index.
 * The tasks of a part are collected in _currentStoryTasks, so that ending, skipping or stopping a
 * part cancels whatever is still pending.
 */
#include "level/story/StoryCanvas.h"

#include "foundation/stagecore/timers/Scheduler.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/Debug.h"
#include "platform/math/Math.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"

namespace Zephon::Story {

VELKORIA_COMPONENT(Zephon::Story::StoryCanvas);

using ::Thornquill::StageCore::Timers::Scheduler;
using ::Zephon::RailRuntime::MainFollower;

namespace {

// The key click sounds for ASCII letters only ("[a-z]|[A-Z]").
bool IsKeystroke(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// prefix[n] = bytes of the whole characters within the first n UTF-16 units of the text. A
// character outside the basic plane takes two units and shows once both are due; a malformed
// byte counts as one unit, as TextPart counts it.
std::vector<size_t> Utf16Prefixes(const std::string& utf8) {
    // For "a" followed by a four-byte character the result is {0, 1, 1, 5}: the first of its two
    // units adds no bytes. An empty text gives {0}, so the size is always the unit count plus one.
    std::vector<size_t> prefix{0};
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        const std::string_view rest(utf8.data() + i, n - i);
        size_t length = 1;
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
        if (length > rest.size()) length = 1;
        const int units = TextPart::CharacterCount(rest.substr(0, length));
        if (units != (length == 4 ? 2 : 1)) length = 1;  // malformed: one byte, one unit
        if (length == 4) prefix.push_back(i);
        i += length;
        prefix.push_back(i);
    }
    return prefix;
}

}  // namespace

void StoryCanvas::Fields(Platform::FieldVisitor& v) {
    v("_text", _text);
    v("_typeWriterKeyAudio", _typeWriterKeyAudio);
}

void StoryCanvas::OnDestroy() {
    // The scheduler outlives the canvas: nothing of it may fire afterwards.
    for (auto& task : _currentStoryTasks)
        if (task) task->Stop();
    _currentStoryTasks.clear();
    _reveals.clear();
    _currentCompletionAction = nullptr;
}

void StoryCanvas::Load() {
    _textComponent = _text.Get();
    // Forgotten first, because StopStory stops whatever voice is still held here.
    _currentAudio = nullptr;
    StopStory();
}

void StoryCanvas::OnReset() {
    _currentAudio = nullptr;
    StopStory();
}

void StoryCanvas::PlayStory(StorySegment* storySegment, bool isSkippable, StoryCompleteDelegate storySegmentCompleted) {
    // Cancels the old story's tasks before its state is overwritten; a task left over would call
    // PlayNextStoryPart on the new segment.
    StopStory();
    _isPlaying = true;
    _isSkippable = isSkippable;
    GetSceneObject()->SetActive(true);
    _currentStorySegement = storySegment;
    _currentStoryTasks.clear();
    _currentCompletionAction = std::move(storySegmentCompleted);
    _currentStoryPartIndex = 0;
    _storyStartedFrame = Platform::Time::FrameCount();
    PlayNextStoryPart();
}

void StoryCanvas::PlayNextStoryPart() {
    StorySegment* segment = _currentStorySegement.Get();
    const int count = segment ? static_cast<int>(segment->Parts().size()) : 0;
    if (_currentStoryPartIndex < count) {
        StopCurrentStoryPart();
        const StorySegmentPart part = segment->Parts()[static_cast<size_t>(_currentStoryPartIndex)];
        // Counted before playing, so the index already names the next part when the task or a skip
        // comes back here.
        ++_currentStoryPartIndex;
        PlayStorySegmentPart(part);
        return;
    }
    // Taken first: the completion may start the next story on this canvas.
    StoryCompleteDelegate completed = std::move(_currentCompletionAction);
    _currentCompletionAction = nullptr;
    // The canvas must be idle before the completion runs; stopping afterwards would end a story
    // that the completion had just started.
    StopStory();
    if (completed) completed();
}

void StoryCanvas::PlayStorySegmentPart(const StorySegmentPart& storyPart) {
    SetShownText(std::string());
    _segmentStartedAt = Platform::Time::TimeSinceStart();

    Platform::AudioSource* voice = storyPart.Audio();
    // A voice clip of 4.0 seconds gives 4.3 in all; without a voice, text parts of 1.0 and 1.5
    // seconds give 3.0. Parts without text count here too, as pauses.
    float partLength = 0.0f;
    if (voice) {
        partLength = (voice->Clip() ? voice->Clip()->Length() : 0.0f) + c_partTailWithVoice;
    } else {
        for (const auto& textPart : storyPart.TextParts()) partLength += textPart.Duration();
        partLength += c_partTailWithoutVoice;
    }

    Platform::Transform* zoomTarget = storyPart.ZoomTarget();
    if (MainFollower* follower = MainFollower::Instance()) {
        if (auto* player = follower->Player()) {
            auto& data = player->GetPlayerData();
            // Also written when null, so a part without a zoom target releases the target of the
            // part before.
            data.CameraTarget = zoomTarget;
            Platform::Transform* followerTransform = follower->FollowerTransform();
            if (zoomTarget && followerTransform)
                data.CameraOffset = followerTransform->Up() * 0.3f + followerTransform->Forward() * 2.0f;
        }
    } else if (zoomTarget) {
        Platform::Debug::LogWarning("Zoom targets are not supported when not in a level scene.");
    }

    if (auto* playing = _currentAudio.Get()) playing->Stop();
    if (voice) voice->Play();
    // Set before the text is laid out, since RenderStoryTextPerCharacter reads the voice length
    // from it.
    _currentAudio = voice;

    RenderStoryTextPerCharacter(storyPart.TextParts());

    if (auto* cinematic = _currentCinematic.Get()) cinematic->Stop();
    _currentCinematic = storyPart.Cinematic();
    if (auto* cinematic = _currentCinematic.Get()) cinematic->PlayCinematic(partLength);

    _currentStoryTasks.push_back(Scheduler::Instance().StartAfter(partLength, [this] { PlayNextStoryPart(); }, true));
}

// Stretches or shortens the text to fit the voice. A clip of 6.5 seconds leaves 5.0 for typing;
// with 4.0 seconds of text the factor is 1.25, so a run of 2.0 seconds types for 2.5. Without a
// usable voice or text time the factor is 1 and the written durations hold.
void StoryCanvas::RenderStoryTextPerCharacter(const std::vector<TextPart>& textParts) {
    float textTime = 0.0f;
    for (const auto& textPart : textParts)
        if (textPart.Text()) textTime += textPart.Duration();
    float voiceTime = 0.0f;
    if (auto* voice = _currentAudio.Get())
        voiceTime = std::max(0.0f, (voice->Clip() ? voice->Clip()->Length() : 0.0f) - c_voiceLead);
    // A voiced part of pauses and markup only has no text time to stretch.
    const float factor = voiceTime > 0.0f && textTime > 0.0f ? voiceTime / textTime : 1.0f;

    _reveals.clear();
    _reveals.reserve(textParts.size());
    float cursor = c_textStartDelay;
    for (const auto& textPart : textParts) {
        if (const auto& text = textPart.Text()) {
            const size_t index = _reveals.size();
            Reveal& reveal = _reveals.emplace_back();
            reveal.text = *text;
            reveal.duration = textPart.Duration() * factor;
            if (reveal.duration > 0.0f) reveal.prefixBytes = Utf16Prefixes(reveal.text);
            _currentStoryTasks.push_back(
                Scheduler::Instance().StartAfter(cursor, [this, index] { StartReveal(index); }, true));
        }
        cursor += factor * textPart.Duration();
    }
}

void StoryCanvas::StartReveal(size_t index) {
    // A run still typing when the next one falls due (a long frame, fast text) is completed
    // first, so the next run builds on the whole of it.
    for (size_t i = 0; i < index; ++i) FinishReveal(_reveals[i]);
    Reveal& reveal = _reveals[index];
    // A run without duration is appended whole and gets no task, so FinishReveal later passes over
    // it.
    if (reveal.duration <= 0.0f) {
        reveal.visibleCount = -1;
        SetShownText(_textComponent ? _textComponent->GetText() + reveal.text : reveal.text);
        return;
    }
    // Read after the loop above, so it holds the complete text of the earlier runs.
    reveal.base = _textComponent ? _textComponent->GetText() : std::string();
    reveal.visibleCount = 0;
    reveal.task = Scheduler::Instance().StartContinous(
        reveal.duration, [this, index](float t) { RevealStep(index, t); }, true);
    _currentStoryTasks.push_back(reveal.task);
}

void StoryCanvas::RevealStep(size_t index, float progress) {
    Reveal& reveal = _reveals[index];
    const int length = static_cast<int>(reveal.prefixBytes.size()) - 1;
    // Progress is turned into whole units: 10 units at 0.44 show 4. A step that adds none is
    // dropped, so the text is set only when it grows.
    const int n = Platform::Math::RoundToInt(static_cast<float>(length) * progress);
    if (n <= reveal.visibleCount || n > length) return;
    reveal.visibleCount = n;
    SetShownText(reveal.base + reveal.text.substr(0, reveal.prefixBytes[static_cast<size_t>(n)]));
    const bool voicePlaying = _currentAudio && _currentAudio->IsPlaying();
    auto* keys = _typeWriterKeyAudio.Get();
    if (voicePlaying || !keys) return;
    // Only the last unit of a step is tested: going from 2 to 5 units gives at most one click. n
    // is at least 1 here, because visibleCount never falls below 0 for a typed run.
    const size_t start = reveal.prefixBytes[static_cast<size_t>(n - 1)];
    const size_t end = reveal.prefixBytes[static_cast<size_t>(n)];
    if (end == start + 1 && IsKeystroke(reveal.text[start])) keys->PlayOneShot(keys->Clip());
}

void StoryCanvas::FinishReveal(Reveal& reveal) {
    // No task means the run has not begun, was shown whole at once or is already finished.
    if (!reveal.task) return;
    const int length = static_cast<int>(reveal.prefixBytes.size()) - 1;
    if (reveal.visibleCount < length) {
        reveal.visibleCount = length;
        SetShownText(reveal.base + reveal.text);
    }
    reveal.task->Stop();
    reveal.task = nullptr;
}

void StoryCanvas::StopCurrentStoryPart() {
    // Stopping a task may run code that starts others: work on a list of our own.
    std::vector<TaskPtr> tasks;
    tasks.swap(_currentStoryTasks);
    for (auto& task : tasks)
        if (task) task->Stop();
    for (auto& reveal : _reveals) reveal.task = nullptr;
    if (auto* voice = _currentAudio.Get()) voice->Stop();
    SetShownText(std::string());
    if (auto* cinematic = _currentCinematic.Get()) cinematic->Stop();
}

// The completion stays stored but cannot run: the task that ends the part is stopped, and
// SkipStory gives up once _isPlaying is false.
void StoryCanvas::StopStory() {
    if (MainFollower* follower = MainFollower::Instance()) {
        if (auto* player = follower->Player()) {
            auto& data = player->GetPlayerData();
            data.CameraTarget = nullptr;
            data.CameraOffset = Platform::Vector3(0.0f);
        }
    }
    GetSceneObject()->SetActive(false);
    StopCurrentStoryPart();
    _isPlaying = false;
}

void StoryCanvas::SkipStory() {
    if (!_isPlaying || !_isSkippable) return;
    // The tap that set the story going (the last shot of a battle, say) must not also skip it.
    if (Platform::Time::FrameCount() == _storyStartedFrame) return;
    if (auto* cinematic = _currentCinematic.Get(); cinematic && !cinematic->IsSkippable()) return;
    // On the last part this ends the story and calls the completion, just as if it had run out.
    PlayNextStoryPart();
}

void StoryCanvas::SetShownText(std::string text) {
    auto* textComponent = _textComponent.Get();
    if (!textComponent) return;
    textComponent->SetText(std::move(text));
    textComponent->ForceMeshUpdate();
}

}  // namespace Zephon::Story
