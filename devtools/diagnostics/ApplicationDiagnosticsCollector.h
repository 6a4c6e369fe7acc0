#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Debug.h"

namespace Zephon::Diagnostics {

class IDiagnosticMessageHandler {
public:
    virtual ~IDiagnosticMessageHandler() = default;
    // True when the messages were dealt with and may be dropped.
    virtual bool HandleMessages(const std::vector<std::string>& messages) = 0;
};

class IDiagnosticsCollector {
public:
    virtual ~IDiagnosticsCollector() = default;
    virtual void HandleMessagesNow() = 0;
};

// Gathers error and exception messages into entries and hands them in batches to a handler.
// The list is bounded (the oldest entries go first, and are counted); a handler that logs an
// error itself does not start another round; messages logged on other threads wait for the
// collecting thread's next message or HandleMessagesNow.
class ApplicationDiagnosticsCollector {
public:
    static constexpr size_t c_maxCollectedMessages = 200;

    ApplicationDiagnosticsCollector() = delete;

    // Subscribes once per process; a later call only replaces the handler.
    static void StartCollecting(std::shared_ptr<IDiagnosticMessageHandler> messageHandler);
    static void HandleMessagesNow();
    static void Handle(const std::string& message, const std::string& stackTrace);
    static std::string CreateLogMessage(const std::string& logString, const std::string& stackTrace);

    // The two event handlers: a logged message, and an exception nothing caught.
    static void OnLogMessageReceived(const std::string& text, const std::string& stackTrace, Platform::LogType type);
    static void OnUnhandledException(const std::string& exceptionText);

    static std::vector<std::string> CollectedMessages();
    static size_t DroppedMessageCount();
};

}  // namespace Zephon::Diagnostics
