/*
 * Sends one blocking HTTP request per call through a fresh libcurl handle and gathers the reply in
 * memory, beside helpers that name status codes, percent-encode text and format dates. Send sets
 * the options, runs the transfer and returns either a completed response or an error text. During
 * the transfer curl calls Write, which fills the body through a Sink and enforces the size limit.
 * Only curl's one-time global setup is shared between calls.
 */
#include "platform/net/HttpClient.h"

#include <ctime>
#include <memory>
#include <mutex>

#include <curl/curl.h>
#include <fmt/format.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace Platform::Net {

namespace {

// The once flag lets several threads make their first request at the same time without racing in
// curl's global setup.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string* body;
    size_t limit;
    bool overflow = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    // A chunk that would pass the limit is refused whole: with a limit of 100 and 90 held, none of
    // 20 arriving bytes is stored. Reaching the limit exactly is allowed.
    if (sink->body->size() + n > sink->limit) {
        sink->overflow = true;
        return 0;  // curl ends the transfer with a write error
    }
    sink->body->append(data, n);
    return n;
}

// Adds the configured CA to the roots curl has already loaded, so that it is trusted beside them.
CURLcode AddCaFile(CURL*, void* sslCtx, void* user) {
    const auto* file = static_cast<const std::string*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
    // A CA file that can't be loaded fails the connection instead of going on with the default
    // roots alone.
    return store && X509_STORE_load_file(store, file->c_str()) == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

// An HTTP error status such as 404 still counts as completed; error is set only when the client
// can't be created or the transfer fails. Callers must check status as well.
HttpResponse HttpClient::Send(const HttpRequest& request) {
    GlobalInit();
    HttpResponse response;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        response.error = "the HTTP client could not be created";
        return response;
    }
    CURL* c = curl.get();
    Sink sink{&response.body, request.maxResponseBytes};
    char errorText[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, so a 302 comes back to the caller as it is.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Stops curl from using signals for timeouts, which would be unsafe with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
    // Covers the whole transfer, connecting included.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, request.timeoutSeconds);
    // Both checks are needed: this one tests the certificate chain, the next that the certificate
    // names the requested host.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty()) {
        curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &AddCaFile);
        // Only a pointer is passed; it stays valid because the transfer runs inside this call.
        curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &request.caFile);
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    // A GET with a body falls through to the last branch, since HTTPGET would send none.
    if (request.method == "GET" && !request.body) {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        // Tells curl not to wait for a body, which a HEAD reply lacks even when its headers give a
        // length.
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.body) {
            // The explicit size lets a body contain zero bytes, where curl would otherwise stop at
            // the first. curl doesn't copy POSTFIELDS, so the request must outlive the transfer.
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body->data());
        }
    }

    curl_slist* list = nullptr;
    auto append = [&list](const std::string& line) {
        // On failure curl returns null and leaves the old list intact, so the pointer is replaced
        // only on success.
        if (curl_slist* next = curl_slist_append(list, line.c_str())) list = next;
    };
    for (const auto& [name, value] : request.headers) append(name + ": " + value);
    // curl's own Content-Type (form data) and Expect would change what a signed request says
    append("Content-Type:");
    // A name with nothing after the colon makes curl leave out the header it would add itself; a
    // value given in the request's headers is still sent.
    append("Expect:");
    // Frees the list at the end of the call, as curl keeps only a pointer to it during the
    // transfer.
    std::unique_ptr<curl_slist, ListDeleter> headers(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);

    CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        // The overflow comes first because curl would report it only as a write error.
        response.error = sink.overflow ? fmt::format("the response is larger than {0} bytes", request.maxResponseBytes)
                         : errorText[0] ? std::string(errorText)
                                        : std::string(curl_easy_strerror(result));
        // A partial body is dropped, but the status is still read: it is set if a response had
        // begun and zero if none arrived.
        response.body.clear();
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
        return response;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    response.completed = true;
    return response;
}

std::string HttpClient::StatusName(long status) {
    switch (status) {
        case 100: return "Continue";
        case 101: return "SwitchingProtocols";
        case 200: return "OK";
        case 201: return "Created";
        case 202: return "Accepted";
        case 203: return "NonAuthoritativeInformation";
        case 204: return "NoContent";
        case 205: return "ResetContent";
        case 206: return "PartialContent";
        case 300: return "MultipleChoices";
        case 301: return "MovedPermanently";
        case 302: return "Found";
        case 303: return "SeeOther";
        case 304: return "NotModified";
        case 307: return "TemporaryRedirect";
        case 308: return "PermanentRedirect";
        case 400: return "BadRequest";
        case 401: return "Unauthorized";
        case 402: return "PaymentRequired";
        case 403: return "Forbidden";
        case 404: return "NotFound";
        case 405: return "MethodNotAllowed";
        case 406: return "NotAcceptable";
        case 408: return "RequestTimeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 411: return "LengthRequired";
        case 412: return "PreconditionFailed";
        case 413: return "RequestEntityTooLarge";
        case 414: return "RequestUriTooLong";
        case 415: return "UnsupportedMediaType";
        case 416: return "RequestedRangeNotSatisfiable";
        case 429: return "TooManyRequests";
        case 500: return "InternalServerError";
        case 501: return "NotImplemented";
        case 502: return "BadGateway";
        case 503: return "ServiceUnavailable";
        case 504: return "GatewayTimeout";
        case 505: return "HttpVersionNotSupported";
    }
    // Codes without a name come back as digits, so 418 gives "418".
    return std::to_string(status);
}

// Works byte by byte, so a space becomes %20, a slash %2F, and an accented letter in UTF-8 one
// escape per byte.
std::string UrlEncode(std::string_view text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Made unsigned so that bytes from 0x80 up give a valid index into the digits after the
        // shift.
        auto c = static_cast<unsigned char>(ch);
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        }
    }
    return out;
}

// Uses its own English names, so the locale has no effect. The Unix epoch gives "Thu, 01 Jan 1970
// 00:00:00 GMT"; fractions of a second are not shown.
std::string FormatRfc1123(std::chrono::system_clock::time_point time) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    // Writes into the local struct, so threads don't share a buffer as they would with gmtime.
    gmtime_r(&t, &utc);
    return fmt::format("{0}, {1:02} {2} {3:04} {4:02}:{5:02}:{6:02} GMT", days[utc.tm_wday], utc.tm_mday,
                       months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

}  // namespace Platform::Net
