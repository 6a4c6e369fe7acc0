#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Event.h"

namespace Thornquill::StageCore::Timers {

class SchedulerTask;
class SchedulerInstance;

using SchedulerTaskEvent = std::function<void(SchedulerTask* schedulerTaskHandle)>;

// The handle of one scheduled action. The task list and the callers share it; callers keep it
// only to stop it. Only the scheduler writes the public fields.
class SchedulerTask : public std::enable_shared_from_this<SchedulerTask> {
private:
    float _waitTime;

public:
    bool AffectedByTimeScale;
    bool Repeat;
    // Seconds on the task's clock; double, since the clocks run for days.
    double TimeCode;
    std::function<void()> Action;
    // Raised when the task ends, with the task.
    Platform::OwnedEvent<SchedulerTask, SchedulerTask*> Stopped;

    SchedulerTask(double baseTime, float waitTime, std::function<void()> action, bool repeat, bool affectedByTimeScale);
    SchedulerTask(const SchedulerTask&) = delete;
    SchedulerTask& operator=(const SchedulerTask&) = delete;

    // Takes every subscriber off, then raises Stopped to them: a task raises it at most once,
    // even when a handler stops the task again.
    void Stop();
    // Re-arms a repeating task one period after its last due time.
    void Continue();
    // Raises Stopped and keeps the subscribers.
    void OnStopped();

private:
    friend class SchedulerInstance;
    // Stop, for a caller that holds the task.
    void StopHeld();
    // The scheduler lets go of the task first, as the subscriber it would be if it listened.
    void LeaveScheduler();
    static constexpr size_t c_notQueued = static_cast<size_t>(-1);

    // The scheduler's bookkeeping while the task is pending. The scheduler hears of the end
    // through its link here rather than by subscribing, and cuts the link when it drops the task.
    SchedulerInstance* _scheduler = nullptr;
    std::shared_ptr<SchedulerTask> _hold;  // the list's hold on the task; a tick takes it over meanwhile
    uint64_t _sequence = 0;                // start order
    double _dueKey = 0.0;                  // TimeCode when queued, "not a number" counted as due at once
    size_t _queueIndex = c_notQueued;      // slot in its clock's queue
    bool _queueScaled = true;              // which clock's queue
    bool _everyTick = false;               // repeats without a period: due on every tick, never queued
    SchedulerTask* _previous = nullptr;    // pending tasks in start order
    SchedulerTask* _next = nullptr;
    SchedulerTask* _everyPrevious = nullptr;  // every-tick tasks in start order
    SchedulerTask* _everyNext = nullptr;
};

}  // namespace Thornquill::StageCore::Timers
