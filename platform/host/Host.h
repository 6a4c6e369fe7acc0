#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Engine.h"

namespace Platform {

class InputSource;

// Boots the engine for one run of the game: every registered process-wide state starts afresh,
// the folders and settings are applied, and the platform modules are installed in one fixed
// order. The headless app, the window and the test fixture all start the game through it.
class Host {
public:
    struct Options {
        std::string contentPath;       // empty: Application::DefaultContentPath()
        std::string dataPath;          // empty: Application::DefaultDataPath()
        std::optional<uint32_t> seed;  // the random source's seed; unset keeps the process default
        // A new clock for every start; unset: the fixed step of 1/60 s.
        std::function<std::unique_ptr<Clock>()> clock;
        // Feeds the input each frame (scripted, replay, a window's events); may be empty.
        std::shared_ptr<InputSource> input;
        // Runs after every frame (a window shows the frame here).
        std::function<void()> present;
    };

    explicit Host(Options options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Starts the game; a running one is ended first without saving (as a killed process).
    void Start();
    // Ends this engine and starts a new one on the same folders: a restart of the game.
    void Restart() { Start(); }
    // One frame, then the present hook. False once the game has asked to quit.
    bool Step();
    // The application quits: the quit hooks run (last added first), then the preferences store
    // is saved. Runs once per start; the engine stays until the host goes.
    void Quit();
    void AddQuitHook(std::function<void()> hook);

    bool Running() const { return _engine != nullptr; }
    Engine& GetEngine() { return *_engine; }
    Clock& GetClock() { return _engine->GetClock(); }
    const Options& GetOptions() const { return _options; }

private:
    void Stop();
    void InstallModules();

    Options _options;
    std::unique_ptr<Engine> _engine;
    std::vector<std::function<void()>> _quitHooks;
    bool _quit = false;
};

}  // namespace Platform
