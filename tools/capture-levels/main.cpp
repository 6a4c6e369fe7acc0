// Captures the level select's pictures: loads each level of the level table that has a scene,
// lets it run a few seconds headless and writes what its main camera sees to
// <content>/Resources/LevelScreenshots/<world>/<level>.png.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Screenshot.h"
#include "platform/core/Debug.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Clock.h"
#include "platform/host/Host.h"
#include "platform/scene/SceneManager.h"
#include "progression/saves/WorldLevelManager.h"

using namespace Platform;

namespace {

const char* const c_usage =
    "usage: capture-levels [--content DIR] [--seconds S] [--size WxH] [--level NAME]\n"
    "Writes LevelScreenshots/<world>/<level>.png under the content's Resources for every level\n"
    "of the level table whose scene exists.\n"
    "  --content DIR   content pack folder (default: content)\n"
    "  --seconds S     game seconds each level runs before its picture is taken (default 3)\n"
    "  --size WxH      picture size in pixels (default 640x360)\n"
    "  --level NAME    only this level\n";

// Returns the status for a wrong command line, so main can report and leave in one statement.
// Status 1 is kept for runs that started but missed a picture or found no level.
int Fail(const std::string& message) {
    std::fprintf(stderr, "capture-levels: %s\n%s", message.c_str(), c_usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string content = "content", only;
    float seconds = 3.0f;
    int width = 640, height = 360;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Steps i onto the value it returns, so each option calls it just once; null means the
        // command line ended.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help") {
            std::fputs(c_usage, stdout);
            return 0;
        } else if (a == "--content") {
            const char* v = value();
            if (!v) return Fail("--content needs a folder");
            content = v;
        } else if (a == "--seconds") {
            const char* v = value();
            char* end = nullptr;
            seconds = v ? std::strtof(v, &end) : -1.0f;
            // Testing v first matters, since end stays null without a value. Text left after the
            // number, as in "3s", is refused, and the negated range also catches NaN.
            if (!v || *end || !(seconds >= 0.0f && seconds <= 600.0f)) return Fail("--seconds must be 0 to 600");
        } else if (a == "--size") {
            const char* v = value();
            if (!v || std::sscanf(v, "%dx%d", &width, &height) != 2 || width < 16 || height < 16 || width > 4096 ||
                height > 4096)
                return Fail("--size must be WxH, 16 to 4096 each");
        } else if (a == "--level") {
            const char* v = value();
            if (!v) return Fail("--level needs a name");
            only = v;
        } else {
            return Fail("unknown option '" + std::string(a) + "'");
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(content, ec)) return Fail("content folder '" + content + "' not found");
    Application::SetContentPath(content);

    // Progress the levels write while they run goes to a folder of its own, never the player's.
    const auto data = std::filesystem::temp_directory_path() / ("capture-levels-" + std::to_string(::getpid()));
    // The process id in the folder's name keeps two captures running at once from sharing
    // progress.
    std::filesystem::create_directories(data, ec);
    Debug::SetConsoleEnabled(false);
    // With the console off, this passes on entries of type Error and above to standard error,
    // leaving standard output to the picture paths.
    Debug::SetListener([](const LogEntry& e) {
        if (e.type >= LogType::Error) std::fprintf(stderr, "%s\n", e.message.c_str());
    });

    Host::Options options;
    options.contentPath = content;
    options.dataPath = data.string();
    const float dt = 1.0f / 60.0f;
    // A fixed step ties game time to the number of frames, so a slow machine still runs each level
    // for the same game time.
    options.clock = [dt] { return std::make_unique<FixedStepClock>(dt); };
    int status = 0, captured = 0;
    {
        // The inner block destroys the host before its data folder is removed below.
        Host host(std::move(options));
        host.Start();
        Screen::SetResolution(width, height);
        for (const auto& level : Zephon::Logic::SaveSystem::WorldLevelManager::GetAllLevelInfos()) {
            const std::string& name = level->LevelName();
            if (!only.empty() && name != only) continue;
            // Levels without a scene are passed over silently and do not affect the exit status.
            if (!SceneManager::SceneExists(name)) continue;
            SceneManager::LoadSceneNow(name);
            // Adding 0.5 rounds to the nearest frame, so 3 seconds gives 180 frames even if the
            // division lands just below; 0 seconds runs none. If Step returns false the loop ends
            // early, and the picture is still attempted.
            for (int f = 0; f < static_cast<int>(seconds / dt + 0.5f); ++f)
                if (!host.Step()) break;
            const auto path = std::filesystem::path(content) / "Resources" / "LevelScreenshots" / level->WorldName() /
                              (name + ".png");
            std::filesystem::create_directories(path.parent_path(), ec);
            std::string failure;
            // The screen is the picture's size, so the game's own screenshot takes it.
            if (!Velkoria::App::CaptureMainCamera(path.string(), failure)) {
                std::fprintf(stderr, "capture-levels: %s: %s\n", name.c_str(), failure.c_str());
                // One failed picture does not stop the run: the remaining levels are still
                // captured, and the exit status remembers the failure.
                status = 1;
                continue;
            }
            // Printed only for pictures that were taken, one path per line.
            std::printf("%s\n", path.string().c_str());
            ++captured;
        }
        host.Quit();
    }
    std::filesystem::remove_all(data, ec);
    // Covers runs where nothing matched, such as a mistyped --level name. When a capture failed,
    // its message is already out and status is 1.
    if (captured == 0 && status == 0) {
        std::fprintf(stderr, "capture-levels: no level with a scene%s\n", only.empty() ? "" : (" named " + only).c_str());
        return 1;
    }
    return status;
}
