/*
 * Steps a state machine built from callbacks: each Update enters the initial state, takes one
 * transition or runs the current state's action. Unset actions are skipped, but an unset test
 * raises.
 */
#include "foundation/core/FiniteStateMachine.h"

#include "platform/core/Exceptions.h"

namespace Thornquill::Core::AI {

void State::ExecuteAction() {
    if (_action) _action();
}

void State::ExecuteEntryAction() {
    if (_entryAction) _entryAction();
}

void State::ExecuteExitAction() {
    if (_exitAction) _exitAction();
}

bool Transition::IsTriggered() {
    if (!_test) throw Platform::InvalidOperationException("Transition has no test");
    return _test();
}

void Transition::ExecuteAction() {
    if (_action) _action();
}

void FiniteStateMachine::Update() {
    if (!_currentState) {
        if (!_initialState) throw Platform::MissingMemberException("Not start state is defined!");
        _currentState = _initialState;
        _currentState->ExecuteEntryAction();
        return;
    }

    ITransition* triggered = nullptr;
    // List order is priority: tests after the first triggered one are not run.
    for (ITransition* transition : _currentState->Transitions()) {
        if (transition && transition->IsTriggered()) {
            triggered = transition;
            break;
        }
    }
    if (!triggered) {
        _currentState->ExecuteAction();
        return;
    }
    IState* target = triggered->TargetState();
    // Checked before anything runs, so a faulty transition leaves the machine where it was.
    if (!target) throw Platform::InvalidOperationException("Transition has no target state");
    // The current state changes last, so a callback that throws leaves the old state current
    // although its exit action may have run. A transition back to the same state runs exit and
    // entry too.
    _currentState->ExecuteExitAction();
    triggered->ExecuteAction();
    target->ExecuteEntryAction();
    _currentState = target;
}

}  // namespace Thornquill::Core::AI
