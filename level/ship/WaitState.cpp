/*
 * Adds up elapsed time on each action and opens the transition once the wait is over.
 */
#include "level/ship/WaitState.h"

namespace Zephon::Logic::Behaviours::ShipComponents::MovementBehaviours {

WaitState::WaitState(float waitTime, std::function<float()> elapseFunc, ::Thornquill::Core::AI::IState* targetState)
    : _waitTime(waitTime), _elapseFunc(std::move(elapseFunc)) {
    _toTarget.SetTest([this] { return _finished; });
    _toTarget.SetTargetState(targetState);
    _transitions.push_back(&_toTarget);
}

void WaitState::ExecuteEntryAction() {
    _elapsed = 0.0f;
    _finished = false;
}

void WaitState::ExecuteAction() {
    // With a wait of 1.0 and steps of 0.4, the sums 0.4, 0.8 and 1.2 finish on the third call.
    if (_elapseFunc) _elapsed += _elapseFunc();
    _finished = _elapsed >= _waitTime;
}

}  // namespace Zephon::Logic::Behaviours::ShipComponents::MovementBehaviours
