// Against the storage emulator, started by each test on a free loopback port. A test that cannot
// start it fails: the emulator is part of the project's set-up.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "tests/progression/referrals/QueueFixture.h"
#include "tests/support/StorageEmulator.h"
#include "tests/support/TestCertificates.h"

using Zephon::MenuLogic::Referrals::AzureQueue;

namespace {

// What a GetMessages callback delivered. Tests share it with the callback through a shared_ptr, so
// a callback that runs late still writes to live memory.
struct Received {
    int calls = 0;
    std::vector<std::string> texts;
    std::thread::id thread;
};

}  // namespace

// Adds a running emulator to the queue fixture. Create and Get each start one request and step
// frames until its callback has run. The base TearDown waits for background tasks before the
// fixture, and the emulator with it, is destroyed.
class QueueEmulatorTest : public QueueTest {
protected:
    // The emulator over plain HTTP, with the development account in the data folder's settings.
    void StartEmulator(const std::string& key = "") {
        emulator = std::make_unique<TestSupport::StorageEmulator>();
        // A fatal assertion only leaves this helper, so the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(emulator->Running()) << emulator->error;
        // The port is known only once the emulator runs, so the settings are written here. An
        // empty key selects the development account's own.
        WriteSettings(emulator->Endpoint(), key);
    }
    // The result stays empty when no callback came in time, which lets a test tell "creation
    // failed" from "no answer".
    std::optional<bool> Create(AzureQueue& q) {
        std::optional<bool> created;
        q.EnsureCreated([&created](bool c) { created = c; });
        PumpUntil([&] { return created.has_value(); });
        return created;
    }
    std::shared_ptr<Received> Get(AzureQueue& q) {
        auto r = std::make_shared<Received>();
        q.GetMessages([r](const std::vector<std::string>& texts) {
            ++r->calls;
            r->texts = texts;
            r->thread = std::this_thread::get_id();
        });
        // Not fatal: after a timeout the caller still gets an object, with no calls and no texts.
        EXPECT_TRUE(PumpUntil([&] { return r->calls > 0; })) << "no messages arrived";
        return r;
    }

    std::unique_ptr<TestSupport::StorageEmulator> emulator;
};

TEST_F(QueueEmulatorTest, RoundTripCreatePostTwiceGetBothDeleteEachGetEmpty) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    AzureQueue q("referrals");

    EXPECT_EQ(Create(q), std::optional<bool>(true));
    EXPECT_TRUE(world.HasLog("sending PUT request to " + emulator->Endpoint() + "/referrals"));
    EXPECT_TRUE(world.HasLog("azure status code: Created"));
    // Creating an existing queue counts as success too; only the status differs, NoContent instead
    // of Created.
    EXPECT_EQ(Create(q), std::optional<bool>(true));  // it exists already
    EXPECT_TRUE(world.HasLog("azure status code: NoContent"));

    // requests are not ordered against each other: each post ends before the next starts
    q.PostMessage("abc");
    ASSERT_TRUE(Settle());
    // UTF-8 bytes of an accented letter and a check mark, to show that text beyond ASCII survives
    // the trip.
    q.PostMessage("h\xC3\xA9llo \xE2\x9C\x93");
    ASSERT_TRUE(Settle());

    auto first = Get(q);
    EXPECT_EQ(first->texts, (std::vector<std::string>{"abc", "h\xC3\xA9llo \xE2\x9C\x93"}));
    // Both messages come in one callback, not one callback each.
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(first->thread, std::this_thread::get_id());  // game code stays on the main thread
    // The deletions start only after the messages have arrived, so they must end before their log
    // lines are counted.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(world.CountLogs("azure status code: NoContent"), 1 + 2);  // the second create and two deletes

    // past the visibility timeout a message that was not deleted would be back
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The fixture sets a visibility timeout of 1 second and the pause was 1.5, so an undeleted
    // message would show here. An empty queue still calls the receiver once.
    auto second = Get(q);
    EXPECT_TRUE(second->texts.empty());
    EXPECT_EQ(second->calls, 1);
    EXPECT_TRUE(world.Errors().empty());
}

// Messages are deleted only after the receiver has returned. If it throws, they stay in the queue,
// hidden until the visibility timeout ends, and are delivered again.
TEST_F(QueueEmulatorTest, AThrowingReceiverLeavesTheMessagesToComeBack) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    AzureQueue q("referrals");
    ASSERT_EQ(Create(q), std::optional<bool>(true));
    q.PostMessage("keep me");
    ASSERT_TRUE(Settle());

    bool called = false;
    q.GetMessages([&called](const std::vector<std::string>&) {
        called = true;
        throw std::runtime_error("receiver failed");
    });
    ASSERT_TRUE(PumpUntil([&] { return called; }));
    // Lets any deletion start and be logged before the next line checks that there was none.
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(world.HasLogContaining("sending DELETE"));

    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(Get(q)->texts, std::vector<std::string>{"keep me"});
}

// The key can be decoded, so the request is sent and the server refuses it. EnsureCreated then
// reports false, while GetMessages does not call its receiver at all.
TEST_F(QueueEmulatorTest, AWrongKeyIsAFailedCreationAndNoMessages) {
    // valid Base64, but not the account's key
    ASSERT_NO_FATAL_FAILURE(
        StartEmulator("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=="));
    AzureQueue q("referrals");
    EXPECT_EQ(Create(q), std::optional<bool>(false));
    EXPECT_TRUE(world.HasLog("azure status code: Forbidden"));

    bool called = false;
    q.GetMessages([&called](const std::vector<std::string>&) { called = true; });
    // Settle rather than PumpUntil, which would use up its full 20 seconds waiting for a callback
    // that must not come.
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(called);
    // neither key ever reaches the log
    for (const auto& e : world.Logs()) {
        // Searches for a 16-character piece, so a shortened key in the log is found too.
        EXPECT_EQ(e.message.find("AAAAAAAAAAAAAAAA"), std::string::npos) << e.message;
        EXPECT_EQ(e.message.find(TestAccount()["accountKey"].get<std::string>()), std::string::npos) << e.message;
    }
}

// Each queue object goes out of scope right after its call, while the request may still be
// running. The callback, and for received messages the deletion, must work without it.
TEST_F(QueueEmulatorTest, CallbacksArriveAfterTheClientIsGone) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator());
    std::optional<bool> created;
    auto received = std::make_shared<Received>();
    {
        AzureQueue q("referrals");
        q.EnsureCreated([&created](bool c) { created = c; });
    }
    ASSERT_TRUE(PumpUntil([&] { return created.has_value(); }));
    EXPECT_TRUE(*created);
    {
        AzureQueue q("referrals");
        q.PostMessage("after");
    }
    // The post has to be stored before the next block asks for messages.
    ASSERT_TRUE(Settle());
    {
        AzureQueue q("referrals");
        q.GetMessages([received](const std::vector<std::string>& texts) {
            ++received->calls;
            received->texts = texts;
        });
    }
    ASSERT_TRUE(PumpUntil([&] { return received->calls > 0; }));
    EXPECT_EQ(received->texts, std::vector<std::string>{"after"});
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(world.HasLogContaining("sending DELETE request to " + emulator->Endpoint() + "/referrals/messages/"));
}

// The same server is tried twice. Without the test CA in the settings the request itself fails, so
// creation reports false and no status code is checked; with caFile set, creation succeeds.
TEST_F(QueueEmulatorTest, OverHttpsTheTestCaIsTrustedAndNothingElse) {
    // Declared first so that it is destroyed last, after the certificates and the server that use
    // its path.
    TestSupport::TempFolder folder;
    TestSupport::TestCertificates certificates(folder.path);
    TestSupport::StorageEmulator secure(certificates.certFile, certificates.keyFile);
    ASSERT_TRUE(secure.Running()) << secure.error;
    // rfind with position 0 can match only at the start, so this checks the prefix and rules out
    // plain HTTP.
    ASSERT_EQ(secure.Endpoint().rfind("https://", 0), 0u);

    WriteSettings(secure.Endpoint(), "");
    AzureQueue untrusted("referrals");
    EXPECT_EQ(Create(untrusted), std::optional<bool>(false));
    EXPECT_TRUE(world.HasLogContaining("azure request failed: "));

    WriteSettings(secure.Endpoint(), "", certificates.caFile);
    AzureQueue trusted("referrals");
    EXPECT_EQ(Create(trusted), std::optional<bool>(true));
    EXPECT_TRUE(world.HasLog("azure status code: Created"));
}
