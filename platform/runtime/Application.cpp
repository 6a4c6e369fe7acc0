/*
 * Keeps the process-wide application settings behind static accessors. Except for developer mode
 * they live in one AppState, built at first use from defaults and environment variables, then
 * changed through the setters. Reset is registered as process state and puts a fresh AppState in
 * place of the old one. Nothing here takes a lock. Quit merely raises a flag, which the host has
 * to poll through QuitRequested.
 */
#include "platform/runtime/Application.h"

#include <cstdlib>

#include "platform/math/ProcessState.h"

namespace Platform {

namespace {
std::string LanguageFromEnvironment() {
    // The first usable variable wins, and "C" and "POSIX" count as unset because they name no
    // language. "de_DE.UTF-8" is cut at the underscore to "de"; a plain "de" has no separator and
    // is returned whole.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v && std::string(v) != "C" && std::string(v) != "POSIX") {
            std::string s(v);
            auto cut = s.find_first_of("_.@");
            return s.substr(0, cut);
        }
    }
    return "en";
}
struct AppState {
    bool playing = true;
    RuntimePlatform platform = RuntimePlatform::Desktop;
    std::string dataPath = Application::DefaultDataPath();
    std::string contentPath = Application::DefaultContentPath();
    int targetFrameRate = -1;
    std::string language = LanguageFromEnvironment();
    bool quit = false;
};
AppState& S() {
    // Built on the first call, so the environment is read then; a later change to it shows up only
    // after Reset.
    static AppState s;
    return s;
}
}  // namespace

bool Application::IsPlaying() { return S().playing; }
void Application::SetIsPlaying(bool playing) { S().playing = playing; }
RuntimePlatform Application::Platform() { return S().platform; }
void Application::SetPlatform(RuntimePlatform platform) { S().platform = platform; }
// The reference points at the live setting: SetPersistentDataPath or Reset changes the text under
// a caller that holds on to it. Copy it to keep the old value.
const std::string& Application::PersistentDataPath() { return S().dataPath; }
void Application::SetPersistentDataPath(const std::string& path) { S().dataPath = path; }
const std::string& Application::ContentPath() { return S().contentPath; }
void Application::SetContentPath(const std::string& path) { S().contentPath = path; }
int Application::TargetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
const std::string& Application::SystemLanguage() { return S().language; }
void Application::SetSystemLanguage(const std::string& language) { S().language = language; }
namespace {
// Held outside AppState so that the assignment in Reset does not clear it.
bool s_developerMode = false;
}
bool Application::DeveloperMode() { return s_developerMode; }
void Application::SetDeveloperMode(bool enabled) { s_developerMode = enabled; }
void Application::Quit() { S().quit = true; }
bool Application::QuitRequested() { return S().quit; }

// A variable set to an empty string counts as unset. With none of the three usable, the folder is
// relative to the working directory.
std::string Application::DefaultDataPath() {
    if (const char* d = std::getenv("VELKORIA_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/velkoria";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/velkoria";
    return ".velkoria-data";
}

std::string Application::DefaultContentPath() {
    if (const char* c = std::getenv("VELKORIA_CONTENT_DIR"); c && *c) return c;
    return std::string(VELKORIA_SOURCE_DIR) + "/content";
}

// The temporary AppState runs its initialisers again, so paths and language are read anew from the
// environment, and a pending quit request is dropped.
void Application::Reset() { S() = AppState{}; }
VELKORIA_PROCESS_STATE("Platform.Application", &Application::Reset);

}  // namespace Platform
