#include "foundation/stagecore/timers/SchedulerInstance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/stagecore/math/MathfExtensions.h"
#include "platform/core/Component.h"
#include "platform/core/Exceptions.h"
#include "platform/runtime/Time.h"

namespace Thornquill::StageCore::Timers {

// ---------------------------------------------------------------- SchedulerTask

SchedulerTask::SchedulerTask(double baseTime, float waitTime, std::function<void()> action, bool repeat,
                             bool affectedByTimeScale)
    : _waitTime(waitTime),
      AffectedByTimeScale(affectedByTimeScale),
      Repeat(repeat),
      TimeCode(baseTime + static_cast<double>(waitTime)),
      Action(std::move(action)) {}

void SchedulerTask::Stop() {
    // A subscriber may drop the last handle of this task; keep it alive through the raise.
    std::shared_ptr<SchedulerTask> keep = weak_from_this().lock();
    StopHeld();
}

void SchedulerTask::StopHeld() {
    LeaveScheduler();
    Stopped.InvokeAndClear(this);
    Stopped.Clear();  // and whoever subscribed during the raise
}

void SchedulerTask::LeaveScheduler() {
    if (_scheduler) _scheduler->TaskOnStopped(this);
}

void SchedulerTask::Continue() {
    if (!Repeat)
        throw Platform::InvalidOperationException("Continue should not be called on a task that is not repeating");
    TimeCode += static_cast<double>(_waitTime);
    if (_scheduler) _scheduler->TaskOnRescheduled(this);
}

void SchedulerTask::OnStopped() {
    std::shared_ptr<SchedulerTask> keep = weak_from_this().lock();
    LeaveScheduler();
    Stopped.Invoke(this);
}

// ---------------------------------------------------------------- SchedulerInstance

namespace {

constexpr uint64_t c_passOver = std::numeric_limits<uint64_t>::max();

}  // namespace

SchedulerInstance::SchedulerInstance() : _unaffectedTimeCode(Platform::Time::TimeSinceStart()) {}

// Tasks may outlive the list through their callers' handles; they must not call back into it.
SchedulerInstance::~SchedulerInstance() { Clear(); }

std::shared_ptr<SchedulerTask> SchedulerInstance::Start(float seconds, std::function<void()> action, bool repeat,
                                                        bool affectedByTimeScale) {
    double clock = affectedByTimeScale ? _timeCode : _unaffectedTimeCode;
    auto task = std::make_shared<SchedulerTask>(clock, seconds, std::move(action), repeat, affectedByTimeScale);
    task->_sequence = ++_nextSequence;
    task->_queueScaled = affectedByTimeScale;
    // No period (or not a number) keeps the due time at or below the clock for good.
    task->_everyTick = repeat && !(seconds > 0.0f);
    task->_hold = task;
    Link(task.get());
    if (!task->_everyTick) Enqueue(task.get());
    // Room for a tick to list every pending task and every task it ends, made here so that the
    // tick allocates nothing.
    if (_due.capacity() < _count) _due.reserve(2 * _count);
    if (_scratch.capacity() < _count) _scratch.reserve(2 * _count);
    if (_ended.capacity() < _count) _ended.reserve(2 * _count);
    return task;
}

std::shared_ptr<SchedulerTask> SchedulerInstance::StartAfter(float seconds, std::function<void()> action,
                                                             bool affectedByTimeScale) {
    return Start(seconds, std::move(action), false, affectedByTimeScale);
}

std::shared_ptr<SchedulerTask> SchedulerInstance::StartEvery(float seconds, std::function<void()> action,
                                                             bool immediatly, bool affectedByTimeScale) {
    if (immediatly && action) action();
    return Start(seconds, std::move(action), true, affectedByTimeScale);
}

std::shared_ptr<SchedulerTask> SchedulerInstance::StartContinous(float seconds, std::function<void(float)> action,
                                                                 bool affectedByTimeScale) {
    struct Progress {
        bool affectedByTimeScale;
        float seconds;
        float elapsedTime;
        std::function<void(float)> action;
    };
    auto progress = std::make_shared<Progress>(Progress{affectedByTimeScale, seconds, 0.0f, std::move(action)});
    auto step = [progress] {
        Progress& p = *progress;
        float delta = p.affectedByTimeScale ? TimeExtensions::DeltaTime() : Platform::Time::UnscaledDeltaTime();
        // A span of 0 (or less, or not a number) is over at once: progress 1, never NaN.
        p.elapsedTime = p.seconds > 0.0f ? p.elapsedTime + delta / p.seconds : 1.0f;
        if (p.elapsedTime > 1.0f) p.elapsedTime = 1.0f;
        if (p.action) p.action(p.elapsedTime);
    };
    std::shared_ptr<SchedulerTask> task = StartEvery(0.0f, std::move(step), true, affectedByTimeScale);
    // Weak, so that the stop task does not keep a dropped task alive.
    std::weak_ptr<SchedulerTask> weak = task;
    Start(
        seconds,
        [weak] {
            if (auto t = weak.lock()) t->Stop();
        },
        false, affectedByTimeScale);
    return task;
}

void SchedulerInstance::Clear() {
    for (Queued& q : _scaledQueue) q.task->_queueIndex = SchedulerTask::c_notQueued;
    for (Queued& q : _unscaledQueue) q.task->_queueIndex = SchedulerTask::c_notQueued;
    _scaledQueue.clear();
    _unscaledQueue.clear();
    // The tasks die after the list is empty (a dying task's captures may start new ones), or at
    // the end of the tick under way. A dropped task keeps its subscribers; a later Stop raises
    // to them alone.
    Held dropped;
    if (!_inPass) dropped.reserve(_count);
    while (SchedulerTask* t = _first) {
        if (!_inPass) dropped.push_back(std::move(t->_hold));
        Unlink(t);
    }
}

void SchedulerInstance::TaskOnStopped(SchedulerTask* schedulerTask) {
    if (schedulerTask && schedulerTask->_scheduler == this) Unlink(schedulerTask);
}

void SchedulerInstance::Link(SchedulerTask* task) {
    task->_scheduler = this;
    task->_previous = _last;
    task->_next = nullptr;
    (_last ? _last->_next : _first) = task;
    _last = task;
    if (task->_everyTick) {
        task->_everyPrevious = _everyLast;
        task->_everyNext = nullptr;
        (_everyLast ? _everyLast->_everyNext : _everyFirst) = task;
        _everyLast = task;
        if (_inPass && !_everyFresh) _everyFresh = task;
    }
    ++_count;
}

void SchedulerInstance::Unlink(SchedulerTask* task) {
    if (_running) {
        if (task == _anchor) _anchor = task->_previous;
        if (task->_sequence < _running->_sequence) ++_removedBefore;
    }
    (task->_previous ? task->_previous->_next : _first) = task->_next;
    (task->_next ? task->_next->_previous : _last) = task->_previous;
    task->_previous = task->_next = nullptr;
    if (task->_everyTick) {
        if (task == _everyFresh) _everyFresh = task->_everyNext;
        (task->_everyPrevious ? task->_everyPrevious->_everyNext : _everyFirst) = task->_everyNext;
        (task->_everyNext ? task->_everyNext->_everyPrevious : _everyLast) = task->_everyPrevious;
        task->_everyPrevious = task->_everyNext = nullptr;
    }
    if (task->_queueIndex != SchedulerTask::c_notQueued) TakeFromQueue(QueueOf(*task), task->_queueIndex);
    task->_scheduler = nullptr;
    --_count;
    // A tick under way may still list the task: it dies at the tick's end.
    if (_inPass) {
        if (task->_hold) _ended.push_back(std::move(task->_hold));
        return;
    }
    // Last: the list's hold may be the task's only one.
    std::shared_ptr<SchedulerTask> dropped = std::move(task->_hold);
}

// ---------------------------------------------------------------- due-time queues

bool SchedulerInstance::Earlier(const Queued& a, const Queued& b) {
    return a.dueKey < b.dueKey || (a.dueKey == b.dueKey && a.sequence < b.sequence);
}

void SchedulerInstance::SiftUp(Queue& queue, size_t index) {
    Queued item = queue[index];
    while (index > 0) {
        size_t parent = (index - 1) / 4;
        if (!Earlier(item, queue[parent])) break;
        queue[index] = queue[parent];
        queue[index].task->_queueIndex = index;
        index = parent;
    }
    item.task->_queueIndex = index;
    queue[index] = item;
}

void SchedulerInstance::SiftDown(Queue& queue, size_t index) {
    Queued item = queue[index];
    const size_t count = queue.size();
    for (;;) {
        size_t first = 4 * index + 1;
        if (first >= count) break;
        size_t best = first;
        size_t end = std::min(first + 4, count);
        for (size_t c = first + 1; c < end; ++c)
            if (Earlier(queue[c], queue[best])) best = c;
        if (!Earlier(queue[best], item)) break;
        queue[index] = queue[best];
        queue[index].task->_queueIndex = index;
        index = best;
    }
    item.task->_queueIndex = index;
    queue[index] = item;
}

// Not a number is never greater than a clock: such a task is due at once, as a plain comparison
// with the clock has it.
double SchedulerInstance::DueKey(const SchedulerTask& task) {
    return std::isnan(task.TimeCode) ? -std::numeric_limits<double>::infinity() : task.TimeCode;
}

void SchedulerInstance::Enqueue(SchedulerTask* task) {
    task->_dueKey = DueKey(*task);
    Queue& queue = QueueOf(*task);
    queue.push_back(Queued{task->_dueKey, task->_sequence, task});
    SiftUp(queue, queue.size() - 1);
}

void SchedulerInstance::TaskOnRescheduled(SchedulerTask* schedulerTask) {
    // A task the tick under way holds goes back into its queue at the tick's end, by its new time.
    if (!schedulerTask || schedulerTask->_scheduler != this || schedulerTask->_queueIndex == SchedulerTask::c_notQueued)
        return;
    Queue& queue = QueueOf(*schedulerTask);
    const size_t index = schedulerTask->_queueIndex;
    schedulerTask->_dueKey = DueKey(*schedulerTask);
    queue[index].dueKey = schedulerTask->_dueKey;
    if (index > 0 && Earlier(queue[index], queue[(index - 1) / 4])) SiftUp(queue, index);
    else SiftDown(queue, index);
}

SchedulerTask* SchedulerInstance::TakeFromQueue(Queue& queue, size_t index) {
    SchedulerTask* taken = queue[index].task;
    taken->_queueIndex = SchedulerTask::c_notQueued;
    Queued last = queue.back();
    queue.pop_back();
    if (index < queue.size()) {
        queue[index] = last;
        last.task->_queueIndex = index;
        if (index > 0 && Earlier(last, queue[(index - 1) / 4])) SiftUp(queue, index);
        else SiftDown(queue, index);
    }
    return taken;
}

// The due entries form a subtree at the top of the heap; counts them up to limit.
size_t SchedulerInstance::CountDue(const Queue& queue, size_t index, double clock, size_t limit) {
    if (index >= queue.size() || queue[index].dueKey > clock || limit == 0) return 0;
    size_t count = 1;
    for (size_t c = 4 * index + 1; c < 4 * index + 5 && count < limit; ++c)
        count += CountDue(queue, c, clock, limit - count);
    return count;
}

// ---------------------------------------------------------------- tick

void SchedulerInstance::Update() {
    // A tick from inside an action would run tasks the outer tick holds; there is none.
    if (_isPaused || _inPass) return;
    _timeCode += static_cast<double>(TimeExtensions::DeltaTime());
    _unaffectedTimeCode += static_cast<double>(Platform::Time::UnscaledDeltaTime());
    bool anyDue = _everyFirst || (!_scaledQueue.empty() && _scaledQueue.front().dueKey <= _timeCode) ||
                  (!_unscaledQueue.empty() && _unscaledQueue.front().dueKey <= _unaffectedTimeCode);
    if (!anyDue) return;

    _inPass = true;
    try {
        Pass();
    } catch (...) {
        EndPass();
        throw;
    }
    EndPass();
}

// Appends to _due, in start order, the queued tasks now due and the every-tick tasks not yet
// listed.
void SchedulerInstance::TakeDue() {
    const size_t from = _due.size();
    if (from == 0) {
        // With many due, one walk over all pending tasks in start order costs less than taking
        // each from its queue and sorting them.
        size_t queued = _scaledQueue.size() + _unscaledQueue.size();
        size_t many = queued / 4;
        if (queued >= 64) {
            size_t due = CountDue(_scaledQueue, 0, _timeCode, many);
            if (due < many) due += CountDue(_unscaledQueue, 0, _unaffectedTimeCode, many - due);
            if (due >= many) {
                TakeAllDue();
                return;
            }
        }
    }
    for (Queue* queue : {&_scaledQueue, &_unscaledQueue}) {
        double clock = queue == &_scaledQueue ? _timeCode : _unaffectedTimeCode;
        while (!queue->empty() && queue->front().dueKey <= clock) _due.push_back(TakeFromQueue(*queue, 0));
    }
    auto byStart = [](const SchedulerTask* a, const SchedulerTask* b) { return a->_sequence < b->_sequence; };
    if (!std::is_sorted(_due.begin() + from, _due.end(), byStart)) std::sort(_due.begin() + from, _due.end(), byStart);

    SchedulerTask* every = from == 0 ? _everyFirst : _everyFresh;
    _everyFresh = nullptr;
    if (!every) return;
    if (_due.size() == from) {
        for (; every; every = every->_everyNext) _due.push_back(every);
        return;
    }
    // Both are in start order: merge them.
    _scratch.assign(_due.begin() + from, _due.end());
    _due.resize(from);
    size_t q = 0;
    while (q < _scratch.size() || every) {
        if (every && (q == _scratch.size() || every->_sequence < _scratch[q]->_sequence)) {
            _due.push_back(every);
            every = every->_everyNext;
        } else {
            _due.push_back(_scratch[q++]);
        }
    }
    _scratch.clear();
}

// Lists every due task by one walk in start order, then builds the queues again from the rest.
void SchedulerInstance::TakeAllDue() {
    for (SchedulerTask* t = _first; t; t = t->_next) {
        if (t->_everyTick) {
            _due.push_back(t);
            continue;
        }
        double clock = t->_queueScaled ? _timeCode : _unaffectedTimeCode;
        if (t->_dueKey <= clock) {
            t->_queueIndex = SchedulerTask::c_notQueued;
            _due.push_back(t);
        }
    }
    for (Queue* queue : {&_scaledQueue, &_unscaledQueue}) {
        double clock = queue == &_scaledQueue ? _timeCode : _unaffectedTimeCode;
        size_t kept = 0;
        for (const Queued& q : *queue)
            if (q.dueKey > clock) (*queue)[kept++] = q;
        queue->resize(kept);
        for (size_t i = kept; i-- > 0;) SiftDown(*queue, i);
    }
    _everyFresh = nullptr;
}

// Runs the due tasks in start order, as one walk by index over the start-order list does: a
// task started by an action comes after all others and runs in this pass when it is due already;
// a repeating task runs once per pass.
void SchedulerInstance::Pass() {
    _due.clear();
    _dueNext = 0;
    _resumeSequence = 0;
    _everyFresh = nullptr;
    for (;;) {
        if (_dueNext == _due.size()) {
            TakeDue();
            if (_dueNext == _due.size()) return;
        }
        // Alive to the end of the tick: tasks that end meanwhile wait in _ended.
        SchedulerTask* task = _due[_dueNext++];
        if (task->_scheduler != this || task->_sequence < _resumeSequence) continue;
        RunDue(task);
        if (_resumeSequence == c_passOver) return;
    }
}

void SchedulerInstance::RunDue(SchedulerTask* task) {
    _running = task;
    _anchor = task;
    _removedBefore = 0;
    // An action that raises is logged; the pass goes on and a one-shot still ends.
    if (task->Action) Platform::Guard(task->Action);
    const bool repeat = task->Repeat;
    if (repeat) {
        task->Continue();
    } else {
        task->StopHeld();
        if (task->_scheduler == this) Unlink(task);
    }
    // Tasks removed before this one (and this one, when it repeats) shift the rest of the list
    // under the walk: as many following tasks wait for the next tick.
    size_t skip = _removedBefore + (repeat && task->_scheduler != this ? 1 : 0);
    if (skip > 0) {
        SchedulerTask* next = _anchor ? _anchor->_next : _first;
        for (; next && skip > 0; --skip) next = next->_next;
        _resumeSequence = next ? next->_sequence : c_passOver;
    }
    _running = nullptr;
    _anchor = nullptr;
}

void SchedulerInstance::EndPass() {
    _running = nullptr;
    _anchor = nullptr;
    _everyFresh = nullptr;
    // Pending tasks wait in their queue for their next due time.
    for (SchedulerTask* task : _due)
        if (task->_scheduler == this && !task->_everyTick && task->_queueIndex == SchedulerTask::c_notQueued)
            Enqueue(task);
    _due.clear();
    _inPass = false;
    // The ended tasks die last, one by one and by index: their captures may start tasks, or even
    // tick, meanwhile.
    for (size_t i = 0; i < _ended.size(); ++i) std::shared_ptr<SchedulerTask> dying = std::move(_ended[i]);
    _ended.clear();
}

}  // namespace Thornquill::StageCore::Timers
