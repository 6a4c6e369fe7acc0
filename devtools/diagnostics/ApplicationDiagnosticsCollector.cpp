/*
 * Turns logged errors and exceptions into text entries, keeps them in one process-wide state and
 * delivers them to a handler. StartCollecting has to run first, as it installs both the log
 * observer and the terminate hook. From then on a log entry passes the type filter, is formatted
 * and queued by Handle, and is delivered at once if it was logged on the collecting thread. An
 * exception that ends the process is logged as an error, so it takes the same path.
 */
#include "devtools/diagnostics/ApplicationDiagnosticsCollector.h"

#include <fmt/format.h>

#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/runtime/Application.h"
#include "platform/runtime/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace Zephon::Diagnostics {

namespace {

struct CollectorState {
    std::mutex lock;  // guards the list and the counters, never held while calling out
    std::deque<std::string> messages;
    size_t dropped = 0;
    // It rises with each pop_front, so an entry keeps its number while it is queued, and
    // frontNumber plus the list size is the number of the next entry.
    uint64_t frontNumber = 0;  // running number of messages.front()
    std::shared_ptr<IDiagnosticMessageHandler> handler;
    bool subscribed = false;
    std::thread::id collectingThread;
    std::terminate_handler previousTerminate = nullptr;
};

CollectorState& S() {
    static CollectorState s;
    return s;
}

// Kept per thread, so a handler running on one thread does not stop another thread from
// delivering.
thread_local bool t_handling = false;

bool IsHandledType(Platform::LogType type) {
    return type == Platform::LogType::Error || type == Platform::LogType::Exception;
}

const char* PlatformName() {
    return Platform::Application::Platform() == Platform::RuntimePlatform::Mobile ? "Mobile" : "Desktop";
}

// An exception that ends the process is reported before the process goes.
[[noreturn]] void OnTerminate() {
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            ApplicationDiagnosticsCollector::OnUnhandledException(e.what());
        } catch (...) {
            ApplicationDiagnosticsCollector::OnUnhandledException("unknown exception");
        }
    }
    auto previous = S().previousTerminate;
    if (previous) previous();
    // A terminate handler must not return, so this ends the process when there is no previous
    // handler or it comes back.
    std::abort();
}

}  // namespace

void ApplicationDiagnosticsCollector::StartCollecting(std::shared_ptr<IDiagnosticMessageHandler> messageHandler) {
    auto& s = S();
    bool subscribe = false;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.handler = std::move(messageHandler);
        s.collectingThread = std::this_thread::get_id();
        subscribe = !s.subscribed;
        s.subscribed = true;
    }
    if (!subscribe) return;
    // This must run once only: a second call would get OnTerminate back as the previous handler,
    // and OnTerminate would then call itself.
    s.previousTerminate = std::set_terminate(&OnTerminate);
    Platform::Debug::AddObserver([](const Platform::LogEntry& entry) { OnLogMessageReceived(entry.message, "", entry.type); });
}

void ApplicationDiagnosticsCollector::OnLogMessageReceived(const std::string& text, const std::string& stackTrace,
                                                           Platform::LogType type) {
    if (!IsHandledType(type)) return;
    Handle(text, stackTrace);
    if (std::this_thread::get_id() == S().collectingThread) HandleMessagesNow();
}

void ApplicationDiagnosticsCollector::OnUnhandledException(const std::string& exceptionText) {
    Platform::Debug::LogError("Unhandled exception: " + exceptionText);
}

void ApplicationDiagnosticsCollector::Handle(const std::string& message, const std::string& stackTrace) {
    // The entry is built before the lock is taken because CreateLogMessage calls into the
    // platform.
    std::string entry = CreateLogMessage(message, stackTrace);
    auto& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    s.messages.push_back(std::move(entry));
    // With 200 entries queued, one more removes the oldest and raises both frontNumber and dropped
    // by one.
    while (s.messages.size() > c_maxCollectedMessages) {
        s.messages.pop_front();
        ++s.frontNumber;
        ++s.dropped;
    }
}

void ApplicationDiagnosticsCollector::HandleMessagesNow() {
    // A handler that logs an error would come back here from inside itself.
    if (t_handling) return;
    auto& s = S();
    std::vector<std::string> batch;
    std::shared_ptr<IDiagnosticMessageHandler> handler;
    uint64_t batchEnd = 0;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.messages.empty() || !s.handler) return;
        // The batch is a copy, so the entries stay queued for the next round if the handler
        // returns false or throws.
        batch.assign(s.messages.begin(), s.messages.end());
        batchEnd = s.frontNumber + batch.size();
        handler = s.handler;
    }
    t_handling = true;
    bool handled = false;
    try {
        handled = handler->HandleMessages(batch);
    } catch (...) {
        handled = false;
    }
    // Reached after a throw too, since the catch above swallows everything; a flag left set would
    // end delivery on this thread.
    t_handling = false;
    if (!handled) return;
    // The list may have been trimmed while the handler ran, so removal goes by number, not by
    // count. With frontNumber 10 and three entries batchEnd is 13; if trimming has moved the front
    // to 12, just one more entry is removed.
    std::lock_guard<std::mutex> guard(s.lock);
    // Entries the handler saw go; those that came in meanwhile stay.
    while (!s.messages.empty() && s.frontNumber < batchEnd) {
        s.messages.pop_front();
        ++s.frontNumber;
    }
}

std::string ApplicationDiagnosticsCollector::CreateLogMessage(const std::string& logString, const std::string& stackTrace) {
    std::string out = fmt::format("(Zephon) {} - time since startup: {}s\n", PlatformName(),
                                  Platform::Time::RealtimeSinceStartup());
    out += "\"" + logString + "\"\n";
    // The trace is added as it is, so a trace that is not empty has to bring its own final newline
    // to keep the scene text on a separate line.
    out += stackTrace;
    if (Platform::SceneManager::SceneCount() <= 0) {
        out += "No active scene\n";
    } else {
        Platform::Scene* active = Platform::SceneManager::GetActiveScene();
        out += fmt::format("Active scene: {} - loaded: {} - valid: {} \n", active ? active->Name() : std::string(),
                           active && active->IsLoaded() ? "True" : "False", active ? "True" : "False");
    }
    return out;
}

std::vector<std::string> ApplicationDiagnosticsCollector::CollectedMessages() {
    auto& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    return {s.messages.begin(), s.messages.end()};
}

size_t ApplicationDiagnosticsCollector::DroppedMessageCount() {
    auto& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.dropped;
}

}  // namespace Zephon::Diagnostics
