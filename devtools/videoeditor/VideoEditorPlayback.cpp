/*
 * Records touch strokes with their times and feeds them back to the game on a later run. The
 * control installs one of two samplers into the input handler: the recorder passes real strokes on
 * while storing them, and the playback sampler sends stored ones when their time comes. Both
 * inherit a clock that starts at their construction, and both share one map of samples with the
 * control, which therefore outlives any single sampler. Pausing has to stop the rail and the
 * sampler's clock together, or strokes would land at the wrong place on the rail.
 */
#include "devtools/videoeditor/VideoEditorPlayback.h"

#include <fmt/format.h>

#include "foundation/stagecore/input/AsyncInputHandler.h"
#include "foundation/stagecore/input/StageTouchPointSampler.h"
#include "level/controllers/TimeController.h"
#include "level/rail/DisengageableTimeController.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Time.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "spline/curves/MainContainer.h"

namespace Zephon::VideoEditor::Playback {

using ::Thornquill::StageCore::Input::AsyncInputHandler;
using ::Thornquill::StageCore::Input::IStageTouchPointSampler;
using ::Thornquill::StageCore::Input::StageTouchPointSampler;
using ::Thornquill::StageCore::Input::TouchSamplesReceived;

namespace {
float SinceLevelLoad() { return Platform::Time::TimeSinceLevelLoad(); }
}  // namespace

PausableRunTime::PausableRunTime() : _initialTime(SinceLevelLoad()) {}

// This keeps growing during a pause; the paused span is only taken out when Resume is called.
float PausableRunTime::Now() const { return SinceLevelLoad() - _initialTime; }

void PausableRunTime::Pause() {
    if (_isPaused) return;
    _isPaused = true;
    _pauseTime = SinceLevelLoad();
}

void PausableRunTime::Resume() {
    if (!_isPaused) return;
    _isPaused = false;
    // Moves the start forward by the length of the pause. For a clock started at 10, paused at 14
    // and resumed at 20, the start becomes 16, so Now gives 4 again, as it did when the pause
    // began.
    _initialTime += SinceLevelLoad() - _pauseTime;
}

RecordingInputHandlerDecorator::RecordingInputHandlerDecorator(std::shared_ptr<IStageTouchPointSampler> decoratee,
                                                               std::shared_ptr<RecordedSamples> recordedSamples)
    : _decoratee(std::move(decoratee)), _recordedSamples(std::move(recordedSamples)) {}

// Puts Receive between the wrapped sampler and the game. Nothing is recorded before a listener has
// been set, as the wrapped sampler is only connected here.
void RecordingInputHandlerDecorator::SetListener(TouchSamplesReceived listener) {
    _listener = std::move(listener);
    // The sampler lives as long as this decorator holds it.
    _decoratee->SetListener([this](const std::vector<Platform::Vector2>& samples) { Receive(samples); });
}

void RecordingInputHandlerDecorator::Update() { _decoratee->Update(); }

void RecordingInputHandlerDecorator::Receive(const std::vector<Platform::Vector2>& touchSamples) {
    const float t = Now();
    // Keys only ever increase. A second stroke at the time of the last stored one is not stored,
    // though it still reaches the game. The empty check must come first, since rbegin of an empty
    // map must not be read.
    if (_recordedSamples->empty() || t > _recordedSamples->rbegin()->first) (*_recordedSamples)[t] = touchSamples;
    if (_listener) _listener(touchSamples);
}

PlaybackTouchPointSampler::PlaybackTouchPointSampler(std::shared_ptr<const RecordedSamples> recordedSamples)
    : _recordedSamples(std::move(recordedSamples)) {}

void PlaybackTouchPointSampler::Update() {
    // Now runs on during a pause, so without this return the strokes of the paused span would be
    // sent early.
    if (IsPaused()) return;
    const float now = Now();
    // Covers the times after _lastTime up to and including now, so no stroke is sent twice. Going
    // from 1.0 to 1.5 sends strokes at 1.2 and 1.5 but not the one at 1.0; after a long frame
    // several go out in order.
    for (auto it = _recordedSamples->upper_bound(_lastTime); it != _recordedSamples->end() && it->first <= now; ++it)
        if (_listener) _listener(it->second);
    _lastTime = now;
}

VideoEditorPlaybackControl::VideoEditorPlaybackControl() : _recordedSamples(std::make_shared<RecordedSamples>()) {}

void VideoEditorPlaybackControl::Load(const ::Zephon::Data::ZephonScriptContainer& container) {
    _mainContainer = container.MainContainer();
    _timeController = container.TimeController();
    _asyncInputHandler = Platform::FindFirstOfType<AsyncInputHandler>();
    PlaybackMode();
}

// Falls back to recording while there is nothing to replay, which is how the first Load starts a
// recording. The new sampler counts from its construction, so call this at the same point of a run
// as RecordingMode was called.
void VideoEditorPlaybackControl::PlaybackMode() {
    if (_recordedSamples->empty()) {
        RecordingMode();
        return;
    }
    std::string times;
    for (const auto& [time, samples] : *_recordedSamples) times += fmt::format("{}{}", times.empty() ? "" : ",", time);
    Platform::Debug::Log("Replay @" + times);
    _modeDescription = "Playback Mode";
    auto sampler = std::make_shared<PlaybackTouchPointSampler>(_recordedSamples);
    Install(sampler, sampler.get());
}

void VideoEditorPlaybackControl::RecordingMode() {
    _modeDescription = "Recording Mode";
    // Must happen before the new recorder is used. Its clock starts again near 0, and Receive
    // would drop each stroke until the time had passed the last key of the old recording.
    _recordedSamples->clear();
    auto sampler = std::make_shared<RecordingInputHandlerDecorator>(std::make_shared<StageTouchPointSampler>(), _recordedSamples);
    Install(sampler, sampler.get());
}

// Both arguments are the same object seen through two interfaces: one for the input handler, one
// for pausing. The holder keeps it alive, so the raw _currentSampler stays valid even when no
// input handler was found.
void VideoEditorPlaybackControl::Install(std::shared_ptr<IStageTouchPointSampler> sampler,
                                         IVideoEditorPlaybackTouchPointSampler* control) {
    _currentSamplerHolder = sampler;
    _currentSampler = control;
    // A pause of the last run is over: the new sampler starts in step with a running rail.
    if (_isPaused) {
        _isPaused = false;
        EnableRailTime(true);
    }
    if (auto* input = _asyncInputHandler.Get()) input->SetTouchPointSampler(std::move(sampler));
}

void VideoEditorPlaybackControl::Pause() {
    if (_isPaused) return;
    _isPaused = true;
    EnableRailTime(false);
    if (_currentSampler) _currentSampler->Pause();
}

void VideoEditorPlaybackControl::Resume() {
    if (!_isPaused) return;
    _isPaused = false;
    EnableRailTime(true);
    if (_currentSampler) _currentSampler->Resume();
}

void VideoEditorPlaybackControl::SlowTime() {
    // The check keeps the result above 0: a scale of 0.5 goes to 0.4, while 0.1 or less is left
    // alone.
    if (_timeController && _timeController->TimeScale() > 0.1f) _timeController->SetTimeScale(_timeController->TimeScale() - 0.1f);
}

void VideoEditorPlaybackControl::SpeedupTime() {
    if (_timeController) _timeController->SetTimeScale(_timeController->TimeScale() + 0.1f);
}

void VideoEditorPlaybackControl::ResetTimescale() {
    if (_timeController) _timeController->ResetTimeScale();
}

void VideoEditorPlaybackControl::EnableRailTime(bool enable) {
    auto* root = _mainContainer.Get();
    if (!root) return;
    if (auto* clock = root->GetSceneObject()->GetComponentInChildren<::Zephon::Logic::Behaviours::DisengageableTimeController>(true))
        clock->SetEnabled(enable);
}

}  // namespace Zephon::VideoEditor::Playback
