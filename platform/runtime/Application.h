#pragma once
#include <string>

namespace Platform {

enum class RuntimePlatform { Desktop, Mobile };

class Application {
public:
    // True in the game; tests may set the authoring-environment case.
    static bool IsPlaying();
    static void SetIsPlaying(bool playing);
    // The Linux host is the desktop platform unless a test selects the mobile kind.
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool IsMobilePlatform() { return Platform() == RuntimePlatform::Mobile; }
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(const std::string& path);
    // Root of the content pack (holds project.json, scenes/, Resources/).
    static const std::string& ContentPath();
    static void SetContentPath(const std::string& path);
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static const std::string& SystemLanguage();  // from LANG / LC_MESSAGES, e.g. "de"
    static void SetSystemLanguage(const std::string& language);
    // The tools for the makers of levels (cheats, editors, progress rewrites) act only in
    // developer mode ("velkoria --developer"). A launch option: a restart of the host keeps it.
    static bool DeveloperMode();
    static void SetDeveloperMode(bool enabled);
    static void Quit();
    static bool QuitRequested();

    // Data folder: --data-dir, else $VELKORIA_DATA_DIR, else $XDG_DATA_HOME/velkoria,
    // else ~/.local/share/velkoria.
    static std::string DefaultDataPath();
    // Content: $VELKORIA_CONTENT_DIR, else the source tree's content/.
    static std::string DefaultContentPath();
    static void Reset();
};

}  // namespace Platform
