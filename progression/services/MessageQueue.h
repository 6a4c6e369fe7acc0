#pragma once
#include <deque>
#include <memory>

#include "platform/services/Popups.h"

namespace Zephon::MenuLogic::Alerts {

// The one first-in first-out queue of native message pop-ups: one is on screen at a time, the
// next comes up when the shown one closes. Callers build the pop-up with its buttons and never
// show it themselves. Main thread only.
class MessageQueue {
public:
    MessageQueue() = delete;

    static void EnqueueShow(std::shared_ptr<Platform::Services::MessagePopup> popup);
    static void ShowNext();

    // Engine and test side: forgets the waiting pop-ups and the shown flag.
    static void Reset();

private:
    static void OnMessageBoxClosed();

    static std::deque<std::shared_ptr<Platform::Services::MessagePopup>> s_nextMessages;
    static bool s_isMessageBoxShown;
};

}  // namespace Zephon::MenuLogic::Alerts
