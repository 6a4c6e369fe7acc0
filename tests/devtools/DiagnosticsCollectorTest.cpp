/*
 * Checks how logged errors are collected, formatted and handed to a message handler. A recording
 * handler stands at the receiving end: its answer decides whether the collector empties its list
 * or keeps the messages for the next attempt. The collector is reached through static functions,
 * so its list and subscription are shared by the whole process. The cases cover refusal and later
 * acceptance, the bounded list, messages from another thread and unhandled exceptions.
 */
#include <gtest/gtest.h>

#include <thread>

#include "devtools/diagnostics/ApplicationDiagnosticsCollector.h"
#include "platform/core/Debug.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/World.h"

using Platform::Debug;
using Zephon::Diagnostics::ApplicationDiagnosticsCollector;
using Zephon::Diagnostics::IDiagnosticMessageHandler;

namespace {

// Keeps every batch it is handed; answers as told. Logs an error of its own when asked, as a
// handler whose sending failed would.
class RecordingHandler : public IDiagnosticMessageHandler {
public:
    // True lets the collector clear what it handed over; false makes it keep the messages and
    // offer them again.
    bool answer = true;
    bool logsError = false;
    std::vector<std::vector<std::string>> batches;
    bool HandleMessages(const std::vector<std::string>& messages) override {
        // The batch is stored before the handler logs its own error, so the record shows a call
        // even if that error were to start another one.
        batches.push_back(messages);
        if (logsError) Debug::LogError("sending failed");
        return answer;
    }
};

// The quoted log text of an entry.
std::string Quoted(const std::string& entry) {
    // Takes what lies between the first two quotes, so a message that itself contains a quote
    // would be cut short. Without a quote, npos + 1 wraps to 0 and the whole entry comes back.
    const auto first = entry.find('"');
    return entry.substr(first + 1, entry.find('"', first + 1) - first - 1);
}

}  // namespace

// One process each (the collector stays subscribed for the rest of the process).
TEST(DiagnosticsCollectorTest, CollectsErrorsAndExceptionsInTheEntryFormat) {
    Platform::Testing::World w;
    auto handler = std::make_shared<RecordingHandler>();
    handler->answer = false;
    ApplicationDiagnosticsCollector::StartCollecting(handler);
    ApplicationDiagnosticsCollector::StartCollecting(handler);  // a second start does not subscribe twice

    Debug::Log("plain");
    Debug::LogWarning("careful");
    // Plain messages and warnings never enter the list. The refusing handler matters here, as an
    // accepting one would leave the list empty in any case.
    EXPECT_TRUE(ApplicationDiagnosticsCollector::CollectedMessages().empty());
    Debug::LogError("broken");
    Debug::LogException(std::runtime_error("thrown"));
    const auto entries = ApplicationDiagnosticsCollector::CollectedMessages();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(Quoted(entries[0]), "broken");
    // The entry carries the prefix std::exception although a std::runtime_error was passed.
    EXPECT_EQ(Quoted(entries[1]), "std::exception: thrown");
    // Refused batches accumulate: the second attempt carries both.
    ASSERT_EQ(handler->batches.size(), 2u);
    EXPECT_EQ(handler->batches[1].size(), 2u);

    // Without a scene, and with one.
    const std::string none = entries[0];
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(none.rfind("(Zephon) Desktop - time since startup: ", 0), 0u) << none;
    EXPECT_NE(none.find("s\n\"broken\"\nNo active scene\n"), std::string::npos) << none;
    Platform::SceneManager::CreateScene("Probe");
    // The second argument brings its own newline and appears unchanged between the quoted text and
    // the scene line.
    const std::string with = ApplicationDiagnosticsCollector::CreateLogMessage("x", "at Frame()\n");
    EXPECT_NE(with.find("\"x\"\nat Frame()\nActive scene: "), std::string::npos) << with;
    EXPECT_NE(with.find(" - loaded: True - valid: True \n"), std::string::npos) << with;

    // Once the handler accepts, the two kept entries go out together and the list empties. The
    // next error then travels alone in its batch, which shows that accepted messages are not sent
    // again.
    handler->answer = true;
    ApplicationDiagnosticsCollector::HandleMessagesNow();
    EXPECT_TRUE(ApplicationDiagnosticsCollector::CollectedMessages().empty());
    Debug::LogError("again");
    EXPECT_TRUE(ApplicationDiagnosticsCollector::CollectedMessages().empty());
    ASSERT_EQ(handler->batches.back().size(), 1u);
    EXPECT_EQ(Quoted(handler->batches.back()[0]), "again");
}

TEST(DiagnosticsCollectorTest, ARefusingHandlerKeepsABoundedListAndAnErrorOfItsOwnStartsNoNewRound) {
    Platform::Testing::World w;
    auto handler = std::make_shared<RecordingHandler>();
    handler->answer = false;
    // Every call now logs another error from inside the handler. If that error started a round of
    // its own, each round would trigger the next without end.
    handler->logsError = true;
    ApplicationDiagnosticsCollector::StartCollecting(handler);
    const size_t n = ApplicationDiagnosticsCollector::c_maxCollectedMessages;
    for (size_t i = 0; i < n; ++i) Debug::LogError("error " + std::to_string(i));
    // Each error is handed over once; the handler's own error joins the list without a call.
    EXPECT_EQ(handler->batches.size(), n);
    // Each of the n errors adds two entries, itself and the handler's own, so 2n messages compete
    // for n places. The handler's error is added during the call and is therefore the newest entry
    // at the end.
    auto entries = ApplicationDiagnosticsCollector::CollectedMessages();
    EXPECT_EQ(entries.size(), n);
    EXPECT_EQ(Quoted(entries.back()), "sending failed");
    EXPECT_GT(ApplicationDiagnosticsCollector::DroppedMessageCount(), 0u);
    // The oldest went first.
    EXPECT_NE(Quoted(entries.front()), "error 0");
}

TEST(DiagnosticsCollectorTest, MessagesOfAnotherThreadWaitForTheCollectingThread) {
    Platform::Testing::World w;
    auto handler = std::make_shared<RecordingHandler>();
    ApplicationDiagnosticsCollector::StartCollecting(handler);
    // Joining before the checks makes sure the message has arrived, so the empty batch list below
    // means it is waiting and not merely late.
    std::thread([] { Debug::LogError("from a worker"); }).join();
    EXPECT_TRUE(handler->batches.empty());
    ASSERT_EQ(ApplicationDiagnosticsCollector::CollectedMessages().size(), 1u);
    // Called on the test's own thread, the one that started collecting; this is what finally
    // delivers the worker's message.
    ApplicationDiagnosticsCollector::HandleMessagesNow();
    ASSERT_EQ(handler->batches.size(), 1u);
    EXPECT_EQ(Quoted(handler->batches[0][0]), "from a worker");
}

TEST(DiagnosticsCollectorTest, AnUnhandledExceptionIsOneEntry) {
    Platform::Testing::World w;
    auto handler = std::make_shared<RecordingHandler>();
    // Refusing keeps the entry in the list, where it can be counted. An accepting handler would
    // leave nothing to inspect.
    handler->answer = false;
    ApplicationDiagnosticsCollector::StartCollecting(handler);
    ApplicationDiagnosticsCollector::OnUnhandledException("out of range");
    const auto entries = ApplicationDiagnosticsCollector::CollectedMessages();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Quoted(entries[0]), "Unhandled exception: out of range");
}
