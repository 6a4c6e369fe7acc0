/*
 * Controls the rail's time scale, either setting it at once or ramping it towards a target. A ramp
 * begins as a routine that waits for the end of the frame and then hands over to a scheduler task,
 * kept in _railTimeScaleTask so that it can be stopped. The immediate stop and start end that task
 * first, as its next tick would otherwise overwrite their value.
 */
#include "presentation/controllers/RailController.h"

#include <algorithm>
#include <cmath>

#include "foundation/stagecore/timers/Scheduler.h"
#include "foundation/stagecore/timers/StaticRoutine.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"

namespace Zephon::Logic::Controllers {

using ::Thornquill::StageCore::Timers::Scheduler;
using ::Thornquill::StageCore::Timers::StaticRoutine;

struct RailRamp {
    // The controller is held weakly: a level that ends while a ramp waits leaves nothing to ramp.
    static Platform::Routine Start(std::weak_ptr<RailController> weak, float duration, float targetScale,
                                   float startScale) {
        co_await Platform::Wait::EndOfFrame();
        auto self = weak.lock();
        if (!self) co_return;
        // Held by shared pointer because the lambda is not mutable, yet has to carry progress from
        // one tick to the next.
        auto progress = std::make_shared<float>(0.0f);
        self->_railTimeScaleTask = Scheduler::Instance().StartEvery(
            0.0f,
            [weak, progress, duration, targetScale, startScale] {
                auto rail = weak.lock();
                if (!rail) return;
                if (*progress >= 1.0f - 0.001f) {
                    rail->_railTimeScale = targetScale;
                    // The local copy keeps the task alive while it is being stopped from inside
                    // its own callback.
                    if (auto task = rail->_railTimeScaleTask) task->Stop();
                } else {
                    // The scale is set before progress advances, so the first tick gives
                    // startScale. From 1 to 0.2, progress 0.5 gives 0.6.
                    rail->_railTimeScale = startScale + (targetScale - startScale) * *progress;
                }
                *progress = std::min(1.0f, *progress + Platform::Time::DeltaTime() / duration);
            },
            false, false);
    }
};

void RailController::LerpRailTimeScale(float duration, float targetScale) {
    // A duration this close to zero is applied directly, because the ramp divides the frame time
    // by it.
    if (std::fabs(duration) < 0.001f) {
        _railTimeScale = targetScale;
        return;
    }
    StopAccelerating();
    // The controller must be owned by a shared_ptr; otherwise weak_from_this is empty and the ramp
    // ends before it starts.
    StaticRoutine::Instance()->StartRoutine(RailRamp::Start(weak_from_this(), duration, targetScale, _railTimeScale));
}

void RailController::StopAccelerating() {
    StopTask(_railTimeScaleTask);
    _railTimeScaleTask.reset();
}

void RailController::StopImmediatly() {
    StopAccelerating();
    _railTimeScale = 0.0f;
}

void RailController::StartImmediatly() {
    StopAccelerating();
    _railTimeScale = 1.0f;
}

void RailController::StopTask(const TaskPtr& task) {
    if (task) task->Stop();
}

void RailController::OnReset() { StartImmediatly(); }

}  // namespace Zephon::Logic::Controllers
