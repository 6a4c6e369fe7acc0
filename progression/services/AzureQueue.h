#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Zephon::MenuLogic::Referrals {

// Where the storage account's queues are and how to sign for them. Read at run time, never
// built in: the account key gives control of the whole account, so it is never in the code,
// the content or a log.
struct AzureQueueSettings {
    std::string endpoint;     // the queue service's base address, without the queue
    std::string accountName;
    std::string accountKey;   // the shared key as Base64
    std::string queueName;    // the queue the game's callers use
    std::string caFile;       // a CA trusted beside the system's roots (tests)
    int visibilityTimeoutSeconds = 30;  // how long fetched messages stay hidden from other readers

    // The "storageQueue" section of services.json in the data folder, each value replaced by
    // its environment variable when that is set: VELKORIA_STORAGE_ENDPOINT, _ACCOUNT, _KEY,
    // _QUEUE, _CA_FILE, _VISIBILITY_TIMEOUT.
    static AzureQueueSettings Load();
};

// One message of a fetch, as the service listed it.
struct QueueMessageEntry {
    std::string messageId;
    std::string popReceipt;
    std::optional<std::string> text;  // decoded; absent when the entry carried no text
};

// A client of one queue of the storage service's REST interface with Shared Key signing. Each
// request runs on a background task that works on copies; callbacks run on the main thread, at
// the start of a later frame, also when the client itself is gone by then.
class AzureQueue {
public:
    static constexpr const char* c_version = "2017-07-29";
    static constexpr int c_maxMessagesPerGet = 32;

    // With the settings of AzureQueueSettings::Load().
    explicit AzureQueue(std::string queueName);
    AzureQueue(std::string queueName, AzureQueueSettings settings);

    // Creates the queue; created is true when it exists afterwards (made now or before).
    void EnsureCreated(std::function<void(bool created)> onCreated);
    void PostMessage(const std::string& message);
    // Fetches up to c_maxMessagesPerGet messages and passes their texts in document order; each
    // fetched message is deleted by its id and pop receipt once onReceivedMessages has returned
    // (one that throws leaves them to reappear after the visibility timeout). A failed request
    // or an unreadable answer does not call back.
    void GetMessages(std::function<void(const std::vector<std::string>&)> onReceivedMessages);

    using Headers = std::vector<std::pair<std::string, std::string>>;
    using QueryParameters = std::vector<std::pair<std::string, std::string>>;  // names in lower case
    // "x-ms-version", "x-ms-date", "Authorization", in this order. Raises FormatException when
    // the account key is not Base64.
    Headers CreateHeaders(const std::string& method, const std::string& subresource, int contentLength,
                          const QueryParameters& query = {},
                          std::chrono::system_clock::time_point now = std::chrono::system_clock::now()) const;
    std::string StringToSign(const std::string& method, const std::string& subresource, int contentLength,
                             const QueryParameters& query, const std::string& date) const;

    // The answer to a fetch: nothing when it is not well-formed XML or holds a text that is not
    // Base64, no entries when its root is not "QueueMessagesList". A UTF-8 byte-order mark is
    // accepted.
    static std::optional<std::vector<QueueMessageEntry>> ParseMessages(const std::string& xml);

    const std::string& QueueName() const { return _queueName; }

    struct Account;

private:
    std::string _queueName;
    std::shared_ptr<const Account> _account;
};

}  // namespace Zephon::MenuLogic::Referrals
