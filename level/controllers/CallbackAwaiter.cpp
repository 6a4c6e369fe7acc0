/*
 * Lets a routine wait for a callback by polling a flag that the callback sets.
 */
#include "level/controllers/CallbackAwaiter.h"

#include <memory>

namespace Zephon::Utilities {

Platform::Routine CallbackAwaiter::YieldForCallback(std::function<void(Platform::Action)> pollFunc) {
    // Nothing could ever complete the wait.
    if (!pollFunc) co_return;
    // Shared ownership keeps the flag valid if the action outlives the routine.
    auto called = std::make_shared<bool>(false);
    pollFunc([called] { *called = true; });
    while (!*called) co_await Platform::Wait::Seconds(0.1f);
}

}  // namespace Zephon::Utilities
