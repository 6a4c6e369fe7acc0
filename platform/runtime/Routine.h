#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "platform/runtime/AsyncOperation.h"

namespace Platform {

class Behaviour;
struct RoutineState;

// What a suspended routine waits for.
enum class WaitKind { NextFrame, FixedUpdate, Seconds, RealSeconds, EndOfFrame, Until, While, Async };

struct WaitSpec {
    WaitKind kind = WaitKind::NextFrame;
    double target = 0.0;  // clock value at which a timed wait ends
    std::function<bool()> predicate;
    AsyncOperationPtr operation;
};

// A resumable routine: a C++20 coroutine. Start it with Behaviour::StartRoutine; inside, wait
// with `co_await Wait::...` or `co_await anotherRoutine()` (runs it to its end).
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(o._h) { o._h = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = o._h;
            o._h = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_h) _h.destroy();
    }

    // Awaiting a nested routine runs it at once up to its first wait; the caller resumes when it ends.
    bool await_ready() const noexcept { return !_h || _h.done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume() {
        if (_h && _h.promise().exception) std::rethrow_exception(_h.promise().exception);
    }

    Handle Release() {
        Handle h = _h;
        _h = nullptr;
        return h;
    }
    bool Valid() const { return static_cast<bool>(_h); }

private:
    Handle _h;
};

// A running routine, as returned by StartRoutine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : _state(std::move(s)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    std::shared_ptr<RoutineState> State() const { return _state.lock(); }
    bool operator==(const RoutineHandle& o) const { return _state.lock() == o._state.lock(); }

private:
    std::weak_ptr<RoutineState> _state;
};

namespace Wait {

struct Awaiter {
    WaitSpec request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

Awaiter NextFrame();
Awaiter FixedUpdate();
// Timed waits; a time that is not finite logs an error and waits for the next frame only.
Awaiter Seconds(float seconds);      // scaled time
Awaiter RealSeconds(float seconds);  // unscaled time
Awaiter EndOfFrame();
Awaiter Until(std::function<bool()> condition);
Awaiter While(std::function<bool()> condition);
Awaiter For(AsyncOperationPtr operation);

}  // namespace Wait

}  // namespace Platform
