/*
 * Sends each log message to up to four sinks under one lock: the console on stderr, the capture
 * list, the single listener and the observers. The public log calls differ only in the type they
 * pass to Write, which runs the sinks in that order on the calling thread. The level and the
 * enabled flag hold back console lines only, so the other sinks also get what the console drops.
 * The searching calls read what was captured and know nothing of the other sinks.
 */
#include "platform/core/Debug.h"

#include <cstdio>
#include <mutex>

#include "platform/core/Exceptions.h"

namespace Platform {

namespace {
struct DebugState {
    LogType consoleLevel = LogType::Log;
    bool consoleEnabled = true;
    bool capture = false;
    std::vector<LogEntry> captured;
    std::function<void(const LogEntry&)> listener;
    std::vector<std::pair<int, std::function<void(const LogEntry&)>>> observers;
    int nextObserver = 1;
};
// Built on first use, so logging already works while other globals are still being constructed.
DebugState& State() {
    static DebugState s;
    return s;
}
// Background tasks log too; one lock keeps lines whole and the capture consistent. Recursive,
// because a listener may log.
std::recursive_mutex& Lock() {
    static std::recursive_mutex m;
    return m;
}
const char* Prefix(LogType t) {
    switch (t) {
        case LogType::Log: return "";
        case LogType::Warning: return "warning: ";
        case LogType::Error: return "error: ";
        case LogType::Exception: return "exception: ";
    }
    // Reached only for a value outside the enumeration, for example one made by a cast.
    return "";
}
}  // namespace

void Debug::Write(LogType type, std::string_view message) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    auto& s = State();
    // With the level at Error (2), a Warning (1) stays off stderr but is still captured and
    // observed.
    if (s.consoleEnabled && static_cast<int>(type) >= static_cast<int>(s.consoleLevel)) {
        // A string_view need not end in a zero byte, so the length is passed along with the
        // pointer.
        std::fprintf(stderr, "%s%.*s\n", Prefix(type), static_cast<int>(message.size()), message.data());
    }
    if (s.capture) s.captured.push_back({type, std::string(message)});
    if (s.listener) s.listener(LogEntry{type, std::string(message)});
    if (!s.observers.empty()) {
        // A copy: an observer may add or remove observers.
        const auto observers = s.observers;
        // Because the list was copied, an observer removed by an earlier one still gets this
        // message, and one added now starts with the next message.
        const LogEntry entry{type, std::string(message)};
        for (const auto& [id, observer] : observers) observer(entry);
    }
}

void Debug::Log(std::string_view message, const Object*) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message, const Object*) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message, const Object*) { Write(LogType::Error, message); }
void Debug::LogException(const std::exception& e, const Object*) {
    // Exceptions outside the platform's own hierarchy are all logged under this general name.
    const char* type = "std::exception";
    // The cast finds the most derived name: a FormatException with the text "bad" is logged as
    // "FormatException: bad".
    if (auto* pe = dynamic_cast<const Exception*>(&e)) type = pe->TypeName();
    Write(LogType::Exception, std::string(type) + ": " + e.what());
}

void Debug::SetConsoleLevel(LogType level) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    State().consoleLevel = level;
}
void Debug::SetConsoleEnabled(bool enabled) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    State().consoleEnabled = enabled;
}

// The match is case-sensitive. On unknown text it returns false and leaves out as it was, so a
// caller can preset a default.
bool Debug::ParseLevel(std::string_view text, LogType& out) {
    if (text == "log" || text == "info") out = LogType::Log;
    else if (text == "warning") out = LogType::Warning;
    else if (text == "error") out = LogType::Error;
    else if (text == "exception") out = LogType::Exception;
    else return false;
    return true;
}

void Debug::StartCapture() {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    State().capture = true;
}
// Keeps the captured entries so that they can be searched afterwards; a later StartCapture adds to
// them unless ClearCaptured is called.
void Debug::StopCapture() {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    State().capture = false;
}
const std::vector<LogEntry>& Debug::Captured() { return State().captured; }
void Debug::ClearCaptured() {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    State().captured.clear();
}

bool Debug::HasLog(std::string_view exactMessage) { return CountLogs(exactMessage) > 0; }

bool Debug::HasLogContaining(std::string_view fragment) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    for (auto& e : State().captured)
        if (e.message.find(fragment) != std::string::npos) return true;
    return false;
}

// Compares the whole text whatever the type. The console prefix is not part of it, but an
// exception's type name is.
int Debug::CountLogs(std::string_view exactMessage) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    int n = 0;
    for (auto& e : State().captured)
        if (e.message == exactMessage) ++n;
    return n;
}

int Debug::AddObserver(std::function<void(const LogEntry&)> observer) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    auto& s = State();
    // Ids start at 1 and are not given out again after a removal, so an old id cannot remove a
    // newer observer.
    const int id = s.nextObserver++;
    s.observers.emplace_back(id, std::move(observer));
    return id;
}

void Debug::RemoveObserver(int id) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    auto& observers = State().observers;
    std::erase_if(observers, [id](const auto& entry) { return entry.first == id; });
}

// There is one listener slot: a new listener replaces the last, and an empty function turns it
// off.
void Debug::SetListener(std::function<void(const LogEntry&)> listener) {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    State().listener = std::move(listener);
}

}  // namespace Platform
