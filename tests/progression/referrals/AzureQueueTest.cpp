/*
 * Checks the queue client without any server: the string it signs, the headers, the parsing of
 * message lists, the loading of settings, and what happens when the key is malformed or settings
 * are absent. Signing and parsing are called directly in plain tests. Tests that look at the log,
 * the data folder or frames use the QueueTest fixture. TestQueue supplies a client with fixed
 * settings, and none of the tests here gets as far as sending a request.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Exceptions.h"
#include "tests/progression/referrals/QueueFixture.h"

using Zephon::MenuLogic::Referrals::AzureQueue;
using Zephon::MenuLogic::Referrals::AzureQueueSettings;

namespace {

const std::string c_date = "Thu, 17 Dec 2026 17:39:58 GMT";
// Midnight of that day is 1797465600, and 17:39:58 adds 63598 seconds.
const auto c_time = std::chrono::system_clock::from_time_t(1797529198);  // that date

// Passes the settings in directly instead of writing them to the data folder. An empty key means
// the development account's key.
AzureQueue TestQueue(const std::string& key = "") {
    nlohmann::json account = TestAccount();
    AzureQueueSettings s;
    s.endpoint = "http://devstoreaccount1.localhost:1/";
    s.accountName = account["accountName"];
    s.accountKey = key.empty() ? account["accountKey"].get<std::string>() : key;
    return AzureQueue("referrals", s);
}

}  // namespace

// The string is the verb, twelve line breaks with the body length after the third, then the x-ms
// headers in order, and last the resource as account, queue and path.
TEST(AzureQueueSigning, StringToSignHasTheLengthOnlyWhenThereIsABody) {
    AzureQueue q = TestQueue();
    const std::string tail = "x-ms-date:" + c_date + "\nx-ms-version:2017-07-29\n/devstoreaccount1/referrals";
    // the posted "abc" travels as YWJj inside the message element: 60 bytes
    std::string body = "<QueueMessage><MessageText>YWJj</MessageText></QueueMessage>";
    // 27 bytes of opening tags, 4 of Base64 and 29 of closing tags make 60.
    ASSERT_EQ(body.size(), 60u);
    EXPECT_EQ(q.StringToSign("POST", "/messages", 60, {}, c_date), "POST\n\n\n60\n\n\n\n\n\n\n\n\n" + tail + "/messages");
    // A length of zero is left out, not written as 0, so all twelve line breaks stand together.
    EXPECT_EQ(q.StringToSign("PUT", "", 0, {}, c_date), "PUT" + std::string(12, '\n') + tail);
    // query parameters follow the resource sorted by name, one a line, values as they are
    EXPECT_EQ(q.StringToSign("GET", "/messages", 0, {{"visibilitytimeout", "30"}, {"numofmessages", "32"}}, c_date),
              "GET" + std::string(12, '\n') + tail + "/messages\nnumofmessages:32\nvisibilitytimeout:30");
    // The message id is part of the resource path. The receipt is signed with its plus, slash and
    // equals signs unescaped.
    EXPECT_EQ(q.StringToSign("DELETE", "/messages/id-1", 0, {{"popreceipt", "a+b/c=="}}, c_date),
              "DELETE" + std::string(12, '\n') + tail + "/messages/id-1\npopreceipt:a+b/c==");
}

TEST(AzureQueueSigning, HeadersComeInOrderWithTheSharedKeySignature) {
    // The time is passed in, so the signature is the same on every run and can be compared with a
    // fixed text.
    AzureQueue::Headers h = TestQueue().CreateHeaders("POST", "/messages", 60, {}, c_time);
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0], (std::pair<std::string, std::string>{"x-ms-version", "2017-07-29"}));
    EXPECT_EQ(h[1], (std::pair<std::string, std::string>{"x-ms-date", c_date}));
    // worked out independently of this code base from the same string to sign and key
    EXPECT_EQ(h[2], (std::pair<std::string, std::string>{
                        "Authorization", "SharedKey devstoreaccount1:Zw4l/xFYRmqMYjBVcb/9jGGAZb1vh9FiLpSiI54C5qw="}));
}

TEST_F(QueueTest, AKeyThatIsNotBase64RaisesBeforeAnyRequest) {
    // Decoding is strict. The first key has characters outside the alphabet, the second has
    // padding after a complete group, and the last has a space inside. "YWJ=" has the right shape,
    // but its last letter carries bits that belong to no byte; "YWI=" would be the valid form.
    for (const char* key : {"not base64!", "YWJj=", "YWJ=", "YW Jj"}) {
        AzureQueue q = TestQueue(key);
        // The exception reaches the caller directly and not through the callback.
        EXPECT_THROW(q.EnsureCreated([](bool) {}), Platform::FormatException) << key;
        EXPECT_THROW(q.PostMessage("abc"), Platform::FormatException) << key;
        EXPECT_THROW(q.GetMessages([](const std::vector<std::string>&) {}), Platform::FormatException) << key;
    }
    // No background task was started for any of the keys, and no request was logged.
    EXPECT_EQ(Platform::Net::BackgroundTasks::RunningCount(), 0);
    EXPECT_FALSE(world.HasLogContaining("sending"));
}

TEST(AzureQueueParsing, MessagesListsWithAndWithoutByteOrderMark) {
    const std::string list =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><QueueMessagesList>"
        "<QueueMessage><MessageId>m1</MessageId><PopReceipt>r1</PopReceipt><MessageText>YWJj</MessageText></QueueMessage>"
        "<QueueMessage><MessageId>m2</MessageId><PopReceipt>r2</PopReceipt></QueueMessage>"
        "<QueueMessage><MessageId>m3</MessageId><PopReceipt>r3</PopReceipt><MessageText>w6nDqA==</MessageText></QueueMessage>"
        "</QueueMessagesList>";
    // The second text has the three bytes of a UTF-8 byte order mark in front and must give the
    // same entries.
    for (const std::string& text : {list, "\xEF\xBB\xBF" + list}) {
        auto entries = AzureQueue::ParseMessages(text);
        ASSERT_TRUE(entries.has_value());
        ASSERT_EQ(entries->size(), 3u);
        EXPECT_EQ((*entries)[0].messageId, "m1");
        EXPECT_EQ((*entries)[0].popReceipt, "r1");
        EXPECT_EQ((*entries)[0].text, std::optional<std::string>("abc"));
        EXPECT_FALSE((*entries)[1].text.has_value());  // kept for its deletion, not delivered
        EXPECT_EQ((*entries)[2].text, std::optional<std::string>("\xC3\xA9\xC3\xA8"));
    }
}

TEST(AzureQueueParsing, OtherRootsMalformedTextAndBadBase64) {
    // Well-formed XML with another root is an empty list, not an error. Malformed or empty text
    // gives no list at all, and one message that cannot be decoded is enough to lose the whole
    // list.
    auto other = AzureQueue::ParseMessages("<Error><Code>QueueNotFound</Code></Error>");
    ASSERT_TRUE(other.has_value());
    EXPECT_TRUE(other->empty());
    EXPECT_FALSE(AzureQueue::ParseMessages("<QueueMessagesList><QueueMessage>").has_value());
    EXPECT_FALSE(AzureQueue::ParseMessages("").has_value());
    EXPECT_FALSE(AzureQueue::ParseMessages("<QueueMessagesList><QueueMessage><MessageText>@@@</MessageText>"
                                           "</QueueMessage></QueueMessagesList>")
                     .has_value());
}

TEST_F(QueueTest, SettingsComeFromTheDataFolderAndTheEnvironmentOnly) {
    // The slash at the end is dropped on loading, so paths that begin with a slash can be
    // appended.
    WriteSettings("http://devstoreaccount1.localhost:7/", "");
    AzureQueueSettings s = AzureQueueSettings::Load();
    EXPECT_EQ(s.endpoint, "http://devstoreaccount1.localhost:7");
    EXPECT_EQ(s.accountName, "devstoreaccount1");
    EXPECT_EQ(s.accountKey, TestAccount()["accountKey"].get<std::string>());
    EXPECT_EQ(s.visibilityTimeoutSeconds, 1);

    // An environment variable replaces only its own setting; the endpoint checked below still
    // comes from the file.
    setenv("VELKORIA_STORAGE_ACCOUNT", "otheraccount", 1);
    setenv("VELKORIA_STORAGE_QUEUE", "invites", 1);
    s = AzureQueueSettings::Load();
    // Removed at once, because the environment is shared by all tests in the process.
    unsetenv("VELKORIA_STORAGE_ACCOUNT");
    unsetenv("VELKORIA_STORAGE_QUEUE");
    EXPECT_EQ(s.accountName, "otheraccount");
    EXPECT_EQ(s.queueName, "invites");
    EXPECT_EQ(s.endpoint, "http://devstoreaccount1.localhost:7");
}

TEST_F(QueueTest, AnUnconfiguredQueueSendsNothingAndReportsNoQueue) {
    AzureQueue q("referrals");  // no settings file, no environment
    int calls = 0;
    // Starts as true, so that false can only have come from the callback.
    bool created = true;
    q.EnsureCreated([&](bool c) {
        ++calls;
        created = c;
    });
    q.PostMessage("abc");
    EXPECT_EQ(calls, 0);  // never inside the caller
    // The answer is delivered while frames are stepped, even though no request was made.
    world.Step(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(created);
    EXPECT_EQ(Platform::Net::BackgroundTasks::RunningCount(), 0);
    EXPECT_TRUE(world.HasLog("The storage queue is not configured: its endpoint, account name and account key are needed."));
}
