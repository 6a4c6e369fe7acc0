/*
 * Drives the frame: Step takes the time from the clock, then runs hooks, posted functions, fixed
 * steps, behaviour callbacks and routines in a fixed order, and leaves destruction to the end.
 * Behaviours, hooks and routines can be added or removed by the very code being run, so removal
 * marks or empties an entry and the lists are tidied later. A routine moves between Resume, which
 * runs it to its next wait, and Suspend, which files it in the wait list of the phase that will
 * look at it again. Apart from Post, which takes a lock, the methods expect to run on one thread.
 */
#include "platform/runtime/Engine.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/TimeInternal.h"
#include "platform/scene/SceneManager.h"

namespace Platform {

namespace {
Engine* s_current = nullptr;
}

Engine::Engine() : _clock(std::make_unique<FixedStepClock>()) {
    static uint64_t generations = 0;
    _generation = ++generations;
    s_current = this;
}

Engine::~Engine() {
    Teardown();
    if (s_current == this) s_current = nullptr;
}

Engine* Engine::Current() { return s_current; }

void Engine::Teardown() {
    SceneManager::DestroyAllScenes();
    for (auto& r : _routines) {
        // Destroying the outermost frame also frees nested routines, since the Routine objects
        // that own them live inside their callers' frames. The finished flag makes any handle
        // whose state is still held elsewhere report that it has ended.
        if (r->top) r->top.destroy();
        r->top = nullptr;
        r->finished = true;
    }
    _routines.clear();
    _frameWaits.clear();
    _fixedWaits.clear();
    _endWaits.clear();
    _graveyard.clear();
    _behaviours.clear();
}

void Engine::Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(_postMutex);
    _posted.push_back(std::move(fn));
}

Engine::HookId Engine::AddPhaseHook(EnginePhase phase, std::function<void()> fn) {
    // Ids start at 1, so 0 never names a hook.
    HookId id = ++_nextHook;
    _hooks[static_cast<int>(phase)].push_back(Hook{id, std::make_shared<std::function<void()>>(std::move(fn))});
    return id;
}

void Engine::RemovePhaseHook(HookId id) {
    // Emptied in place while a pass runs, so that the pass does not skip the hook after it.
    for (auto& list : _hooks)
        for (auto& h : list)
            if (h.id == id) {
                h.fn.reset();
                _hooksRemoved = true;
            }
    if (_hookPasses == 0) CompactHooks();
}

void Engine::CompactHooks() {
    if (!_hooksRemoved) return;
    for (auto& list : _hooks)
        list.erase(std::remove_if(list.begin(), list.end(), [](const Hook& h) { return !h.fn; }), list.end());
    _hooksRemoved = false;
}

void Engine::RunHooks(EnginePhase phase) {
    auto& list = _hooks[static_cast<int>(phase)];
    ++_hookPasses;
    // Walks by index and rereads the size, because a hook may add to this same list; such a hook
    // still runs in this pass. The local shared pointer keeps the function alive even if it
    // removes itself.
    for (size_t i = 0; i < list.size(); ++i) {
        if (std::shared_ptr<std::function<void()>> fn = list[i].fn) Guard(*fn);
    }
    // Passes may nest, and an outer one still holds an index into its list, so only the last to
    // end may compact.
    if (--_hookPasses == 0) CompactHooks();
}

void Engine::Register(Behaviour* b) {
    b->SetUpdateSlot(static_cast<int>(_behaviours.size()));
    _behaviours.push_back(b);
}

void Engine::Unregister(Behaviour* b) {
    int slot = b->UpdateSlot();
    // The slot is checked against the pointer, so a behaviour that was never registered, or is
    // already gone, does no harm. The entry is nulled rather than erased because loops over the
    // list may be under way.
    if (slot >= 0 && slot < static_cast<int>(_behaviours.size()) && _behaviours[slot] == b) {
        _behaviours[slot] = nullptr;
        _behavioursDirty = true;
    }
    b->SetUpdateSlot(-1);
}

void Engine::CompactBehaviours() {
    if (!_behavioursDirty) return;
    size_t w = 0;
    // Keeps creation order and renumbers the slots: in [A, null, C], C moves from slot 2 to slot
    // 1. It must not run during a loop over the behaviours.
    for (size_t r = 0; r < _behaviours.size(); ++r) {
        if (Behaviour* b = _behaviours[r]) {
            b->SetUpdateSlot(static_cast<int>(w));
            _behaviours[w++] = b;
        }
    }
    _behaviours.resize(w);
    _behavioursDirty = false;
}

void Engine::ScheduleDestroy(Object* obj, float delaySeconds) {
    // The life record is stored beside the raw pointer because the object may be gone by the time
    // the entry falls due. A negative delay counts as zero.
    _destroys.push_back(PendingDestroy{obj, obj->Life(), Time::TimeSinceStart() + std::max(0.0f, delaySeconds)});
}

void Engine::Bury(std::unique_ptr<Object> obj) { _graveyard.push_back(std::move(obj)); }

void Engine::FreeGraveyard() {
    // Freeing can bury more (children of a buried object are already inside it).
    while (!_graveyard.empty()) {
        // The batch is moved out first, so that a destructor calling Bury appends to an empty
        // _graveyard and not to the vector being cleared. The loop ends when a batch buries
        // nothing more.
        auto batch = std::move(_graveyard);
        _graveyard.clear();
        batch.clear();
    }
}

void Engine::ApplyDestroys() {
    if (_destroys.empty()) return;
    float now = Time::TimeSinceStart();
    auto& due = _dueScratch;
    due.clear();
    size_t w = 0;
    for (size_t r = 0; r < _destroys.size(); ++r) {
        // Due entries leave _destroys before anything is destroyed, because destroying an object
        // can schedule others and grow that vector.
        if (_destroys[r].due <= now + 1e-6f) due.push_back(_destroys[r]);
        else _destroys[w++] = _destroys[r];
    }
    _destroys.resize(w);
    for (auto& d : due)
        if (d.life->alive) Object::DestroyImmediate(d.obj);
    due.clear();
}

void Engine::Step() {
    _inFrame = true;
    float unscaled = 0, real = 0;
    _clock->NextFrame(unscaled, real);
    TimeInternal::BeginFrame(unscaled, real);

    // 1. input and native messages
    RunHooks(EnginePhase::Input);
    // 2. main-thread dispatch
    {
        std::lock_guard<std::mutex> lock(_postMutex);
        // Swapped under the lock but run outside it, so a posted function may call Post itself;
        // what it posts waits for the next frame.
        std::swap(_posted, _postedRun);
    }
    for (auto& fn : _postedRun) Guard(fn);
    _postedRun.clear();
    RunHooks(EnginePhase::Dispatch);
    // 3. fixed steps
    RunFixedSteps();
    // 4. Start, then Update
    RunStarts();
    // The count is taken before the loop, so behaviours registered during the pass are left for a
    // later one. Indexing stays valid if the vector grows, and null entries are those unregistered
    // this frame.
    const size_t count = _behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = _behaviours[i];
        if (b && b->IsActiveAndEnabled() && b->Started()) Guard([b] { b->Update(); }, b);
    }
    // 5. routines waiting on the frame
    RunRoutines(_frameWaits, WaitKind::NextFrame);
    // 6. animation, particles, audio
    RunHooks(EnginePhase::Media);
    // 7. LateUpdate
    const size_t lateCount = _behaviours.size();
    for (size_t i = 0; i < lateCount; ++i) {
        Behaviour* b = _behaviours[i];
        if (b && b->IsActiveAndEnabled() && b->Started()) Guard([b] { b->LateUpdate(); }, b);
    }
    // 8. cameras, then the immediate-mode gui
    RunHooks(EnginePhase::Render);
    RunHooks(EnginePhase::Gui);
    // 9. end of frame
    RunRoutines(_endWaits, WaitKind::EndOfFrame);
    RunHooks(EnginePhase::EndOfFrame);
    // 10. deferred destroys, scene changes
    ApplyDestroys();
    SceneManager::ApplyPending();
    // Runs after destroys and scene changes, when no loop over the behaviours is active. The
    // graveyard is freed last, so objects buried earlier in the frame stay in memory while its
    // code runs.
    CompactBehaviours();
    FreeGraveyard();
    _inFrame = false;
}

void Engine::RunFixedSteps() {
    _fixedAccumulator += Time::DeltaTime();
    const float step = Time::FixedDeltaTime();
    // At most 64 steps a frame; time beyond that is dropped, or the backlog would keep every
    // later frame at the limit long after the spike.
    const double cap = 64.0 * step;
    if (_fixedAccumulator > cap) _fixedAccumulator = cap;
    // With a step of 0.02, a 0.05 frame runs two steps and carries 0.01 over. The small tolerance
    // stops rounding from pushing a step that is due into the next frame.
    while (_fixedAccumulator + 1e-7 >= step) {
        _fixedAccumulator -= step;
        ++_fixedSteps;
        TimeInternal::BeginFixedStep();
        const size_t count = _behaviours.size();
        for (size_t i = 0; i < count; ++i) {
            Behaviour* b = _behaviours[i];
            // Fixed steps come before RunStarts in the frame, so a behaviour started there gets
            // its first FixedUpdate in a later frame.
            if (b && b->IsActiveAndEnabled() && b->Started()) Guard([b] { b->FixedUpdate(); }, b);
        }
        RunHooks(EnginePhase::Physics);
        RunRoutines(_fixedWaits, WaitKind::FixedUpdate);
        TimeInternal::EndFixedStep();
    }
}

void Engine::RunStarts() {
    const size_t count = _behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = _behaviours[i];
        if (b && b->IsActiveAndEnabled() && !b->Started()) b->EngineStart();
    }
}

// ---- routines ----

RoutineHandle Engine::StartRoutine(Behaviour* host, Routine routine) {
    if (!routine.Valid()) return {};
    auto s = std::make_shared<RoutineState>();
    s->id = ++_nextRoutineId;
    s->self = s;
    s->host = host;
    s->hostLife = host ? host->Life() : nullptr;
    s->top = routine.Release();
    // The promise points back at the state so that awaits inside the routine can find it. The
    // pointer is raw: the state has to outlive the frame, which Finish destroys.
    s->top.promise().state = s.get();
    s->leaf = s->top;
    // Listed before it first runs, because Resume may finish the routine at once and Finish takes
    // it off this list. The code up to the first wait runs before the caller gets its handle.
    _routines.push_back(s);
    Resume(s);
    return RoutineHandle(s);
}

void Engine::Suspend(RoutineState* state, WaitSpec request, std::coroutine_handle<> leaf) {
    state->leaf = leaf;
    // Frame and step are noted so that Ready can tell a wait begun in this pass from an older one.
    state->waitFrame = Time::FrameCount();
    state->waitFixedStep = _fixedSteps;
    WaitKind kind = request.kind;
    state->wait = std::move(request);
    std::shared_ptr<RoutineState> shared = state->self.lock();
    if (!shared || shared->finished) return;
    if (kind == WaitKind::FixedUpdate) _fixedWaits.push_back(shared);
    else if (kind == WaitKind::EndOfFrame) _endWaits.push_back(shared);
    else _frameWaits.push_back(shared);
}

bool Engine::Ready(const RoutineState& s, WaitKind phaseKind) const {
    if (phaseKind == WaitKind::EndOfFrame) return true;
    // A wait begun in the FixedUpdate of step 10 is looked at later in that same step, where 10 >
    // 10 fails; it ends in step 11.
    if (phaseKind == WaitKind::FixedUpdate) return _fixedSteps > s.waitFixedStep;
    // Comes before the conditions, so a wait lasts until at least the next frame, even with zero
    // seconds or a condition that already holds.
    if (s.waitFrame >= Time::FrameCount()) return false;
    switch (s.wait.kind) {
        case WaitKind::NextFrame: return true;
        case WaitKind::Seconds: return Time::TimeSinceStart() + 1e-6 >= s.wait.target;
        case WaitKind::RealSeconds: return Time::RealtimeSinceStartup() + 1e-6 >= s.wait.target;
        case WaitKind::Until: return s.wait.predicate ? s.wait.predicate() : true;
        case WaitKind::While: return s.wait.predicate ? !s.wait.predicate() : true;
        case WaitKind::Async: return !s.wait.operation || s.wait.operation->IsDone();
        default: return true;
    }
}

void Engine::RunRoutines(std::vector<std::shared_ptr<RoutineState>>& list, WaitKind phaseKind) {
    if (list.empty()) return;
    // Nested passes cannot happen (routines resume only from the frame loop), so the scratch
    // lists are free here; they keep their capacity from frame to frame.
    auto& current = _resumeScratch;
    auto& keep = _keepScratch;
    current.clear();
    keep.clear();
    current.swap(list);  // waits begun while resuming go to the (now empty) list
    for (auto& s : current) {
        if (s->finished) continue;
        // An inactive host ends its routines for good; they are not paused and do not continue
        // when it becomes active again.
        if (!s->hostLife || !s->hostLife->alive || !s->host->GetSceneObject()->ActiveInHierarchy()) {
            Finish(*s);
            continue;
        }
        bool ready = false;
        // A wait condition that raises can never be met: the routine ends (logged once).
        if (!Guard([&] { ready = Ready(*s, phaseKind); })) {
            Finish(*s);
            continue;
        }
        if (!ready) {
            keep.push_back(s);
            continue;
        }
        Resume(s);
    }
    // Older waits stay ahead of those begun during this pass, so routines keep their order from
    // frame to frame.
    keep.insert(keep.end(), list.begin(), list.end());
    list.swap(keep);
    keep.clear();
    current.clear();
}

void Engine::Resume(const std::shared_ptr<RoutineState>& s) {
    if (s->finished || !s->leaf) return;
    s->running = true;
    auto leaf = s->leaf;
    // Cleared so that the same suspension point cannot be resumed twice; Suspend or a nested await
    // sets the next one.
    s->leaf = nullptr;
    leaf.resume();
    s->running = false;
    if (s->top && s->top.done()) {
        // An exception in a nested routine is rethrown in its caller, so only one that escapes the
        // outermost routine arrives here. It is copied out before Finish destroys the frame that
        // holds it.
        if (auto ex = s->top.promise().exception) {
            try {
                std::rethrow_exception(ex);
            } catch (const std::exception& e) {
                Debug::LogException(e);
            } catch (...) {
                Debug::LogError("Unknown exception in a routine");
            }
        }
        Finish(*s);
    } else if (s->stopRequested) {
        Finish(*s);
    }
}

void Engine::Finish(RoutineState& s) {
    if (s.finished) return;
    // The frame of a running coroutine must not be destroyed, for instance when a routine stops
    // itself. Resume sees the request once control is back and finishes it then.
    if (s.running) {
        s.stopRequested = true;  // ends when it next suspends
        return;
    }
    // Set before the frame is destroyed, so that destructors in it which stop the routine again
    // return early. Entries left in a wait list are skipped by this flag.
    s.finished = true;
    if (s.top) s.top.destroy();
    s.top = nullptr;
    s.leaf = nullptr;
    auto it = std::find_if(_routines.begin(), _routines.end(), [&](auto& r) { return r.get() == &s; });
    // May drop the last owner of s unless the caller holds one, so nothing may touch s after this.
    if (it != _routines.end()) _routines.erase(it);
}

void Engine::StopRoutine(const RoutineHandle& handle) {
    if (auto s = handle.State()) Finish(*s);
}

void Engine::StopRoutinesOf(const Behaviour* host) {
    // Collected first because Finish erases from _routines, which would upset a loop over it.
    std::vector<std::shared_ptr<RoutineState>> mine;
    for (auto& r : _routines)
        if (r->host == host) mine.push_back(r);
    for (auto& r : mine) Finish(*r);
}

size_t Engine::RunningRoutineCount() const { return _routines.size(); }

}  // namespace Platform
