#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "foundation/stagecore/timers/SchedulerTask.h"

namespace Thornquill::StageCore::Timers {

// The task list and its two clocks. The game reaches the one instance through
// Scheduler::Instance().
class SchedulerInstance {
public:
    // The unscaled clock starts at the game time since start, the scaled one at 0.
    SchedulerInstance();
    ~SchedulerInstance();
    SchedulerInstance(const SchedulerInstance&) = delete;
    SchedulerInstance& operator=(const SchedulerInstance&) = delete;

    std::shared_ptr<SchedulerTask> Start(float seconds, std::function<void()> action, bool repeat,
                                         bool affectedByTimeScale);
    std::shared_ptr<SchedulerTask> StartAfter(float seconds, std::function<void()> action, bool affectedByTimeScale);
    // A period of 0 runs the action on every tick.
    std::shared_ptr<SchedulerTask> StartEvery(float seconds, std::function<void()> action, bool immediatly,
                                              bool affectedByTimeScale);
    // Calls action with a progress from just above 0 up to 1 over seconds; returns the
    // every-tick task, whose Stop ends the calls.
    std::shared_ptr<SchedulerTask> StartContinous(float seconds, std::function<void(float)> action,
                                                  bool affectedByTimeScale);

    void Pause() { _isPaused = true; }
    void Resume() { _isPaused = false; }
    // Drops every task without raising Stopped.
    void Clear();
    // One tick: advances both clocks and runs the due tasks in start order.
    void Update();
    // The scheduler's own Stopped subscriber.
    void TaskOnStopped(SchedulerTask* schedulerTask);

    // Pending tasks, for diagnostics.
    size_t TaskCount() const { return _tasks.size(); }

private:
    std::shared_ptr<SchedulerInstance*> _self;  // lets tasks call back only while this lives
    std::vector<std::shared_ptr<SchedulerTask>> _tasks;
    float _unaffectedTimeCode;
    float _timeCode = 0.0f;
    bool _isPaused = false;
};

}  // namespace Thornquill::StageCore::Timers
