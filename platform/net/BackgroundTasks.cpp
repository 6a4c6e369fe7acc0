/*
 * Runs each task on its own thread and hands its continuation back to the main thread. Start files
 * the continuation under an id and launches the worker, which queues that id when its work ends;
 * Deliver, hooked into the dispatch phase, runs what the queued ids point to. The mutex guards the
 * worker list, the running count and the queue, while the continuation map has no lock because
 * only the main thread touches it.
 */
#include "platform/net/BackgroundTasks.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/runtime/Engine.h"

namespace Platform::Net {

namespace {

struct Worker {
    std::thread thread;
    bool finished = false;  // under the state's mutex
};

struct Continuation {
    uint64_t generation;
    std::function<void()> fn;
};

struct State {
    State() {
        // the workers log; the log must outlive the join below
        Debug::Captured();
    }
    ~State() {
        std::list<Worker> all;
        {
            // The list is taken under the lock but joined without it, since a worker needs the
            // mutex to finish and would otherwise deadlock with the join.
            std::lock_guard<std::mutex> lock(mutex);
            all.swap(workers);
        }
        for (auto& w : all)
            if (w.thread.joinable()) w.thread.join();
    }

    std::mutex mutex;
    std::condition_variable idle;
    std::list<Worker> workers;
    int running = 0;
    std::vector<uint64_t> done;  // ids whose work finished, for the main thread

    // Main thread only.
    uint64_t nextId = 0;
    std::unordered_map<uint64_t, Continuation> continuations;
};

State& S() {
    static State s;
    return s;
}

void JoinFinished() {
    std::list<Worker> finished;
    {
        auto& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        for (auto it = s.workers.begin(); it != s.workers.end();) {
            auto next = std::next(it);
            // Splicing moves the node itself, so the worker's pointer to it stays valid.
            if (it->finished) finished.splice(finished.end(), s.workers, it);
            it = next;
        }
    }
    for (auto& w : finished) w.thread.join();
}

void Deliver() {
    auto& s = S();
    std::vector<uint64_t> done;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        done.swap(s.done);
    }
    Engine* engine = Engine::Current();
    uint64_t generation = engine ? engine->Generation() : 0;
    for (uint64_t id : done) {
        auto it = s.continuations.find(id);
        if (it == s.continuations.end()) continue;
        // Moved out and erased before it runs, so a continuation may call Start and change the
        // map.
        Continuation c = std::move(it->second);
        s.continuations.erase(it);
        if (c.generation == generation && c.fn) Guard(c.fn);
    }
    // continuations of an engine that has ended never run
    for (auto it = s.continuations.begin(); it != s.continuations.end();) {
        if (it->second.generation != generation) it = s.continuations.erase(it);
        else ++it;
    }
    if (!done.empty()) JoinFinished();
}

}  // namespace

void BackgroundTasks::Install(Engine& engine) { engine.AddPhaseHook(EnginePhase::Dispatch, [] { Deliver(); }); }

void BackgroundTasks::Start(std::function<void()> work, std::function<void()> onMainThread) {
    auto& s = S();
    JoinFinished();
    Engine* engine = Engine::Current();
    uint64_t id = ++s.nextId;
    s.continuations.emplace(id, Continuation{engine ? engine->Generation() : 0, std::move(onMainThread)});

    // Held until the thread handle is stored, so a quick worker can't report itself finished
    // before its entry is complete.
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.running;
    s.workers.emplace_back();
    Worker* self = &s.workers.back();  // list nodes stay put
    self->thread = std::thread([work = std::move(work), id, self]() mutable {
        // An exception leaving a thread would end the process. The id is queued after a failure
        // too; Run's continuation then finds no result and skips the callback.
        try {
            work();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        } catch (...) {
            Debug::LogError("Unknown exception in a background task");
        }
        work = nullptr;  // what the work owned goes with the worker, not with the main thread
        auto& st = S();
        std::lock_guard<std::mutex> done(st.mutex);
        st.done.push_back(id);
        self->finished = true;
        if (--st.running == 0) st.idle.notify_all();
    });
}

int BackgroundTasks::RunningCount() {
    auto& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.running;
}

// The condition is tested before waiting, so a timeout of zero simply polls.
bool BackgroundTasks::WaitForIdle(double timeoutSeconds) {
    auto& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.idle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&s] { return s.running == 0; });
}

}  // namespace Platform::Net
