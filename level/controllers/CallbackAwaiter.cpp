#include "level/controllers/CallbackAwaiter.h"

#include <memory>

namespace Zephon::Utilities {

Platform::Routine CallbackAwaiter::YieldForCallback(std::function<void(std::function<void()>)> pollFunc) {
    auto done = std::make_shared<bool>(false);
    if (pollFunc) pollFunc([done] { *done = true; });
    while (!*done) co_await Platform::Wait::Seconds(c_pollInterval);
}

}  // namespace Zephon::Utilities
