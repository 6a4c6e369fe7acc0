#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// Process-wide state that a fresh run of the game starts without. Each module registers how to
// put its state back where it was at process start, from a static initialiser beside the state
// (VELKORIA_PROCESS_STATE), so that a new module cannot be left out; the host runs them all when
// the game starts and when it restarts.
class ProcessState {
public:
    using ResetFunction = void (*)();
    ProcessState() = delete;

    // A name registered again keeps its first place and takes the new function. Returns true, so
    // that a namespace-scope constant can register.
    static bool Register(std::string_view name, ResetFunction reset);
    // In the order of registration.
    static void ResetAll();
    static std::vector<std::string> Names();
};

}  // namespace Platform

#define VELKORIA_PROCESS_STATE_CAT_(a, b) a##b
#define VELKORIA_PROCESS_STATE_CAT(a, b) VELKORIA_PROCESS_STATE_CAT_(a, b)
// Registers the reset of a process-wide state: VELKORIA_PROCESS_STATE("Platform.Screen", &Screen::Reset)
#define VELKORIA_PROCESS_STATE(name, reset)                                                               \
    [[maybe_unused]] static const bool VELKORIA_PROCESS_STATE_CAT(s_velkoriaProcessState_, __COUNTER__) = \
        ::Platform::ProcessState::Register(name, reset)
