#pragma once
#include <memory>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/timers/SchedulerTask.h"

namespace Zephon::Logic::Controllers {

// The rail time scale: how fast the rail clock moves the level along its timeline, set at once
// or ramped. Declared before the level library because presentation reads it too.
class RailController : public ::Thornquill::StageCore::IResetableBehaviour,
                       public std::enable_shared_from_this<RailController> {
public:
    using TaskPtr = std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask>;

    float RailTimeScale() const { return _railTimeScale; }
    // A running ramp keeps running and overwrites the value on its next frame.
    void SetRailTimeScale(float value) { _railTimeScale = value; }

    void Accelerate(float duration) { LerpRailTimeScale(duration, 1.0f); }
    void Deccelerate(float duration) { LerpRailTimeScale(duration, 0.0f); }
    // The first write comes one frame later; the ramp takes duration seconds of scaled time.
    void LerpRailTimeScale(float duration, float targetScale);
    void StopAccelerating();
    void StopImmediatly();
    void StartImmediatly();
    static void StopTask(const TaskPtr& task);
    void OnReset() override;

    // The running ramp's task, or nothing.
    const TaskPtr& RampTask() const { return _railTimeScaleTask; }

private:
    friend struct RailRamp;
    float _railTimeScale = 1.0f;
    TaskPtr _railTimeScaleTask;
};

}  // namespace Zephon::Logic::Controllers
