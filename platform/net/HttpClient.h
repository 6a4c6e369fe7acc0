#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform::Net {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    // Sent in this order, after nothing of curl's own but Host.
    std::vector<std::pair<std::string, std::string>> headers;
    // With a body (even an empty one) a Content-Length is sent; no Content-Type is ever added.
    std::optional<std::string> body;
    // A PEM file of certificates trusted beside the system's roots (a test CA). Certificates
    // and host names are always verified.
    std::string caFile;
    long connectTimeoutSeconds = 10;
    long timeoutSeconds = 30;
    size_t maxResponseBytes = 64u * 1024u * 1024u;
};

struct HttpResponse {
    bool completed = false;  // a whole response arrived, whatever its status
    long status = 0;
    std::string body;
    std::string error;  // why no whole response arrived
    bool IsSuccessStatus() const { return completed && status >= 200 && status < 300; }
};

class HttpClient {
public:
    HttpClient() = delete;
    // Blocks until the exchange ends; safe on any thread. Only http and https addresses are
    // accepted and redirects are not followed.
    static HttpResponse Send(const HttpRequest& request);
    // The status's name as .NET spells it ("OK", "Created", "NoContent"), else its number.
    static std::string StatusName(long status);
};

// Percent-encodes everything but the unreserved characters (letters, digits, "-._~").
std::string UrlEncode(std::string_view text);

// "Thu, 17 Dec 2026 17:39:58 GMT": UTC, English names, whatever the locale.
std::string FormatRfc1123(std::chrono::system_clock::time_point time);

}  // namespace Platform::Net
