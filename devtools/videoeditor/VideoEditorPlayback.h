#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stagecore/input/IStageTouchPointSampler.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace Thornquill::CurveRuntime {
class MainContainer;
}
namespace Thornquill::StageCore::Input {
class AsyncInputHandler;
}
namespace Zephon::Data {
class ZephonScriptContainer;
}
namespace Zephon::Logic::Controllers {
class TimeController;
}

namespace Zephon::VideoEditor::Playback {

// The recording: seconds of the run (paused spans left out) to the stroke's viewport points.
using RecordedSamples = std::map<float, std::vector<Platform::Vector2>>;

class IVideoEditorPlaybackTouchPointSampler {
public:
    virtual ~IVideoEditorPlaybackTouchPointSampler() = default;
    // Resume does nothing unless paused, so a span is never added from an unset pause time.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};

// Seconds since the level loaded, counted from construction, with the paused spans left out.
class PausableRunTime : public IVideoEditorPlaybackTouchPointSampler {
public:
    PausableRunTime();
    void Pause() override;
    void Resume() override;
    bool IsPaused() const { return _isPaused; }
    float Now() const;

private:
    float _initialTime;
    float _pauseTime = 0.0f;
    bool _isPaused = false;
};

// The ordinary touch sampler, with every stroke stored before it goes on to the game.
class RecordingInputHandlerDecorator final : public PausableRunTime,
                                             public ::Thornquill::StageCore::Input::IStageTouchPointSampler {
public:
    RecordingInputHandlerDecorator(std::shared_ptr<::Thornquill::StageCore::Input::IStageTouchPointSampler> decoratee,
                                   std::shared_ptr<RecordedSamples> recordedSamples);
    void SetListener(::Thornquill::StageCore::Input::TouchSamplesReceived listener) override;
    void Update() override;
    void Receive(const std::vector<Platform::Vector2>& touchSamples);

private:
    std::shared_ptr<::Thornquill::StageCore::Input::IStageTouchPointSampler> _decoratee;
    std::shared_ptr<RecordedSamples> _recordedSamples;
    ::Thornquill::StageCore::Input::TouchSamplesReceived _listener;
};

// Hands the recording to the game at the times it was made; live touches are not sampled.
class PlaybackTouchPointSampler final : public PausableRunTime,
                                        public ::Thornquill::StageCore::Input::IStageTouchPointSampler {
public:
    explicit PlaybackTouchPointSampler(std::shared_ptr<const RecordedSamples> recordedSamples);
    void SetListener(::Thornquill::StageCore::Input::TouchSamplesReceived listener) override { _listener = std::move(listener); }
    void Update() override;

private:
    std::shared_ptr<const RecordedSamples> _recordedSamples;
    ::Thornquill::StageCore::Input::TouchSamplesReceived _listener;
    float _lastTime = 0.0f;
};

// Time, pause, record and replay of the video editor.
class VideoEditorPlaybackControl {
public:
    VideoEditorPlaybackControl();
    void Load(const ::Zephon::Data::ZephonScriptContainer& container);
    // Each mode starts un-paused with the rail running, in step with its new sampler.
    void PlaybackMode();
    void RecordingMode();
    void Pause();
    void Resume();
    void SlowTime();
    void SpeedupTime();
    void ResetTimescale();
    const std::string& GetModeDescription() const { return _modeDescription; }
    void EnableRailTime(bool enable);
    bool IsPaused() const { return _isPaused; }
    const RecordedSamples& Recording() const { return *_recordedSamples; }

private:
    void Install(std::shared_ptr<::Thornquill::StageCore::Input::IStageTouchPointSampler> sampler,
                 IVideoEditorPlaybackTouchPointSampler* control);

    Platform::Ref<::Thornquill::StageCore::Input::AsyncInputHandler> _asyncInputHandler;
    std::shared_ptr<RecordedSamples> _recordedSamples;
    std::string _modeDescription = "None";
    std::shared_ptr<::Thornquill::StageCore::Input::IStageTouchPointSampler> _currentSamplerHolder;
    IVideoEditorPlaybackTouchPointSampler* _currentSampler = nullptr;
    Platform::Ref<::Thornquill::CurveRuntime::MainContainer> _mainContainer;
    std::shared_ptr<::Zephon::Logic::Controllers::TimeController> _timeController;
    bool _isPaused = false;
};

}  // namespace Zephon::VideoEditor::Playback
