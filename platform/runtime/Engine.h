#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Routine.h"

namespace Platform {

class Behaviour;
class Component;
class SceneManager;
class Scene;
class SceneObject;

// Points of the frame where platform modules (input, service callbacks, physics, media, rendering,
// gui) do their work.
enum class EnginePhase { Input, Dispatch, Physics, Media, Render, Gui, EndOfFrame, Count };

struct RoutineState;

// Runs the frame loop. One engine exists at a time; game code reaches it through the static
// facades (Time, SceneManager, ...).
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();
    // Distinct for every engine of the process (addresses can repeat after a restart).
    uint64_t Generation() const { return _generation; }

    // One frame, in the fixed order of the frame loop.
    void Step();
    void SetClock(std::unique_ptr<Clock> clock) { _clock = std::move(clock); }
    Clock& GetClock() { return *_clock; }

    // Thread-safe: runs fn on the main thread at the start of the next frame.
    void Post(std::function<void()> fn);
    // Platform modules.
    using HookId = uint64_t;
    HookId AddPhaseHook(EnginePhase phase, std::function<void()> fn);
    void RemovePhaseHook(HookId id);

    // Every registered behaviour, in creation order.
    const std::vector<Behaviour*>& Behaviours() const { return _behaviours; }
    size_t RunningRoutineCount() const;
    int FixedStepCount() const { return _fixedSteps; }
    bool InFrame() const { return _inFrame; }

private:
    // Engine side: behaviours, scene objects and routines report to the engine through these.
    friend class Component;
    friend class Behaviour;
    friend class SceneObject;
    friend class Scene;
    friend class SceneManager;
    friend struct Wait::Awaiter;

    // Behaviour registry (creation order).
    void Register(Behaviour* b);
    void Unregister(Behaviour* b);

    // Destruction.
    void ScheduleDestroy(Object* obj, float delaySeconds);
    void Bury(std::unique_ptr<Object> obj);  // freed after the frame, so running code stays valid
    void FreeGraveyard();

    // Routines.
    RoutineHandle StartRoutine(Behaviour* host, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutinesOf(const Behaviour* host);
    void Suspend(RoutineState* state, WaitSpec request, std::coroutine_handle<> leaf);

    void RunFixedSteps();
    void RunStarts();
    void RunHooks(EnginePhase phase);
    void CompactHooks();
    void RunRoutines(std::vector<std::shared_ptr<RoutineState>>& list, WaitKind phaseKind);
    bool Ready(const RoutineState& s, WaitKind phaseKind) const;
    void Resume(const std::shared_ptr<RoutineState>& s);
    void Finish(RoutineState& s);
    void ApplyDestroys();
    void CompactBehaviours();
    void Teardown();

    std::unique_ptr<Clock> _clock;
    std::vector<Behaviour*> _behaviours;
    bool _behavioursDirty = false;
    struct PendingDestroy {
        Object* obj;
        std::shared_ptr<ObjectLife> life;
        float due;
    };
    std::vector<PendingDestroy> _destroys;
    std::vector<std::unique_ptr<Object>> _graveyard;
    std::mutex _postMutex;
    std::vector<std::function<void()>> _posted, _postedRun;
    struct Hook {
        HookId id;
        // Shared, so that a running hook stays put while hooks are added to its list.
        std::shared_ptr<std::function<void()>> fn;
    };
    std::vector<Hook> _hooks[static_cast<int>(EnginePhase::Count)];
    HookId _nextHook = 0;
    int _hookPasses = 0;       // hook passes under way; removals wait for them to end
    bool _hooksRemoved = false;
    std::vector<std::shared_ptr<RoutineState>> _routines;  // all running
    std::vector<std::shared_ptr<RoutineState>> _frameWaits, _fixedWaits, _endWaits;
    std::vector<std::shared_ptr<RoutineState>> _resumeScratch, _keepScratch;
    std::vector<PendingDestroy> _dueScratch;
    uint64_t _nextRoutineId = 0;
    double _fixedAccumulator = 0.0;
    int _fixedSteps = 0;
    bool _inFrame = false;
    uint64_t _generation = 0;
};

struct RoutineState {
    uint64_t id = 0;
    std::weak_ptr<RoutineState> self;
    Behaviour* host = nullptr;
    std::shared_ptr<ObjectLife> hostLife;
    Routine::Handle top;
    std::coroutine_handle<> leaf;
    WaitSpec wait;
    int waitFrame = 0;
    int waitFixedStep = 0;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

}  // namespace Platform
