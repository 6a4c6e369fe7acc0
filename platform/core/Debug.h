#pragma once
#include <fmt/format.h>

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace Platform {

class Object;

enum class LogType { Log = 0, Warning = 1, Error = 2, Exception = 3 };

struct LogEntry {
    LogType type;
    std::string message;
};

// Logging with the game's exact texts. Sinks: the console (filtered by level) and the capture
// used by tests. Safe to call from any thread; Captured() hands out the list itself, so read it
// while no background task is logging (the counting and searching calls lock).
class Debug {
public:
    static void Log(std::string_view message, const Object* context = nullptr);
    static void LogWarning(std::string_view message, const Object* context = nullptr);
    static void LogError(std::string_view message, const Object* context = nullptr);
    static void LogException(const std::exception& e, const Object* context = nullptr);

    // "{0}" style positional formats.
    template <class... A> static void LogFormat(std::string_view fmtText, A&&... args) {
        Log(fmt::vformat(fmtText, fmt::make_format_args(args...)));
    }
    template <class... A> static void LogWarningFormat(std::string_view fmtText, A&&... args) {
        LogWarning(fmt::vformat(fmtText, fmt::make_format_args(args...)));
    }
    template <class... A> static void LogErrorFormat(std::string_view fmtText, A&&... args) {
        LogError(fmt::vformat(fmtText, fmt::make_format_args(args...)));
    }

    // Lines in world space drawn over the scene by the cameras that see the default layer, for
    // `duration` seconds of game time, or for one frame when it is 0.
    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color = Color::White(),
                         float duration = 0.0f, bool depthTest = true);
    static void DrawRay(const Vector3& start, const Vector3& direction, const Color& color = Color::White(),
                        float duration = 0.0f, bool depthTest = true);

    // Console sink: messages at or above this level go to stderr; Exception+1 silences it.
    static void SetConsoleLevel(LogType level);
    static void SetConsoleEnabled(bool enabled);
    static bool ParseLevel(std::string_view text, LogType& out);

    // Capture sink.
    static void StartCapture();
    static void StopCapture();
    static const std::vector<LogEntry>& Captured();
    static void ClearCaptured();
    static bool HasLog(std::string_view exactMessage);
    static bool HasLogContaining(std::string_view fragment);
    static int CountLogs(std::string_view exactMessage);

    // Extra sink, for hosts that want to see every message.
    static void SetListener(std::function<void(const LogEntry&)> listener);
    // Observers of every message, called on the logging thread in the order they were added;
    // one that logs itself is called again for that message. The id removes it.
    static int AddObserver(std::function<void(const LogEntry&)> observer);
    static void RemoveObserver(int id);

private:
    static void Write(LogType type, std::string_view message);
};

}  // namespace Platform
