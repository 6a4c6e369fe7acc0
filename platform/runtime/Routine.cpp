/*
 * Links coroutines to the engine's routine state. Awaiting a nested routine makes it the leaf, the
 * frame to resume next, and its end hands control back to the caller. The Wait functions only
 * describe a wait; awaiting one passes the description to the current engine's Suspend, which
 * decides when the leaf goes on.
 */
#include "platform/runtime/Routine.h"

#include <cmath>

#include "platform/core/Debug.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Time.h"

namespace Platform {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.state) p.state->leaf = p.continuation;
        return p.continuation;
    }
    // The outermost routine has no caller, so control returns to Engine::Resume. The frame stays
    // suspended at its end, which lets Resume test done() and read the exception before destroying
    // it.
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) {
    auto& child = _h.promise();
    // Nested routines share the state of the outermost one, so a wait at any depth suspends the
    // whole chain. Returning the child's handle starts it at once without deepening the stack.
    child.state = parent.promise().state;
    child.continuation = parent;
    if (child.state) child.state->leaf = _h;
    return _h;
}

bool RoutineHandle::IsRunning() const {
    auto s = _state.lock();
    return s && !s->finished;
}

namespace Wait {

void Awaiter::await_suspend(Routine::Handle h) {
    RoutineState* state = h.promise().state;
    if (Engine* e = Engine::Current(); e && state) {
        e->Suspend(state, std::move(request), h);
    }
}

Awaiter NextFrame() { return Awaiter{WaitSpec{WaitKind::NextFrame, 0.0, nullptr, nullptr}}; }
Awaiter FixedUpdate() { return Awaiter{WaitSpec{WaitKind::FixedUpdate, 0.0, nullptr, nullptr}}; }
namespace {

// A wait that could never end would hold its routine for good: it is refused and the routine
// goes on at the next frame.
Awaiter Timed(WaitKind kind, float now, float seconds) {
    if (!std::isfinite(seconds)) {
        Debug::LogErrorFormat("Wait time must be a finite number of seconds, got {0}", seconds);
        return NextFrame();
    }
    // The target is an absolute time, fixed when the wait is made and not when it is awaited: 1.5
    // seconds asked for at 12.0 ends at 13.5. Zero or negative times end at the next frame.
    return Awaiter{WaitSpec{kind, static_cast<double>(now) + seconds, nullptr, nullptr}};
}

}  // namespace

Awaiter Seconds(float seconds) { return Timed(WaitKind::Seconds, Time::TimeSinceStart(), seconds); }
Awaiter RealSeconds(float seconds) { return Timed(WaitKind::RealSeconds, Time::RealtimeSinceStartup(), seconds); }
Awaiter EndOfFrame() { return Awaiter{WaitSpec{WaitKind::EndOfFrame, 0.0, nullptr, nullptr}}; }
Awaiter Until(std::function<bool()> condition) {
    // Polled once a frame from the frame after the wait begins; an empty function counts as met.
    return Awaiter{WaitSpec{WaitKind::Until, 0.0, std::move(condition), nullptr}};
}
Awaiter While(std::function<bool()> condition) {
    return Awaiter{WaitSpec{WaitKind::While, 0.0, std::move(condition), nullptr}};
}
Awaiter For(AsyncOperationPtr operation) {
    // The wait shares ownership, so the operation lives at least as long as the wait. A null
    // operation counts as done and costs one frame.
    return Awaiter{WaitSpec{WaitKind::Async, 0.0, nullptr, std::move(operation)}};
}

}  // namespace Wait
}  // namespace Platform
