/*
 * Declares a timed state whose clock is a function supplied by the caller and whose own transition
 * is a member.
 */
#pragma once
#include <functional>
#include <vector>

#include "foundation/core/FiniteStateMachine.h"

namespace Zephon::Logic::Behaviours::ShipComponents::MovementBehaviours {

// A state that waits until elapseFunc has added up to waitTime, then moves on to targetState.
class WaitState : public ::Thornquill::Core::AI::IState {
public:
    WaitState(float waitTime, std::function<float()> elapseFunc, ::Thornquill::Core::AI::IState* targetState);

    void ExecuteAction() override;
    void ExecuteEntryAction() override;
    void ExecuteExitAction() override {}
    const std::vector<::Thornquill::Core::AI::ITransition*>& Transitions() const override { return _transitions; }
    std::vector<::Thornquill::Core::AI::ITransition*>& Transitions() { return _transitions; }
    bool IsFinished() const { return _finished; }

private:
    float _waitTime;
    // An empty function adds nothing, so only a wait of zero or less would then finish.
    std::function<float()> _elapseFunc;
    float _elapsed = 0.0f;
    bool _finished = false;
    ::Thornquill::Core::AI::Transition _toTarget;
    // Points at _toTarget inside this same object, whose test also captures this, so the state
    // must stay at the address where it was built.
    std::vector<::Thornquill::Core::AI::ITransition*> _transitions;
};

}  // namespace Zephon::Logic::Behaviours::ShipComponents::MovementBehaviours
