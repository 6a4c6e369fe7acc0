/*
 * Ties one process-wide task list to the frame tick of a component on the main camera, and builds
 * a debounced call on top of it. Access through Instance first looks for the ticking component,
 * then creates the list if needed, then drops its tasks if the play state changed. Without a main
 * camera tasks can still be queued, but no component is added to tick them until a later access
 * finds one.
 */
#include "foundation/stagecore/timers/Scheduler.h"

#include "foundation/stagecore/extensions/SceneObjectExtensions.h"
#include "foundation/stagecore/timers/ExecutionLimiter.h"
#include "foundation/stagecore/timers/StaticRoutine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Application.h"
#include "platform/math/ProcessState.h"
#include "platform/scene/ComponentRegistry.h"

VELKORIA_COMPONENT(Thornquill::StageCore::Timers::Scheduler);
VELKORIA_COMPONENT(Thornquill::StageCore::Timers::StaticRoutine);

namespace Thornquill::StageCore::Timers {

// ---------------------------------------------------------------- Scheduler

// Never destroyed: tasks may hold game state whose teardown at exit must not run after the
// statics it touches.
SchedulerInstance* Scheduler::_schedulerInstance = nullptr;
Platform::Ref<Scheduler> Scheduler::_behaviourInstance;
bool Scheduler::_lastCheckWasInPlayMode = false;

SchedulerInstance& Scheduler::Instance() {
    CheckComponent();
    if (!_schedulerInstance) _schedulerInstance = new SchedulerInstance();
    bool playing = Platform::Application::IsPlaying();
    if (playing != _lastCheckWasInPlayMode) {
        _schedulerInstance->Clear();
        _lastCheckWasInPlayMode = playing;
    }
    return *_schedulerInstance;
}

void Scheduler::CheckComponent() {
    if (_behaviourInstance) return;
    Platform::Camera* main = Platform::Camera::Main();
    if (!main) return;
    // Adding it runs its Awake, which comes back here and already finds it on the camera.
    _behaviourInstance = SceneObjectExtensions::GetOrAddComponent<Scheduler>(main->GetSceneObject());
}

void Scheduler::Awake() { CheckComponent(); }
void Scheduler::OnEnable() { CheckComponent(); }
void Scheduler::Start() { CheckComponent(); }

void Scheduler::Update() {
    // Instance comes before the comparison because it may clear the list or fill an empty
    // component reference, and the test below needs the current one.
    SchedulerInstance& instance = Instance();
    if (_behaviourInstance.Get() != this) return;
    instance.Update();
}

void Scheduler::OnReset() { Instance().Clear(); }

void Scheduler::ResetProcessState() {
    if (!_schedulerInstance) return;
    // Clear drops the tasks but leaves the pause flag alone, so without Resume a list paused in
    // the last run would not tick.
    _schedulerInstance->Clear();
    _schedulerInstance->Resume();
}
VELKORIA_PROCESS_STATE("Thornquill.StageCore.Timers.Scheduler", &Scheduler::ResetProcessState);

// ---------------------------------------------------------------- StaticRoutine

Platform::Ref<StaticRoutine> StaticRoutine::_staticInstance;

StaticRoutine* StaticRoutine::Instance() {
    if (StaticRoutine* live = _staticInstance.Get()) return live;
    Platform::SceneObject* host = SceneObjectExtensions::FindOrCreate(PersistentID, "StaticRoutine", nullptr);
    _staticInstance = SceneObjectExtensions::GetOrAddComponent<StaticRoutine>(host);
    return _staticInstance.Get();
}

void StaticRoutine::Awake() { Platform::KeepAcrossSceneLoads(GetSceneObject()); }

// ---------------------------------------------------------------- ExecutionLimiter

void ExecutionLimiter::DampLimit(float maxCallEvery, std::function<void()> action,
                                 std::shared_ptr<ExecutionHandle>& executionHandle) {
    if (!executionHandle) executionHandle = std::make_shared<ExecutionHandle>();
    // The handle keeps its task after it has run; that task has left the list, so stopping it
    // again removes nothing. With a limit of 0.5, calls at clock 0 and 0.3 are due at 0.5 and 0.8:
    // the second call stops the first task, and one action runs on the first tick at or past 0.8.
    if (executionHandle->Task()) executionHandle->Task()->Stop();
    executionHandle->SetTask(Scheduler::Instance().StartAfter(maxCallEvery, std::move(action), true));
}

}  // namespace Thornquill::StageCore::Timers
