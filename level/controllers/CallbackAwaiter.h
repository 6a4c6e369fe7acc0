#pragma once
#include <functional>

#include "platform/runtime/Routine.h"

namespace Zephon::Utilities {

// Waits inside a routine for a callback that some other code calls later (a story's end, say).
class CallbackAwaiter {
public:
    static constexpr float c_pollInterval = 0.1f;

    // Calls pollFunc once with a completion action and ends as soon as that action has been
    // called: checked at once, then every 0.1 s of game time. Later calls change nothing.
    static Platform::Routine YieldForCallback(std::function<void(std::function<void()>)> pollFunc);
};

}  // namespace Zephon::Utilities
