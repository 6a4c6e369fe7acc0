/*
 * Runs the state machine one Update at a time and compares the order of callbacks with an expected
 * log. Fixture wires two states and three transitions out of A, and its flags decide which
 * transition fires on the next Update. The first Update enters the initial state, so tests that
 * look at transitions make that call first and then clear the log. The last two tests build their
 * own machines for a missing start state and for incomplete states and transitions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/core/FiniteStateMachine.h"
#include "platform/core/Exceptions.h"

using namespace Thornquill::Core::AI;

namespace {

// Two states A and B that record every action into one log.
struct Fixture {
    std::vector<std::string> log;
    State a, b;
    Transition aToB, aToA, aToBToo;
    bool goB = false, loopA = false, goBToo = false;

    // The callbacks capture this, and the transitions point at the member states, so a Fixture
    // must not be copied or moved after construction.
    Fixture() {
        Describe(a, "A");
        Describe(b, "B");
        aToB.SetTest([this] { return goB; });
        aToB.SetAction([this] { log.push_back("A->B"); });
        aToB.SetTargetState(&b);
        aToBToo.SetTest([this] {
            // Logging from inside the test makes its evaluation visible, even when the answer is
            // false and nothing fires.
            log.push_back("second test");
            return goBToo;
        });
        aToBToo.SetTargetState(&b);
        aToA.SetTest([this] { return loopA; });
        aToA.SetAction([this] { log.push_back("A->A"); });
        aToA.SetTargetState(&a);
        // The order matters: transitions are tested front to back, and the first whose test holds
        // is taken.
        a.Transitions() = {&aToB, &aToBToo, &aToA};
    }
    void Describe(State& s, const std::string& name) {
        s.SetAction([this, name] { log.push_back(name); });
        s.SetEntryAction([this, name] { log.push_back("enter " + name); });
        s.SetExitAction([this, name] { log.push_back("exit " + name); });
    }
};

using Log = std::vector<std::string>;

}  // namespace

TEST(FiniteStateMachine, FirstUpdateOnlyEntersTheInitialState) {
    Fixture f;
    FiniteStateMachine fsm;
    fsm.SetInitialState(&f.a);
    fsm.Update();
    EXPECT_EQ(f.log, Log{"enter A"});
    fsm.Update();
    // The entry came from the first Update alone. The second one tries the transitions, finds none
    // that fires, and only then runs the action of A.
    EXPECT_EQ(f.log, (Log{"enter A", "second test", "A"}));
}

TEST(FiniteStateMachine, TakesOnlyTheFirstTriggeredTransition) {
    Fixture f;
    FiniteStateMachine fsm;
    fsm.SetInitialState(&f.a);
    fsm.Update();
    f.log.clear();
    // Both transitions to B could fire now, so the log shows which one was chosen: only aToB has
    // an action.
    f.goB = f.goBToo = true;
    fsm.Update();
    // The later tests are not evaluated and the state action does not run.
    EXPECT_EQ(f.log, (Log{"exit A", "A->B", "enter B"}));
    f.log.clear();
    fsm.Update();
    EXPECT_EQ(f.log, Log{"B"});
}

TEST(FiniteStateMachine, SelfTransitionExitsAndReenters) {
    Fixture f;
    FiniteStateMachine fsm;
    fsm.SetInitialState(&f.a);
    fsm.Update();
    f.log.clear();
    f.loopA = true;
    fsm.Update();
    // The self-transition comes last in the list, so the second test is evaluated before it. It
    // then counts as a full transition, and the plain action of A is not run in that Update.
    EXPECT_EQ(f.log, (Log{"second test", "exit A", "A->A", "enter A"}));
}

TEST(FiniteStateMachine, MissingStartStateRaisesEveryTime) {
    FiniteStateMachine fsm;
    // The second round shows that a failed Update does not leave the machine looking as if it had
    // started.
    for (int i = 0; i < 2; ++i) {
        try {
            fsm.Update();
            FAIL() << "expected an error";
        } catch (const Platform::MissingMemberException& e) {
            EXPECT_STREQ(e.what(), "Not start state is defined!");
        }
    }
}

TEST(FiniteStateMachine, BareStateDoesNothingAndFaultyTransitionsLeaveTheStateAlone) {
    State bare;
    FiniteStateMachine fsm;
    fsm.SetInitialState(&bare);
    fsm.States().push_back(&bare);
    // The first Update enters the state and the later ones run it, here with no actions and no
    // transitions set.
    for (int i = 0; i < 3; ++i) fsm.Update();

    State start, never;
    bool exited = false;
    start.SetExitAction([&] { exited = true; });
    Transition noTarget;
    noTarget.SetTest([] { return true; });
    start.Transitions().push_back(&noTarget);
    FiniteStateMachine faulty;
    faulty.SetInitialState(&start);
    faulty.Update();
    // The Update above only entered the state, so this is the first one that tests the transition.
    // The missing target must be noticed before the exit action runs, or the machine would have
    // left a state without reaching another.
    EXPECT_THROW(faulty.Update(), Platform::InvalidOperationException);
    EXPECT_FALSE(exited);

    Transition noTest;
    noTest.SetTargetState(&never);
    // The same machine is used again with the other half missing: a target but no test. This also
    // relies on the machine still being in start after the error.
    start.Transitions() = {&noTest};
    EXPECT_THROW(faulty.Update(), Platform::InvalidOperationException);
    EXPECT_FALSE(exited);
}
