/*
 * Connects the scripts on a scene object to the timeline. OnInit gathers the scripts of both
 * interfaces and keeps the kind that fits the cycle mode: event scripts for Once, update scripts
 * otherwise, with an error logged if the other kind is present. UpdateFollower then forwards the
 * local time to the update scripts, or raises the one-time event after that time has passed the
 * middle. The _raisedEvents flag links the two: OnInit clears it and RaiseEvents sets it, so
 * another event needs another initialisation.
 */
#include "spline/curves/CustomFollower.h"

#include <string>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "spline/curves/FollowerController.h"

VELKORIA_COMPONENT(Thornquill::CurveRuntime::CustomFollower);

namespace Thornquill::CurveRuntime {

namespace {

std::string CycleModeName(::Thornquill::CurveRuntime::CycleMode mode) {
    // A stored number outside the enumeration has no name.
    const char* name = Platform::EnumToName(mode);
    return name ? name : std::to_string(static_cast<int>(mode));
}

}  // namespace

CustomFollower::CustomFollower() : BasicFollower(::Thornquill::CurveRuntime::CycleMode::Once) {}

void CustomFollower::OnInit() {
    _raisedEvents = false;
    std::vector<Platform::Ref<ICustomFollowerEvent>> events;
    for (ICustomFollowerEvent* e : GetComponents<ICustomFollowerEvent>()) events.emplace_back(e);
    std::vector<Platform::Ref<ICustomFollowerUpdate>> updates;
    for (ICustomFollowerUpdate* u : GetComponents<ICustomFollowerUpdate>()) updates.emplace_back(u);

    const auto mode = CycleMode();
    if (mode == ::Thornquill::CurveRuntime::CycleMode::Once) {
        // Loops over the local list, so a script whose OnInit initialises this follower again
        // cannot change the vector being walked. The member is replaced afterwards.
        for (const auto& e : events)
            if (e) e->OnInit();
        _events = std::move(events);
        _updates.clear();
        if (!updates.empty())
            Platform::Debug::LogErrorFormat("A {0} can only be registered with cylce mode != once, but was registered on {1}",
                                            "ICustomFollowerUpdate",
                                            Thornquill::StageCore::ComponentExtensions::GetFullName(this));
    } else {
        for (const auto& u : updates)
            if (u) u->OnInit();
        _updates = std::move(updates);
        _events.clear();
        if (!events.empty())
            Platform::Debug::LogErrorFormat(
                "A {0} can only be registered with cylce mode once, but was registered on {1} with cycle mode {2}",
                "ICustomFollowerEvent", Thornquill::StageCore::ComponentExtensions::GetFullName(this), CycleModeName(mode));
    }
}

void CustomFollower::UpdateFollower(float time) {
    if (!_updates.empty()) RaiseUpdates(time);
    // The negated comparison makes a NaN time return too. Exactly 0.5 raises nothing yet.
    if (_events.empty() || !(time > 0.5f)) return;
    // Without a controller there is no clock to compare and nothing is raised. With an end time of
    // 10, a global time of 10.4 still raises the event and 10.5 does not.
    const Controller* controller = FollowerController();
    // Events left more than half a second behind (a resume past them) stay silent.
    if (controller && controller->GlobalTime() - EndTime() < 0.5f) RaiseEvents();
}

// By index: a script may have the follower initialised again while it runs.
void CustomFollower::RaiseUpdates(float time) {
    for (size_t i = 0; i < _updates.size(); ++i)
        if (ICustomFollowerUpdate* u = _updates[i].Get()) u->OnUpdate(time);
}

void CustomFollower::RaiseEvents() {
    if (_raisedEvents) return;
    // Set before the calls, so a script that gets back here from its own OnEvent returns at once.
    _raisedEvents = true;
    for (size_t i = 0; i < _events.size(); ++i)
        if (ICustomFollowerEvent* e = _events[i].Get()) e->OnEvent();
}

}  // namespace Thornquill::CurveRuntime
