#pragma once
#include <functional>

#include "platform/core/Event.h"
#include "platform/runtime/Routine.h"

namespace Zephon::Utilities {

class CallbackAwaiter {
public:
    CallbackAwaiter() = delete;

    // Hands pollFunc a completion action and ends once that has been called: checked at once,
    // then every 0.1 second of game time.
    static Platform::Routine YieldForCallback(std::function<void(Platform::Action)> pollFunc);
};

}  // namespace Zephon::Utilities
