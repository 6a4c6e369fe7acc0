// A wait in the state machine: its one transition is taken once the added-up time is reached,
// and a new entry starts the count again.
#include <gtest/gtest.h>

#include "foundation/core/FiniteStateMachine.h"
#include "level/ship/WaitState.h"

using Thornquill::Core::AI::FiniteStateMachine;
using Thornquill::Core::AI::State;
using Zephon::Logic::Behaviours::ShipComponents::MovementBehaviours::WaitState;

TEST(WaitStateTest, TheMachineMovesOnOnceTheWaitIsOverAndWaitsAgainAfterAReturn) {
    State after;
    int afterSteps = 0;
    after.SetAction([&] { ++afterSteps; });
    WaitState wait(1.0f, [] { return 0.4f; }, &after);
    Thornquill::Core::AI::Transition back;
    back.SetTest([&] { return afterSteps == 1; });
    back.SetTargetState(&wait);
    after.Transitions().push_back(&back);

    FiniteStateMachine machine;
    machine.SetInitialState(&wait);
    machine.Update();  // enters the wait
    for (int i = 0; i < 3; ++i) machine.Update();  // 0.4, 0.8, 1.2
    EXPECT_TRUE(wait.IsFinished());
    EXPECT_EQ(afterSteps, 0);
    machine.Update();  // moves on
    machine.Update();  // one step after the wait
    EXPECT_EQ(afterSteps, 1);
    machine.Update();  // back into the wait, which counts from 0
    EXPECT_FALSE(wait.IsFinished());
    machine.Update();
    EXPECT_FALSE(wait.IsFinished());
}
