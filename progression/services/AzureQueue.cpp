/*
 * Sends signed requests to one storage queue and turns its XML answers into messages. The
 * constructor freezes the settings in a shared account object. The sending calls check that it is
 * configured, sign with CreateHeaders and pass the request to SendAsync, whose background task
 * yields the response text or nothing. GetMessages then parses that text, delivers the messages
 * and deletes what it fetched. Signature and request must be built from the same path, query,
 * length and date, or the service refuses the request.
 */
#include "progression/services/AzureQueue.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "platform/core/Debug.h"
#include "platform/core/Exceptions.h"
#include "platform/net/BackgroundTasks.h"
#include "platform/net/Crypto.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Application.h"
#include "platform/scene/Resources.h"
#include "platform/services/ServiceClock.h"
#include "platform/services/ServiceSettings.h"

namespace Zephon::MenuLogic::Referrals {

using Platform::Debug;
namespace Net = Platform::Net;

// What a request needs, copied into every task: the client may be gone before its task ends.
struct AzureQueue::Account {
    AzureQueueSettings settings;
    std::string queueName;
    // The queue name is not part of this check; it comes from the constructor argument, not from
    // the settings.
    bool Configured() const {
        return !settings.endpoint.empty() && !settings.accountName.empty() && !settings.accountKey.empty();
    }
    // Relies on an endpoint without a trailing slash, which the constructor ensures, so that one
    // slash separates the two parts.
    std::string QueueAddress() const { return settings.endpoint + "/" + queueName; }
};

namespace {

using Account = AzureQueue::Account;
using AccountPtr = std::shared_ptr<const Account>;
using Headers = AzureQueue::Headers;
using QueryParameters = AzureQueue::QueryParameters;

constexpr std::string_view c_bom = "\xEF\xBB\xBF";

// Unset and set-but-empty both come back as empty text, so an empty variable cannot clear a value
// from the file.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A value of another kind is named without its text: the section holds the account key.
void Take(const nlohmann::json& section, const std::string& file, const char* key, const char* environment,
          std::string& out) {
    auto it = section.find(key);
    // An empty text in the file does replace the default, while a JSON null counts as another kind
    // and is reported.
    if (it != section.end() && it->is_string()) out = it->get<std::string>();
    else if (it != section.end())
        Platform::Debug::LogError(file + ": 'storageQueue." + key + "' must be text; its default is used");
    std::string fromEnvironment = Environment(environment);
    if (!fromEnvironment.empty()) out = fromEnvironment;
}

// Keeps the given order and encodes the values but not the names: numofmessages 32 and
// visibilitytimeout 30 give "?numofmessages=32&visibilitytimeout=30". An empty list gives empty
// text, so the result can be appended to any address.
std::string QueryString(const QueryParameters& query) {
    std::string out;
    for (const auto& [name, value] : query) out += (out.empty() ? "?" : "&") + name + "=" + Net::UrlEncode(value);
    return out;
}

// Builds the text that Shared Key signing hashes. Standard headers have fixed lines here, left
// empty except for the length; sending one such as Content-Type without filling its line would
// break the signature.
std::string SignedString(const Account& a, const std::string& method, const std::string& subresource, int contentLength,
                         const QueryParameters& query, const std::string& date) {
    // A length of 0 must be signed as empty text, not as "0"; 60 is signed as "60".
    std::string length = contentLength > 0 ? std::to_string(contentLength) : std::string();
    // The x-ms- headers must stand in alphabetical order, so a further one has to be added here in
    // its place as well as in Sign.
    std::string canonicalHeaders = "x-ms-date:" + date + "\nx-ms-version:" + AzureQueue::c_version;
    std::string canonicalResource = fmt::format("/{0}/{1}{2}", a.settings.accountName, a.queueName, subresource);
    // Parameters are signed sorted by name and with unencoded values, while the address carries
    // them encoded. For account "acct", queue "q" and a fetch, the resource is "/acct/q/messages",
    // then the lines "numofmessages:32" and "visibilitytimeout:30". Sorting a copy leaves the
    // caller's order alone.
    QueryParameters sorted = query;
    std::sort(sorted.begin(), sorted.end());
    for (const auto& [name, value] : sorted) canonicalResource += "\n" + name + ":" + value;
    return method + "\n\n\n" + length + "\n\n\n\n\n\n\n\n\n" + canonicalHeaders + "\n" + canonicalResource;
}

Headers Sign(const Account& a, const std::string& method, const std::string& subresource, int contentLength,
             const QueryParameters& query, std::chrono::system_clock::time_point now) {
    // The HMAC key is the decoded bytes, not the Base64 text. A bad key throws to the caller
    // before anything is sent.
    std::optional<std::string> key = Net::Base64Decode(a.settings.accountKey);
    if (!key) throw Platform::FormatException("The storage account key is not valid Base64.");
    // Formatted once, because the signed date and the x-ms-date header must be the same text; two
    // readings could differ by a second.
    std::string date = Net::FormatRfc1123(now);
    std::string signature = Net::Base64Encode(Net::HmacSha256(*key, SignedString(a, method, subresource, contentLength, query, date)));
    return Headers{{"x-ms-version", AzureQueue::c_version},
                   {"x-ms-date", date},
                   {"Authorization", fmt::format("SharedKey {0}:{1}", a.settings.accountName, signature)}};
}

// The response text, or nothing when the request failed; onResponse runs on the main thread.
void SendAsync(const AccountPtr& account, const std::string& method, const std::string& url, const Headers& headers,
               std::optional<std::string> content, std::function<void(const std::optional<std::string>&)> onResponse) {
    Net::HttpRequest request;
    request.method = method;
    request.url = url;
    request.headers = headers;
    request.caFile = account->settings.caFile;
    // Accept has no line in the signed text, so it can be added after signing.
    if (content) request.headers.emplace_back("Accept", "application/atom+xml,application/xml");
    // every request but a GET states its length, 0 without a body
    if (content || method != "GET") request.body = content.value_or(std::string());
    // The first function works off the main thread and touches just the request it owns; the
    // second hands the result to onResponse.
    Net::BackgroundTasks::Run<std::optional<std::string>>(
        [request = std::move(request)]() -> std::optional<std::string> {
            Debug::Log("sending " + request.method + " request to " + request.url);
            Net::HttpResponse response = Net::HttpClient::Send(request);
            if (!response.completed) {
                Debug::LogWarning("azure request failed: " + response.error);
                return std::nullopt;
            }
            Debug::Log("azure status code: " + Net::HttpClient::StatusName(response.status));
            std::string text = std::move(response.body);
            if (text.starts_with(c_bom)) text.erase(0, c_bom.size());
            // A refused request ends like a failed connection: the reason is logged and onResponse
            // gets nothing. A success with an empty body still yields a text, which EnsureCreated
            // relies on.
            if (!response.IsSuccessStatus()) {
                Debug::LogWarning("azure request failed: " + text);
                return std::nullopt;
            }
            Debug::Log("Got response from azure: " + text);
            return text;
        },
        [onResponse = std::move(onResponse)](std::optional<std::string>& text) {
            if (onResponse) onResponse(text);
        });
}

bool Usable(const Account& a) {
    if (a.Configured()) return true;
    Debug::LogError("The storage queue is not configured: its endpoint, account name and account key are needed.");
    return false;
}

// Needs no configuration check, since GetMessages has already made it. No callback is passed: a
// failed delete is just logged, and the message shows up again after its visibility timeout.
void DeleteMessage(const AccountPtr& account, const QueueMessageEntry& entry) {
    QueryParameters query{{"popreceipt", entry.popReceipt}};
    // The encoded id is used in both the signature and the address, whereas the pop receipt is
    // signed as it is and encoded by QueryString.
    std::string subresource = "/messages/" + Net::UrlEncode(entry.messageId);
    Headers headers = Sign(*account, "DELETE", subresource, 0, query, std::chrono::system_clock::now());
    SendAsync(account, "DELETE", account->QueueAddress() + subresource + QueryString(query), headers, std::nullopt, {});
}

}  // namespace

// Applies default, file and environment in that order, so the last one present wins. The range
// limit and the slash trimming come at the end to cover all three sources.
AzureQueueSettings AzureQueueSettings::Load() {
    AzureQueueSettings s;
    // only the data folder's file: content ships with the game and must never hold the key
    nlohmann::json file;
    // Starts as an empty object so that a missing or malformed file still lets the environment
    // supply every value.
    nlohmann::json section = nlohmann::json::object();
    const std::string path = Platform::Application::PersistentDataPath() + "/services.json";
    if (Platform::ReadJsonFile(path, file) && file.is_object()) {
        auto it = file.find("storageQueue");
        if (it != file.end() && it->is_object()) section = *it;
    }
    Take(section, path, "endpoint", "VELKORIA_STORAGE_ENDPOINT", s.endpoint);
    Take(section, path, "accountName", "VELKORIA_STORAGE_ACCOUNT", s.accountName);
    Take(section, path, "accountKey", "VELKORIA_STORAGE_KEY", s.accountKey);
    Take(section, path, "queueName", "VELKORIA_STORAGE_QUEUE", s.queueName);
    Take(section, path, "caFile", "VELKORIA_STORAGE_CA_FILE", s.caFile);
    auto timeout = section.find("visibilityTimeoutSeconds");
    // A number with a fraction, such as 30.5, is not taken and is reported like a text.
    if (timeout != section.end() && timeout->is_number_integer()) s.visibilityTimeoutSeconds = timeout->get<int>();
    else if (timeout != section.end())
        Platform::Debug::LogError(path + ": 'storageQueue.visibilityTimeoutSeconds' must be a whole number; its default is used");
    std::string fromEnvironment = Environment("VELKORIA_STORAGE_VISIBILITY_TIMEOUT");
    // Text that does not start with a number reads as 0, which the clamp below raises to 1; 700000
    // would be cut to 604800.
    if (!fromEnvironment.empty()) s.visibilityTimeoutSeconds = std::atoi(fromEnvironment.c_str());
    // the service accepts 1 second to 7 days
    s.visibilityTimeoutSeconds = std::clamp(s.visibilityTimeoutSeconds, 1, 7 * 24 * 3600);
    while (!s.endpoint.empty() && s.endpoint.back() == '/') s.endpoint.pop_back();
    return s;
}

// Reads the settings file again for each client built this way. Their queueName is not used for
// addressing; the argument is.
AzureQueue::AzureQueue(std::string queueName) : AzureQueue(std::move(queueName), AzureQueueSettings::Load()) {}

// Trims the endpoint again because settings passed in directly need not have come from Load.
AzureQueue::AzureQueue(std::string queueName, AzureQueueSettings settings) : _queueName(std::move(queueName)) {
    while (!settings.endpoint.empty() && settings.endpoint.back() == '/') settings.endpoint.pop_back();
    // Uses the member because the parameter has been moved from. The account is const, so
    // callbacks can share it without locking.
    _account = std::make_shared<const Account>(Account{std::move(settings), _queueName});
}

AzureQueue::Headers AzureQueue::CreateHeaders(const std::string& method, const std::string& subresource,
                                              int contentLength, const QueryParameters& query,
                                              std::chrono::system_clock::time_point now) const {
    return Sign(*_account, method, subresource, contentLength, query, now);
}

std::string AzureQueue::StringToSign(const std::string& method, const std::string& subresource, int contentLength,
                                     const QueryParameters& query, const std::string& date) const {
    return SignedString(*_account, method, subresource, contentLength, query, date);
}

void AzureQueue::EnsureCreated(std::function<void(bool created)> onCreated) {
    if (!Usable(*_account)) {
        // Answers through the clock instead of calling back from inside this call, so callers see
        // the same late callback as after a real request.
        if (onCreated) Platform::Services::ServiceClock::Later(0.0f, [onCreated] { onCreated(false); });
        return;
    }
    // The empty subresource addresses the queue itself, and the request has no body.
    Headers headers = CreateHeaders("PUT", "", 0);
    SendAsync(_account, "PUT", _account->QueueAddress(), headers, std::nullopt,
              [onCreated = std::move(onCreated)](const std::optional<std::string>& text) {
                  if (onCreated) onCreated(text.has_value());
              });
}

void AzureQueue::PostMessage(const std::string& message) {
    if (!Usable(*_account)) return;
    // Base64 keeps characters such as "&" out of the XML, so no escaping is needed, and
    // ParseMessages undoes it. The message "hi" travels as "aGk=" in a body of 60 bytes.
    std::string body = "<QueueMessage><MessageText>" + Net::Base64Encode(message) + "</MessageText></QueueMessage>";
    // The signed length must be the byte count of the finished body, so the headers are made after
    // it.
    Headers headers = CreateHeaders("POST", "/messages", static_cast<int>(body.size()));
    SendAsync(_account, "POST", _account->QueueAddress() + "/messages", headers, body, {});
}

void AzureQueue::GetMessages(std::function<void(const std::vector<std::string>&)> onReceivedMessages) {
    // No callback comes in this case; the logged error is the one sign of it.
    if (!Usable(*_account)) return;
    QueryParameters query{{"numofmessages", std::to_string(c_maxMessagesPerGet)},
                          {"visibilitytimeout", std::to_string(_account->settings.visibilityTimeoutSeconds)}};
    Headers headers = CreateHeaders("GET", "/messages", 0, query);
    // The callback holds the account instead of the client, so the deletes still work when the
    // client is gone.
    AccountPtr account = _account;
    SendAsync(account, "GET", account->QueueAddress() + "/messages" + QueryString(query), headers, std::nullopt,
              [account, onReceivedMessages = std::move(onReceivedMessages)](const std::optional<std::string>& text) {
                  if (!text) return;
                  std::optional<std::vector<QueueMessageEntry>> entries = ParseMessages(*text);
                  if (!entries) {
                      Debug::LogWarning("The messages from azure could not be read.");
                      return;
                  }
                  // Entries without text are not delivered but are still deleted below. An empty
                  // queue calls back with an empty list.
                  std::vector<std::string> texts;
                  for (const auto& e : *entries)
                      if (e.text) texts.push_back(*e.text);
                  if (onReceivedMessages) onReceivedMessages(texts);  // throwing keeps the messages
                  // A delete needs both the id and the pop receipt, so an entry lacking either is
                  // left to the service.
                  for (const auto& e : *entries)
                      if (!e.messageId.empty() && !e.popReceipt.empty()) DeleteMessage(account, e);
              });
}

std::optional<std::vector<QueueMessageEntry>> AzureQueue::ParseMessages(const std::string& xml) {
    pugi::xml_document doc;
    // the service may put a byte-order mark first; pugixml takes it off in this mode
    if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8)) return std::nullopt;
    std::vector<QueueMessageEntry> entries;
    pugi::xml_node root = doc.document_element();
    // Well-formed XML with another root counts as a fetch without messages, so GetMessages still
    // calls back.
    if (std::string_view(root.name()) != "QueueMessagesList") return entries;
    for (pugi::xml_node m = root.child("QueueMessage"); m; m = m.next_sibling("QueueMessage")) {
        QueueMessageEntry entry;
        // A missing element reads as empty text in pugixml, which the delete loop in GetMessages
        // then skips.
        entry.messageId = m.child("MessageId").text().get();
        entry.popReceipt = m.child("PopReceipt").text().get();
        if (pugi::xml_node t = m.child("MessageText")) {
            std::optional<std::string> decoded = Net::Base64Decode(t.text().get());
            // One undecodable text rejects the whole answer, so GetMessages neither delivers nor
            // deletes any of its messages.
            if (!decoded) return std::nullopt;
            entry.text = std::move(*decoded);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace Zephon::MenuLogic::Referrals
