/*
 * Pins when a handler on an Event is called and when it comes off. A plain Subscription stays on
 * until Remove is called with it, while a ScopedSubscription takes its handler off when it is
 * reset, assigned over or destroyed. The tests cover the hard orders: the event dying or moving
 * before its subscriptions, and handlers that remove, add or raise again in the middle of a raise.
 * Most record calls in a local list or counter that the handlers capture by reference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Event.h"

using Platform::Event;
using Platform::ScopedSubscription;

TEST(ScopedSubscriptionTest, RemovesItselfWhenItDiesOrIsReset) {
    Event<int> event;
    std::vector<std::string> heard;
    Platform::Subscription plain = event.Add([&](int) { heard.push_back("plain"); });
    {
        ScopedSubscription scoped = event.AddScoped([&](int) { heard.push_back("scoped"); });
        EXPECT_TRUE(scoped.Connected());
        event.Invoke(1);
        EXPECT_EQ(event.Count(), 2u);
    }
    event.Invoke(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"plain", "scoped", "plain"}));
    EXPECT_EQ(event.Count(), 1u);
    // Remove reports true because the plain handler was still on; leaving the block took off only
    // the scoped one.
    EXPECT_TRUE(event.Remove(plain));

    // A moved subscription removes once, from its new owner; assigning over one removes the old.
    ScopedSubscription first = event.AddScoped([&](int) { heard.push_back("first"); });
    ScopedSubscription moved = std::move(first);
    EXPECT_FALSE(first.Connected());
    first.Reset();
    EXPECT_EQ(event.Count(), 1u);
    moved = event.AddScoped([&](int) { heard.push_back("second"); });
    heard.clear();
    event.Invoke(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"second"}));
    moved.Reset();
    EXPECT_TRUE(event.Empty());
}

TEST(ScopedSubscriptionTest, OutlivesItsEvent) {
    std::vector<ScopedSubscription> subscriptions;
    {
        // The event is declared inside the block so that it dies first, with one subscription
        // already reset and the other still on.
        Event<> event;
        subscriptions.push_back(event.AddScoped([] {}));
        subscriptions.push_back(event.AddScoped([] {}));
        subscriptions[0].Reset();
    }
    EXPECT_FALSE(subscriptions[1].Connected());
    subscriptions.clear();  // resets against a dead event: nothing to do, nothing touched

    // An event moved elsewhere takes its subscriptions along.
    std::optional<Event<>> source(std::in_place);
    int calls = 0;
    ScopedSubscription scoped = source->AddScoped([&] { ++calls; });
    Event<> target = std::move(*source);
    source.reset();
    target.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(scoped.Connected());
    scoped.Reset();
    EXPECT_TRUE(target.Empty());
}

TEST(ScopedSubscriptionTest, RemovalDuringARaiseStopsLaterCalls) {
    for (bool takeOff : {false, true}) {
        SCOPED_TRACE(takeOff ? "InvokeAndClear" : "Invoke");
        Event<> event;
        std::vector<std::string> heard;
        ScopedSubscription self, other;
        // The first handler takes off itself, while it is running, and one whose turn has not
        // come. The second must then stay silent, and the raise must still reach the adder after
        // it.
        self = event.AddScoped([&] {
            heard.push_back("self");
            self.Reset();
            other.Reset();
        });
        other = event.AddScoped([&] { heard.push_back("other"); });
        // Declared outside the handler, since a scoped subscription local to it would come off
        // again as the handler returned.
        ScopedSubscription late;
        ScopedSubscription adder = event.AddScoped([&] {
            heard.push_back("adder");
            late = event.AddScoped([&] { heard.push_back("late"); });
        });
        if (takeOff) event.InvokeAndClear();
        else event.Invoke();
        EXPECT_EQ(heard, (std::vector<std::string>{"self", "adder"}));
        EXPECT_FALSE(self.Connected());
        EXPECT_FALSE(other.Connected());
        // Taken off by InvokeAndClear, left on by Invoke; the late one waits for the next raise.
        EXPECT_EQ(adder.Connected(), !takeOff);
        // InvokeAndClear leaves just the late handler, 1. Invoke leaves the adder and the late
        // one, 2.
        EXPECT_EQ(event.Count(), takeOff ? 1u : 2u);
    }
}

TEST(ScopedSubscriptionTest, RaisingAgainFromAHandlerAfterTakingAllOffFindsNobody) {
    Event<int> event;
    int calls = 0;
    // The handlers are off the event before they are called, so the raise with depth 1 finds none
    // and the count stays at 1. Otherwise the handler would run 6 times, for depths 0 to 5.
    event.Add([&](int depth) {
        ++calls;
        if (depth < 5) event.InvokeAndClear(depth + 1);
    });
    event.InvokeAndClear(0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(event.Empty());
}

namespace {

// Only the owner raises its event; others may only subscribe.
class Owner {
public:
    // Naming Owner as the first parameter is what lets Change call Invoke here.
    Platform::OwnedEvent<Owner, int> Changed;
    void Change(int value) { Changed.Invoke(value); }
};

// Asks whether Invoke can be called from outside the owner; a call that is not allowed makes this
// false instead of stopping the build.
template <class E>
concept CanRaise = requires(E& e) { e.Invoke(1); };

}  // namespace

TEST(ScopedSubscriptionTest, OwnedEventIsRaisedByItsOwnerOnly) {
    // Both are settled at compile time. The second shows that the concept does hold for an
    // ordinary event, so the first is not false for some unrelated reason.
    static_assert(!CanRaise<Platform::OwnedEvent<Owner, int>>);
    static_assert(CanRaise<Event<int>>);
    Owner owner;
    int last = 0;
    ScopedSubscription s = owner.Changed.AddScoped([&](int v) { last = v; });
    owner.Change(7);
    EXPECT_EQ(last, 7);
}
