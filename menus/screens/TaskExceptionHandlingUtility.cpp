/*
 * Reduces a task's outcome to a success flag and logs failures, checking faulted or cancelled
 * before the exception list.
 */
#include "menus/screens/TaskExceptionHandlingUtility.h"

#include "platform/core/Debug.h"

namespace Zephon::MenuLogic {

bool TaskExceptionHandlingUtility::CheckTaskSuccess(const TaskOutcome& task, const std::string& message) {
    if (task.isFaulted || task.isCanceled) {
        Platform::Debug::Log(message);
        return false;
    }
    if (task.exceptionMessages.empty()) return true;
    std::string text = message;
    // Message "Load" with texts "a" and "b" gives three lines.
    for (const auto& inner : task.exceptionMessages) text += "\n" + inner;
    Platform::Debug::LogWarning(text);
    return false;
}

}  // namespace Zephon::MenuLogic
