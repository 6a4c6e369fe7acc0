#pragma once
#include <cstddef>
#include <functional>

namespace Platform {
class Engine;
}

namespace Platform::Services {

// Runs service callbacks on the main thread between frames, after a delay in real seconds
// (0: in the next frame's main-thread dispatch).
class ServiceClock {
public:
    // Host side: runs the due callbacks in the engine's main-thread dispatch.
    static void Install(Engine& engine);
    static void Later(float realSeconds, std::function<void()> fn);
    static size_t PendingCount();
    static void Reset();
};

}  // namespace Platform::Services
