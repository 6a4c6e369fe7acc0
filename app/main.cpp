// Hosts the engine headless on the fixed-step clock and runs the game from its first scene.

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Debug.h"
#include "platform/math/Math.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Host.h"
#include "platform/scene/SceneManager.h"

using namespace Platform;

namespace {

const char* c_usage =
    "usage: velkoria [options]\n"
    "  --scene NAME        first scene to load (default: startup)\n"
    "  --seconds S         run S seconds of game time (default: 10)\n"
    "  --frames N          run N frames instead\n"
    "  --dt SECONDS        length of one frame (default: 0.0166667)\n"
    "  --data-dir DIR      folder of saved progress and preferences\n"
    "                      (default: $VELKORIA_DATA_DIR, else $XDG_DATA_HOME/velkoria)\n"
    "  --content DIR       content pack folder (default: the bundled content/)\n"
    "  --log-level LEVEL   log, warning, error or exception (default: log)\n"
    "  --help              show this text\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "velkoria: %s\n", message.c_str());
    return 2;
}

volatile std::sig_atomic_t s_quitSignal = 0;

// A signal is a quit: the running frame ends, then the game quits as at the end of the run.
void OnQuitSignal(int) { s_quitSignal = 1; }

void HandleQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    std::string scene = "startup", dataDir = Application::DefaultDataPath(), content = Application::DefaultContentPath();
    float seconds = 10.0f, dt = 1.0f / 60.0f;
    long frames = -1;
    LogType level = LogType::Log;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(c_usage, stdout);
            return 0;
        } else if (a == "--scene") {
            if (!value(scene)) return Fail("--scene needs a name");
        } else if (a == "--seconds") {
            if (!value(v) || !ParseFloat(v, seconds) || !(seconds >= 0) || !std::isfinite(seconds))
                return Fail("--seconds needs a number of seconds");
        } else if (a == "--frames") {
            int n = 0;
            if (!value(v) || !ParseInt(v, n) || n < 0) return Fail("--frames needs a whole number");
            frames = n;
        } else if (a == "--dt") {
            if (!value(v) || !ParseFloat(v, dt) || !(dt > 0) || !std::isfinite(dt))
                return Fail("--dt needs a positive number of seconds");
        } else if (a == "--data-dir") {
            if (!value(dataDir)) return Fail("--data-dir needs a folder");
        } else if (a == "--content") {
            if (!value(content)) return Fail("--content needs a folder");
        } else if (a == "--log-level") {
            if (!value(v) || !Debug::ParseLevel(v, level)) return Fail("--log-level must be log, warning, error or exception");
        } else {
            return Fail("unknown option '" + a + "' (see --help)");
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(content, ec)) return Fail("content folder '" + content + "' not found");
    Application::SetContentPath(content);
    if (!SceneManager::SceneExists(scene)) return Fail("unknown scene '" + scene + "'");
    std::filesystem::create_directories(dataDir, ec);
    // One running copy per data folder; a folder that cannot be locked is left to the store's own errors.
    DataFolderLock folderLock;
    if (!folderLock.TryAcquire(dataDir) && folderLock.HeldElsewhere())
        return Fail("another copy of the game is running over the data folder '" + dataDir + "'");

    Debug::SetConsoleEnabled(false);
    Debug::SetListener([level](const LogEntry& e) {
        if (static_cast<int>(e.type) < static_cast<int>(level)) return;
        static const char* prefix[] = {"", "warning: ", "error: ", "exception: "};
        std::printf("%s%s\n", prefix[static_cast<int>(e.type)], e.message.c_str());
        std::fflush(stdout);
    });

    Host::Options options;
    options.contentPath = content;
    options.dataPath = dataDir;
    options.clock = [dt] { return std::make_unique<FixedStepClock>(dt); };
    Host host(std::move(options));
    HandleQuitSignals();
    host.Start();
    SceneManager::LoadSceneNow(scene);
    long total = frames >= 0 ? frames : static_cast<long>(std::ceil(seconds / dt - 1e-4));
    for (long f = 0; f < total && !s_quitSignal; ++f)
        if (!host.Step()) break;
    host.Quit();
    return 0;
}
