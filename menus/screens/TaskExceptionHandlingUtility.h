#pragma once
#include <string>
#include <vector>

namespace Zephon::MenuLogic {

// How a background task ended: faulted (with the texts of its exceptions) or cancelled.
struct TaskOutcome {
    bool isFaulted = false;
    bool isCanceled = false;
    std::vector<std::string> exceptionMessages;
};

class TaskExceptionHandlingUtility {
public:
    TaskExceptionHandlingUtility() = delete;

    // True for a task that ended without an exception; otherwise logs message and returns false.
    static bool CheckTaskSuccess(const TaskOutcome& task, const std::string& message);
};

}  // namespace Zephon::MenuLogic
