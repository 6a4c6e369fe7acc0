#include "platform/services/ServiceClock.h"

#include <algorithm>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/runtime/Engine.h"
#include "platform/math/ProcessState.h"
#include "platform/runtime/Time.h"

namespace Platform::Services {

namespace {
struct Pending {
    double due;
    uint64_t order;
    std::function<void()> fn;
};
struct ClockState {
    std::vector<Pending> pending;
    uint64_t order = 0;
};
ClockState& C() {
    static ClockState c;
    return c;
}
void RunDue() {
    auto& c = C();
    if (c.pending.empty()) return;
    double now = Time::RealtimeSinceStartup();
    std::vector<Pending> due;
    auto split = std::stable_partition(c.pending.begin(), c.pending.end(),
                                       [now](const Pending& p) { return p.due > now + 1e-6; });
    if (split == c.pending.end()) return;  // nothing due: no work, no allocation
    due.assign(std::make_move_iterator(split), std::make_move_iterator(c.pending.end()));
    c.pending.erase(split, c.pending.end());
    // what fell due together runs by due time, then in the order it was asked for
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& p : due) Guard(p.fn);
}
}  // namespace

void ServiceClock::Install(Engine& engine) {
    engine.AddPhaseHook(EnginePhase::Dispatch, [] { RunDue(); });
}

void ServiceClock::Later(float realSeconds, std::function<void()> fn) {
    auto& c = C();
    double base = Time::RealtimeSinceStartup();
    // a callback asked for now still waits for the next frame, never runs inside its caller
    c.pending.push_back(Pending{base + std::max(0.0f, realSeconds), ++c.order, std::move(fn)});
}

size_t ServiceClock::PendingCount() { return C().pending.size(); }
void ServiceClock::Reset() { C() = ClockState{}; }
VELKORIA_PROCESS_STATE("Platform.Services.ServiceClock", &ServiceClock::Reset);

}  // namespace Platform::Services
