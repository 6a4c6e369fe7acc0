#pragma once
#include <memory>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/timers/SchedulerTask.h"

namespace Zephon::Logic::Controllers {

// The global time scale: pause and resume, slow motion and the reset to 1. Every change passes
// here and is ignored while paused.
class TimeController : public ::Thornquill::StageCore::IResetableBehaviour {
public:
    TimeController();
    TimeController(const TimeController&) = delete;
    TimeController& operator=(const TimeController&) = delete;

    float TimeScale() const;
    void SetTimeScale(float value);
    void ResetTimeScale();
    void OnReset() override { ResetTimeScale(); }
    void Pause();
    void Resume();
    bool IsPaused() const { return _isPaused; }
    void SlowMotion(float timeScale, float initDuration, float duration, float exitDuration);
    static void EnableAnimators(bool enabled);

private:
    std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _slowMotionTask;
    std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _endSlowMotionTask;
    float _timeScaleWhenPaused = 1.0f;
    // Shared with the slow-motion tasks, which may outlive the controller.
    std::shared_ptr<bool> _isPausedFlag = std::make_shared<bool>(false);
    bool& _isPaused = *_isPausedFlag;
};

}  // namespace Zephon::Logic::Controllers
