/*
 * Shows pop-ups one after another. EnqueueShow and the closing of a pop-up both lead to ShowNext,
 * which does nothing while the shared flag is set.
 */
#include "progression/services/MessageQueue.h"

#include "platform/math/ProcessState.h"

namespace Zephon::MenuLogic::Alerts {

std::deque<std::shared_ptr<Platform::Services::MessagePopup>> MessageQueue::s_nextMessages;
bool MessageQueue::s_isMessageBoxShown = false;

void MessageQueue::EnqueueShow(std::shared_ptr<Platform::Services::MessagePopup> popup) {
    if (!popup) return;
    s_nextMessages.push_back(std::move(popup));
    ShowNext();
}

void MessageQueue::ShowNext() {
    if (s_isMessageBoxShown || s_nextMessages.empty()) return;
    auto popup = std::move(s_nextMessages.front());
    s_nextMessages.pop_front();
    popup->Closed.Add([] { OnMessageBoxClosed(); });
    // Set before Show, so that anything enqueued during Show waits its turn instead of opening a
    // second pop-up.
    s_isMessageBoxShown = true;
    popup->Show();
}

void MessageQueue::OnMessageBoxClosed() {
    s_isMessageBoxShown = false;
    ShowNext();
}

void MessageQueue::Reset() {
    s_nextMessages.clear();
    s_isMessageBoxShown = false;
}
VELKORIA_PROCESS_STATE("Zephon.MenuLogic.Alerts.MessageQueue", &MessageQueue::Reset);

}  // namespace Zephon::MenuLogic::Alerts
