#pragma once
#include <functional>
#include <vector>

#include "platform/core/Event.h"

namespace Thornquill::Core::AI {

class ITransition;

class IState {
public:
    virtual ~IState() = default;
    virtual void ExecuteAction() = 0;
    virtual void ExecuteEntryAction() = 0;
    virtual void ExecuteExitAction() = 0;
    virtual const std::vector<ITransition*>& Transitions() const = 0;
};

class ITransition {
public:
    virtual ~ITransition() = default;
    virtual bool IsTriggered() = 0;
    virtual void ExecuteAction() = 0;
    virtual IState* TargetState() const = 0;
};

using Condition = std::function<bool()>;

// States and transitions link to each other without owning: the owner keeps them alive as long
// as the machine runs.
class State : public IState {
public:
    State() = default;

    const Platform::Action& Action() const { return _action; }
    void SetAction(Platform::Action value) { _action = std::move(value); }
    const Platform::Action& EntryAction() const { return _entryAction; }
    void SetEntryAction(Platform::Action value) { _entryAction = std::move(value); }
    const Platform::Action& ExitAction() const { return _exitAction; }
    void SetExitAction(Platform::Action value) { _exitAction = std::move(value); }
    const std::vector<ITransition*>& Transitions() const override { return _transitions; }
    std::vector<ITransition*>& Transitions() { return _transitions; }
    void SetTransitions(std::vector<ITransition*> value) { _transitions = std::move(value); }

    void ExecuteAction() override;
    void ExecuteEntryAction() override;
    void ExecuteExitAction() override;

private:
    Platform::Action _action;
    Platform::Action _entryAction;
    Platform::Action _exitAction;
    std::vector<ITransition*> _transitions;
};

class Transition : public ITransition {
public:
    Transition() = default;

    const Condition& Test() const { return _test; }
    void SetTest(Condition value) { _test = std::move(value); }
    const Platform::Action& Action() const { return _action; }
    void SetAction(Platform::Action value) { _action = std::move(value); }
    IState* TargetState() const override { return _targetState; }
    void SetTargetState(IState* value) { _targetState = value; }

    // A transition without a test is a set-up fault and raises.
    bool IsTriggered() override;
    void ExecuteAction() override;

private:
    Condition _test;
    Platform::Action _action;
    IState* _targetState = nullptr;
};

class FiniteStateMachine {
public:
    FiniteStateMachine() = default;

    // Kept for the owner; Update does not consult it.
    const std::vector<IState*>& States() const { return _states; }
    std::vector<IState*>& States() { return _states; }
    void SetStates(std::vector<IState*> value) { _states = std::move(value); }
    IState* InitialState() const { return _initialState; }
    void SetInitialState(IState* value) { _initialState = value; }

    // The first step only enters the initial state. Later steps take the first triggered
    // transition in list order (exit, transition action, entry) or else run the state action.
    void Update();

private:
    std::vector<IState*> _states;
    IState* _initialState = nullptr;
    IState* _currentState = nullptr;
};

}  // namespace Thornquill::Core::AI
