// Runs the game from its first scene: headless on the fixed-step clock (tests, CI), or in a
// desktop window on the real clock.

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "app/AudioDevice.h"
#include "app/Screenshot.h"
#include "app/Window.h"
#include "platform/core/Debug.h"
#include "platform/math/Math.h"
#include "platform/prefs/Preferences.h"
#include "platform/gl/FrameStatistics.h"
#include "platform/gl/GuiRenderer.h"
#include "platform/gl/Renderer.h"
#include "platform/runtime/Application.h"
#include "platform/host/Host.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Popups.h"
#include "platform/services/Purchasing.h"

using namespace Platform;

namespace {

// The defaults named here are plain text. The 10 seconds and the frame length are set in main and
// 1280x720 in Window::Options, so a change there needs one here.
const char* c_usage =
    "usage: velkoria [options]\n"
    "  --headless          no window: fixed-step clock, no devices (the default)\n"
    "  --window [WxH]      play in a resizable window (default 1280x720)\n"
    "  --fullscreen        play in a window filling the screen (F11 toggles)\n"
    "  --scene NAME        first scene to load (default: startup)\n"
    "  --seconds S         run S seconds (headless: of game time, default 10;\n"
    "                      in a window: real seconds, default until it is closed)\n"
    "  --frames N          run N frames instead\n"
    "  --dt SECONDS        headless: length of one frame (default: 0.0166667)\n"
    "  --screenshot FILE   write a PNG of the last frame before exiting\n"
    "  --data-dir DIR      folder of saved progress and preferences\n"
    "                      (default: $VELKORIA_DATA_DIR, else $XDG_DATA_HOME/velkoria)\n"
    "  --content DIR       content pack folder (default: the bundled content/)\n"
    "  --log-level LEVEL   log, warning, error or exception (default: log)\n"
    "  --developer         developer mode: the cheat menu (by the main menu's hidden\n"
    "                      gestures), the video editor, the timeline view, the zone\n"
    "                      tester and screenshots by key; never for a player's game\n"
    "  --stats             at exit, print what the frames cost: frame time (median,\n"
    "                      95th percentile), CPU time, draw calls, triangles, fragments\n"
    "  --help              show this text\n";

// Returns the exit status, so that main can report and leave in one statement. 2 means the run
// never began; a failed screenshot gives 1.
int Fail(const std::string& message) {
    std::fprintf(stderr, "velkoria: %s\n", message.c_str());
    return 2;
}

// This is the type the language lets a signal handler write. The handler does nothing else, and
// the loops look at the flag once per frame.
volatile std::sig_atomic_t s_quitSignal = 0;

// A signal is a quit: the running frame ends, then the game quits as at the end of the run.
void OnQuitSignal(int) { s_quitSignal = 1; }

// main calls this after opening the window, because SDL's video start installs its own handlers
// for these two signals and the later call wins.
void HandleQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The real clock of a window. The swap waits for the display when vsync is on; an explicit
// target frame rate (or, without vsync, the display's usual 60) is kept by sleeping.
class WindowClock final : public Clock {
public:
    explicit WindowClock(bool vsync) : _vsync(vsync), _last(std::chrono::steady_clock::now()) {}
    // At a target of 50 the frame is due 20 ms after the last one. If the work took 30 ms, the
    // sleep returns at once and the delta is 30 ms. The next frame is timed from the actual
    // wake-up, not the planned one, so lost time is not made up by shorter frames.
    void NextFrame(float& unscaledDelta, float& realDelta) override {
        int fps = Application::TargetFrameRate();
        if (fps <= 0 && !_vsync) fps = 60;
        if (fps > 0) std::this_thread::sleep_until(_last + std::chrono::duration<double>(1.0 / fps));
        const auto now = std::chrono::steady_clock::now();
        unscaledDelta = realDelta = std::chrono::duration<float>(now - _last).count();
        _last = now;
    }

private:
    bool _vsync;
    std::chrono::steady_clock::time_point _last;
};

// This clock adds up the time of all threads, so a frame's CPU time can exceed its wall time.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The frames of a run with --stats: each one's wall and CPU time and what the renderer drew.
class StatsRecorder {
public:
    // Sets the marks the first FrameDone measures from. main calls it after the scene has loaded,
    // which keeps loading out of the first frame.
    void Start() {
        Gl::Renderer::CountFragments(true);
        _wall = std::chrono::steady_clock::now();
        _cpu = CpuSeconds();
    }
    // Measures from the previous call to this one, so in a window a frame's wall time includes the
    // clock's sleep and the wait in the swap.
    void FrameDone() {
        const auto wall = std::chrono::steady_clock::now();
        const double cpu = CpuSeconds();
        const auto& drawn = Gl::Renderer::FrameStats();
        _stats.Add(std::chrono::duration<double>(wall - _wall).count(), cpu - _cpu, drawn.drawCalls, drawn.triangles);
        _wall = wall;
        _cpu = cpu;
    }
    void Report() {
        // Ends the counting; when this returns false, -1 goes to the line in place of a fragment
        // count.
        const bool counted = Gl::Renderer::CountFragments(false);
        Debug::Log(_stats.Line(counted ? Gl::Renderer::CountedFragments(true) : -1));
    }

private:
    Gl::FrameStatistics _stats;
    std::chrono::steady_clock::time_point _wall;
    double _cpu = 0;
};

// Splits at the first x: 1280x720 gives 1280 and 720, while 1280x50 is refused because each side
// must be 64 to 16384. A refused size may already have overwritten width and height, so the caller
// must not go on with them.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    return x != std::string::npos && ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height) &&
           width >= 64 && height >= 64 && width <= 16384 && height <= 16384;
}

}  // namespace

// Reads the options, checks content, scene and data folder, and then runs one of two loops.
// Headless, a counted loop steps the host on a fixed clock. In a window, the loop goes on until
// the present callback sets last.
int main(int argc, char** argv) {
    std::string scene = "startup", dataDir = Application::DefaultDataPath(), content = Application::DefaultContentPath();
    float seconds = 10.0f, dt = 1.0f / 60.0f;
    // Negative means not given, since 0 is a valid request for no frames at all.
    long frames = -1;
    bool secondsGiven = false, headless = false, window = false, developer = false, stats = false;
    Velkoria::App::Window::Options windowOptions;
    std::string screenshot;
    LogType level = LogType::Log;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(c_usage, stdout);
            return 0;
        } else if (a == "--stats") {
            stats = true;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--window") {
            window = true;
            // The size is optional: in "--window --stats" the next argument starts with a dash and
            // the default size stays, while any other word must be a valid size.
            if (i + 1 < argc && argv[i + 1][0] != '-' &&
                !ParseSize(argv[++i], windowOptions.width, windowOptions.height))
                return Fail("--window takes a size such as 1280x720");
        } else if (a == "--fullscreen") {
            window = windowOptions.fullscreen = true;
        } else if (a == "--screenshot") {
            if (!value(screenshot) || screenshot.empty()) return Fail("--screenshot needs a file");
        } else if (a == "--scene") {
            if (!value(scene)) return Fail("--scene needs a name");
        } else if (a == "--seconds") {
            // The negated comparison also refuses NaN, for which every comparison is false;
            // infinity is caught by isfinite.
            if (!value(v) || !ParseFloat(v, seconds) || !(seconds >= 0) || !std::isfinite(seconds))
                return Fail("--seconds needs a number of seconds");
            secondsGiven = true;
        } else if (a == "--frames") {
            int n = 0;
            if (!value(v) || !ParseInt(v, n) || n < 0) return Fail("--frames needs a whole number");
            frames = n;
        } else if (a == "--dt") {
            // Zero is refused because the headless frame count divides by dt.
            if (!value(v) || !ParseFloat(v, dt) || !(dt > 0) || !std::isfinite(dt))
                return Fail("--dt needs a positive number of seconds");
        } else if (a == "--data-dir") {
            if (!value(dataDir)) return Fail("--data-dir needs a folder");
        } else if (a == "--content") {
            if (!value(content)) return Fail("--content needs a folder");
        } else if (a == "--developer") {
            developer = true;
        } else if (a == "--log-level") {
            if (!value(v) || !Debug::ParseLevel(v, level)) return Fail("--log-level must be log, warning, error or exception");
        } else {
            return Fail("unknown option '" + a + "' (see --help)");
        }
    }
    if (headless && window) return Fail("--headless cannot go with --window or --fullscreen");
    std::error_code ec;
    // With an error code the check returns false for an unreadable path instead of throwing.
    if (!std::filesystem::is_directory(content, ec)) return Fail("content folder '" + content + "' not found");
    Application::SetContentPath(content);
    if (!SceneManager::SceneExists(scene)) return Fail("unknown scene '" + scene + "'");
    std::filesystem::create_directories(dataDir, ec);
    // One running copy per data folder; a folder that cannot be locked is left to the store's own errors.
    DataFolderLock folderLock;
    // folderLock lives until main returns, so the folder stays locked past host.Quit(), which
    // saves the preferences.
    if (!folderLock.TryAcquire(dataDir) && folderLock.HeldElsewhere())
        return Fail("another copy of the game is running over the data folder '" + dataDir + "'");

    Debug::SetConsoleEnabled(false);
    // LogType's values serve both as severity and as index into the prefixes, so their order
    // matters: a type below the chosen level is dropped, and type 1 prints with "warning: ".
    Debug::SetListener([level](const LogEntry& e) {
        if (static_cast<int>(e.type) < static_cast<int>(level)) return;
        static const char* prefix[] = {"", "warning: ", "error: ", "exception: "};
        std::printf("%s%s\n", prefix[static_cast<int>(e.type)], e.message.c_str());
        std::fflush(stdout);
    });

    // Declared before the sound device and the host, and so destroyed after them: its destructor
    // calls SDL_Quit, which ends every SDL subsystem.
    std::unique_ptr<Velkoria::App::Window> shown;
    if (window) {
        std::string failure;
        shown = Velkoria::App::Window::Open(windowOptions, failure);
        // The run then takes the headless branch, with its fixed clock and its limit of 10 seconds
        // when none was given.
        if (!shown) Debug::LogWarning("Window: " + failure + "; running headless");
    }
    // The sound device exists only beside a window; without one the game runs silently.
    std::unique_ptr<Velkoria::App::AudioDevice> sound;
    if (shown) {
        std::string failure;
        sound = Velkoria::App::AudioDevice::Open(failure);
        if (!sound) Debug::LogWarning("Audio: " + failure + "; running silently");
    } else {
        Debug::LogWarning("Audio: no sound device when headless; running silently");
    }

    Host::Options options;
    options.contentPath = content;
    options.dataPath = dataDir;
    HandleQuitSignals();
    int status = 0;
    // Only notes the failure, so that host.Quit() still runs before main returns 1.
    auto screenshotFailed = [&](const std::string& failure) {
        std::fprintf(stderr, "velkoria: %s\n", failure.c_str());
        status = 1;
    };

    if (!shown) {
        options.clock = [dt] { return std::make_unique<FixedStepClock>(dt); };
        Host host(std::move(options));
        host.Start();
        Application::SetDeveloperMode(developer);
        SceneManager::LoadSceneNow(scene);
        StatsRecorder recorder;
        if (stats) recorder.Start();
        // 10 seconds at 1/60 are 600 frames. Rounding can leave the quotient a hair above 600,
        // which ceil would make 601, so a little is taken off first. A true remainder still
        // counts: 1 second at 0.3 gives 3.33 and runs 4 frames.
        long total = frames >= 0 ? frames : static_cast<long>(std::ceil(seconds / dt - 1e-4));
        for (long f = 0; f < total && !s_quitSignal; ++f) {
            const bool going = host.Step();
            if (stats) recorder.FrameDone();
            if (!going) break;
        }
        if (stats) recorder.Report();
        std::string failure;
        if (!screenshot.empty() && !Velkoria::App::CaptureMainCamera(screenshot, failure)) screenshotFailed(failure);
        host.Quit();
        return status;
    }

    // In a window the game runs until the player closes it, unless a limit was given.
    Velkoria::App::Window& w = *shown;
    const bool vsync = w.VSync();
    const auto started = std::chrono::steady_clock::now();
    long frame = 0;
    bool open = true, last = false;
    // Whichever limit comes first ends the run, whereas headless a frame count replaces the
    // seconds. The time runs from before the scene is loaded.
    auto limitReached = [&] {
        if (frames >= 0 && frame >= frames) return true;
        return secondsGiven &&
               std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count() >= seconds;
    };
    StatsRecorder recorder;
    options.clock = [vsync] { return std::make_unique<WindowClock>(vsync); };
    options.input = w.Input();
    // The frame is counted first, so with --frames 1 the first call already sets last. That has to
    // be settled before the swap, because the screenshot reads the finished picture with the gui
    // on it. The callback refers to main's locals, which are declared before the host and outlive
    // it.
    options.present = [&] {
        ++frame;
        Gl::Renderer::PresentScreen();
        Gl::GuiRenderer::Draw();
        last = !open || s_quitSignal || Application::QuitRequested() || limitReached();
        std::string failure;
        if (last && !screenshot.empty() && !Velkoria::App::CaptureScreen(screenshot, failure))
            screenshotFailed(failure);
        w.Swap();
        if (stats) recorder.FrameDone();
    };
    Host host(std::move(options));
    host.Start();
    Application::SetDeveloperMode(developer);
    // Comes after host.Start(), which resets the screen, and before the scene loads, so that the
    // scene finds the window's size.
    w.ApplyScreen();
    Services::PopupHost::SetInteractive(true);
    Services::Purchasing::SetInteractive(true);
    SceneManager::LoadSceneNow(scene);
    if (stats) recorder.Start();
    // The limits are checked only at the end of a drawn frame, so a limit of zero has to skip the
    // loop or one frame would still run.
    if (frames != 0 && !(secondsGiven && seconds <= 0.0f)) {
        while (!last) {
            // When the player closes the window, one more step follows; its present callback sees
            // open as false, takes the screenshot and ends the loop.
            open = w.PollEvents();
            host.Step();
            if (sound) sound->Feed();
        }
    } else if (!screenshot.empty()) {
        // No frame was drawn to the screen, so the camera draws one for the picture, as in a
        // headless run.
        std::string failure;
        if (!Velkoria::App::CaptureMainCamera(screenshot, failure)) screenshotFailed(failure);
    }
    if (stats) recorder.Report();
    // Closing the window quits the game: the quit hooks run and the preferences are saved.
    host.Quit();
    return status;
}
