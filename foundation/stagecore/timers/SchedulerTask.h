#pragma once
#include <functional>
#include <memory>

#include "platform/core/Event.h"

namespace Thornquill::StageCore::Timers {

class SchedulerTask;
class SchedulerInstance;

using SchedulerTaskEvent = std::function<void(SchedulerTask* schedulerTaskHandle)>;

// The handle of one scheduled action. The task list and the callers share it; callers keep it
// only to stop the task. Only the scheduler writes the public fields.
class SchedulerTask : public std::enable_shared_from_this<SchedulerTask> {
private:
    float _waitTime;

public:
    bool AffectedByTimeScale;
    bool Repeat;
    float TimeCode;
    std::function<void()> Action;
    // Raised when the task ends, with the task.
    Platform::Event<SchedulerTask*> Stopped;

    SchedulerTask(float baseTime, float waitTime, std::function<void()> action, bool repeat, bool affectedByTimeScale);

    // Raises Stopped (when anything listens) and drops every subscriber, so a task raises it
    // at most once.
    void Stop();
    // Re-arms a repeating task one period after its last due time.
    void Continue();
    // Raises Stopped and keeps the subscribers.
    void OnStopped();

private:
    friend class SchedulerInstance;
    Platform::Subscription _schedulerSubscription;
};

}  // namespace Thornquill::StageCore::Timers
