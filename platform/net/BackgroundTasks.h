#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Platform {
class Engine;
}

namespace Platform::Net {

// Work on threads of its own, with its result handed back to the main thread: the continuation
// runs at the start of a later frame of the engine that was running when the task began (never
// inside the worker, never for another engine: a task that outlives its engine is dropped).
//
// The work runs off the main thread, so it must own copies of what it reads and touch no game
// object; the continuation is kept on the main thread and runs there, so it may.
class BackgroundTasks {
public:
    BackgroundTasks() = delete;

    // Delivers finished tasks' continuations with the engine's main-thread dispatch; the host calls it once
    // per engine it starts.
    static void Install(Engine& engine);

    // Main thread only.
    static void Start(std::function<void()> work, std::function<void()> onMainThread);

    template <class R>
    static void Run(std::function<R()> work, std::function<void(R&)> onMainThread) {
        auto result = std::make_shared<std::optional<R>>();
        Start([work = std::move(work), result] { result->emplace(work()); },
              [onMainThread = std::move(onMainThread), result] {
                  if (onMainThread && result->has_value()) onMainThread(**result);
              });
    }

    // Tasks whose work has not finished yet.
    static int RunningCount();
    // Blocks until every task's work has finished or the time is up; true when none is left.
    // Continuations still wait for the next frame.
    static bool WaitForIdle(double timeoutSeconds);
};

}  // namespace Platform::Net
