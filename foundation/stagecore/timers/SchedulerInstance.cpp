#include "foundation/stagecore/timers/SchedulerInstance.h"

#include <algorithm>

#include "foundation/stagecore/math/MathfExtensions.h"
#include "platform/core/Component.h"
#include "platform/core/Exceptions.h"
#include "platform/runtime/Time.h"

namespace Thornquill::StageCore::Timers {

// ---------------------------------------------------------------- SchedulerTask

SchedulerTask::SchedulerTask(float baseTime, float waitTime, std::function<void()> action, bool repeat,
                             bool affectedByTimeScale)
    : _waitTime(waitTime),
      AffectedByTimeScale(affectedByTimeScale),
      Repeat(repeat),
      TimeCode(baseTime + waitTime),
      Action(std::move(action)) {}

void SchedulerTask::Stop() {
    // A subscriber may drop the last handle of this task; keep it alive through the raise.
    std::shared_ptr<SchedulerTask> keep = weak_from_this().lock();
    if (Stopped) Stopped.Invoke(this);
    Stopped.Clear();
}

void SchedulerTask::Continue() {
    if (!Repeat)
        throw Platform::InvalidOperationException("Continue should not be called on a task that is not repeating");
    TimeCode += _waitTime;
}

void SchedulerTask::OnStopped() {
    std::shared_ptr<SchedulerTask> keep = weak_from_this().lock();
    Stopped.Invoke(this);
}

// ---------------------------------------------------------------- SchedulerInstance

SchedulerInstance::SchedulerInstance()
    : _self(std::make_shared<SchedulerInstance*>(this)), _unaffectedTimeCode(Platform::Time::TimeSinceStart()) {}

SchedulerInstance::~SchedulerInstance() = default;

std::shared_ptr<SchedulerTask> SchedulerInstance::Start(float seconds, std::function<void()> action, bool repeat,
                                                        bool affectedByTimeScale) {
    float clock = affectedByTimeScale ? _timeCode : _unaffectedTimeCode;
    auto task = std::make_shared<SchedulerTask>(clock, seconds, std::move(action), repeat, affectedByTimeScale);
    _tasks.push_back(task);
    // Tasks may outlive this list through their callers' handles (after Clear, too).
    task->_schedulerSubscription = task->Stopped.Add([self = std::weak_ptr<SchedulerInstance*>(_self)](SchedulerTask* t) {
        if (auto s = self.lock()) (*s)->TaskOnStopped(t);
    });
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

void SchedulerInstance::Clear() { _tasks.clear(); }

void SchedulerInstance::Update() {
    if (_isPaused) return;
    _timeCode += TimeExtensions::DeltaTime();
    _unaffectedTimeCode += Platform::Time::UnscaledDeltaTime();
    if (_tasks.empty()) return;

    // Actions may start, stop and clear tasks; the count is read again before every step.
    size_t index = 0;
    while (index < _tasks.size()) {
        SchedulerTask* due = _tasks[index].get();
        float clock = due->AffectedByTimeScale ? _timeCode : _unaffectedTimeCode;
        if (due->TimeCode > clock) {
            ++index;
            continue;
        }
        // Held here, since the action may drop it from the list.
        std::shared_ptr<SchedulerTask> task = _tasks[index];
        // An action that raises is logged; the pass goes on and a one-shot still ends.
        if (task->Action) Platform::Guard(task->Action);
        if (task->Repeat) {
            task->Continue();
            ++index;
            continue;
        }
        task->Stop();
        // A one-shot whose scheduler subscription was taken away would otherwise fire forever.
        if (index < _tasks.size() && _tasks[index] == task) _tasks.erase(_tasks.begin() + index);
    }
}

void SchedulerInstance::TaskOnStopped(SchedulerTask* schedulerTask) {
    schedulerTask->Stopped.Remove(schedulerTask->_schedulerSubscription);
    auto it = std::find_if(_tasks.begin(), _tasks.end(), [&](auto& t) { return t.get() == schedulerTask; });
    if (it != _tasks.end()) _tasks.erase(it);
}

}  // namespace Thornquill::StageCore::Timers
