#pragma once
#include <functional>
#include <memory>

#include "foundation/stagecore/timers/SchedulerTask.h"

namespace Thornquill::StageCore::Timers {

// The pending task of a debounced call.
class ExecutionHandle {
public:
    const std::shared_ptr<SchedulerTask>& Task() const { return _task; }
    void SetTask(std::shared_ptr<SchedulerTask> task) { _task = std::move(task); }

private:
    std::shared_ptr<SchedulerTask> _task;
};

class ExecutionLimiter {
public:
    ExecutionLimiter() = delete;

    // Trailing debounce: of calls closer together than maxCallEvery only the last one's action
    // runs, maxCallEvery seconds (scaled) after it. An empty handle is created in place.
    static void DampLimit(float maxCallEvery, std::function<void()> action,
                          std::shared_ptr<ExecutionHandle>& executionHandle);
};

}  // namespace Thornquill::StageCore::Timers
