/*
 * Checks that message pop-ups given to a shared queue come up one at a time, in order of arrival.
 * Popup builds a pop-up whose ok button can write its title to a log owned by the test, so the log
 * must outlive the presses.
 */
#include <string>
#include <vector>

#include "ServicesFixture.h"

using Platform::Services::MessagePopup;
using Zephon::MenuLogic::Alerts::MessageQueue;

namespace {
std::shared_ptr<MessagePopup> Popup(const std::string& title, std::vector<std::string>* log = nullptr) {
    auto p = MessagePopup::Create(title, "message");
    p->AddButton("ok", [log, title] {
        if (log) log->push_back(title);
    });
    return p;
}
}  // namespace

using MessageQueueTest = ServicesTest;

TEST_F(MessageQueueTest, ShowsOneAtATimeInOrderOfArrival) {
    std::vector<std::string> pressed;
    auto a = Popup("A", &pressed);
    auto b = Popup("B", &pressed);
    auto c = Popup("C", &pressed);
    // C is enqueued from A's own button, after B was already waiting.
    a->AddButton("chain", [c] { MessageQueue::EnqueueShow(c); });
    MessageQueue::EnqueueShow(a);
    MessageQueue::EnqueueShow(b);
    EXPECT_TRUE(a->IsShown());
    EXPECT_FALSE(b->IsShown());
    EXPECT_EQ(OpenCount(), 1u);

    // The press closes A. B was waiting before A's button enqueued C, so B comes up first.
    ASSERT_TRUE(a->Press("chain"));
    EXPECT_TRUE(b->IsShown());
    EXPECT_FALSE(c->IsShown());
    EXPECT_EQ(OpenCount(), 1u);

    ASSERT_TRUE(b->Press("ok"));
    EXPECT_TRUE(c->IsShown());
    ASSERT_TRUE(c->Press("ok"));
    EXPECT_EQ(OpenCount(), 0u);
    // A was closed through its chain button, so its ok handler did not run and only B and C are
    // logged.
    EXPECT_EQ(pressed, (std::vector<std::string>{"B", "C"}));

    // the queue is free again: the next one comes up at once
    auto d = Popup("D");
    MessageQueue::EnqueueShow(d);
    EXPECT_TRUE(d->IsShown());
}

TEST_F(MessageQueueTest, NothingEnqueuedIsIgnored) {
    // A null entry must not take the open slot, or A below would stay hidden.
    MessageQueue::EnqueueShow(nullptr);
    auto a = Popup("A");
    MessageQueue::EnqueueShow(a);
    EXPECT_TRUE(a->IsShown());
}
