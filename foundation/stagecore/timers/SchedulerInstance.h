#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/stagecore/timers/SchedulerTask.h"

namespace Thornquill::StageCore::Timers {

// The task list and its two clocks. The game reaches the one instance through
// Scheduler::Instance().
//
// Pending tasks are kept in start order, which is the order due tasks fire in, and besides in
// one queue per clock ordered by due time (tasks that repeat on every tick in a list of their
// own), so that a tick touches only the tasks that are due.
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
    // Lets go of a task that ends; a task tells its scheduler first, before its own subscribers.
    void TaskOnStopped(SchedulerTask* schedulerTask);
    // Moves a pending task whose TimeCode changed to its new place in the due-time order.
    void TaskOnRescheduled(SchedulerTask* schedulerTask);

    // Pending tasks, for diagnostics.
    size_t TaskCount() const { return _count; }

private:
    // Queue entries carry their order, so that keeping the heap reads no task.
    struct Queued {
        double dueKey;
        uint64_t sequence;
        SchedulerTask* task;
    };
    using Queue = std::vector<Queued>;
    using Held = std::vector<std::shared_ptr<SchedulerTask>>;

    Queue& QueueOf(const SchedulerTask& task) { return task._queueScaled ? _scaledQueue : _unscaledQueue; }
    static bool Earlier(const Queued& a, const Queued& b);
    static double DueKey(const SchedulerTask& task);
    static void SiftUp(Queue& queue, size_t index);
    static void SiftDown(Queue& queue, size_t index);
    void Enqueue(SchedulerTask* task);
    SchedulerTask* TakeFromQueue(Queue& queue, size_t index);
    void Link(SchedulerTask* task);
    void Unlink(SchedulerTask* task);
    static size_t CountDue(const Queue& queue, size_t index, double clock, size_t limit);
    void TakeDue();
    void TakeAllDue();
    void Pass();
    void RunDue(SchedulerTask* task);
    void EndPass();

    Queue _scaledQueue;  // 4-ary heaps by due time, then start order
    Queue _unscaledQueue;
    SchedulerTask* _first = nullptr;  // pending tasks in start order
    SchedulerTask* _last = nullptr;
    SchedulerTask* _everyFirst = nullptr;  // every-tick tasks in start order
    SchedulerTask* _everyLast = nullptr;
    size_t _count = 0;
    uint64_t _nextSequence = 0;

    double _unaffectedTimeCode;
    double _timeCode = 0.0;
    bool _isPaused = false;

    // The tick under way: the due tasks it listed, in start order from _dueNext on, and the
    // tasks that ended meanwhile, which it lets go of at its end.
    bool _inPass = false;
    std::vector<SchedulerTask*> _due;
    std::vector<SchedulerTask*> _scratch;
    size_t _dueNext = 0;
    Held _ended;
    SchedulerTask* _everyFresh = nullptr;  // the first every-tick task started during the tick
    // The task whose action runs, where it stands in the start-order list (null: before the
    // first task) and how many tasks before it were removed meanwhile: the pass then passes over
    // as many following tasks, as a walk by index over the shrinking list does.
    SchedulerTask* _running = nullptr;
    SchedulerTask* _anchor = nullptr;
    size_t _removedBefore = 0;
    uint64_t _resumeSequence = 0;  // the pass goes on with tasks started at or after this one
};

}  // namespace Thornquill::StageCore::Timers
