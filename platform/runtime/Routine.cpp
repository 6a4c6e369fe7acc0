#include "platform/runtime/Routine.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Time.h"

namespace Platform {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.state) p.state->leaf = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) {
    auto& child = _h.promise();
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
Awaiter Seconds(float seconds) {
    return Awaiter{WaitSpec{WaitKind::Seconds, static_cast<double>(Time::TimeSinceStart()) + seconds, nullptr, nullptr}};
}
Awaiter RealSeconds(float seconds) {
    return Awaiter{
        WaitSpec{WaitKind::RealSeconds, static_cast<double>(Time::RealtimeSinceStartup()) + seconds, nullptr, nullptr}};
}
Awaiter EndOfFrame() { return Awaiter{WaitSpec{WaitKind::EndOfFrame, 0.0, nullptr, nullptr}}; }
Awaiter Until(std::function<bool()> condition) {
    return Awaiter{WaitSpec{WaitKind::Until, 0.0, std::move(condition), nullptr}};
}
Awaiter While(std::function<bool()> condition) {
    return Awaiter{WaitSpec{WaitKind::While, 0.0, std::move(condition), nullptr}};
}
Awaiter For(AsyncOperationPtr operation) {
    return Awaiter{WaitSpec{WaitKind::Async, 0.0, nullptr, std::move(operation)}};
}

}  // namespace Wait
}  // namespace Platform
