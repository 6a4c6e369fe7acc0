/*
 * Delivers one bundle to the game, from the disk cache when a good copy is there, otherwise over
 * HTTP. SendWebRequest copies the request's settings into a Job and hands Fetch to a background
 * task; Fetch never touches the request object and answers with an Outcome. The completion
 * callback copies that Outcome into the public fields and only then completes the operation.
 * Cached and downloaded bytes pass through the same Accept check, and only accepted bytes are
 * written to the cache.
 */
#include "progression/bundles/ContentBundleRequest.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/Debug.h"
#include "platform/net/BackgroundTasks.h"
#include "platform/net/Crypto.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Application.h"
#include "platform/scene/Resources.h"

namespace Velkoria::Bundles {

namespace fs = std::filesystem;

namespace {

// Pads to eight digits, so 0xbeef gives "0000beef"; the ninth char holds the terminating NUL.
std::string Hex32(uint32_t v) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

// What the worker hands back; copied in, copied out, nothing shared with the game.
struct Outcome {
    bool networkError = false, httpError = false, fromCache = false;
    long status = 0;
    std::string error;
    std::string cacheWarning;
    ContentBundlePtr bundle;
};

struct Job {
    std::string uri, cachePath, caFile;
    uint32_t crc = 0;
};

// A check of CRC then format, for the download and again for a cached copy.
ContentBundlePtr Accept(std::string bytes, uint32_t crc, std::string& error) {
    // The CRC covers the whole file and comes before parsing, so a damaged transfer is reported as
    // a mismatch and not as a format error.
    const uint32_t actual = Crc32(bytes);
    if (actual != crc) {
        error = "CRC mismatch (expected " + Hex32(crc) + ", got " + Hex32(actual) + ")";
        return nullptr;
    }
    std::string why;
    ContentBundlePtr bundle = ContentBundle::Read(std::move(bytes), why);
    if (!bundle) error = "refused: " + why;
    return bundle;
}

// Written beside the final name and renamed over it, so that a cut-off write never leaves a
// file that looks cached.
bool WriteCache(const std::string& path, const std::string& bytes, std::string& warning) {
    std::error_code ec;
    const fs::path file(path);
    // The result is not tested here: without the folder the stream below cannot open, and the test
    // of out catches that.
    fs::create_directories(file.parent_path(), ec);
    const fs::path temp = file.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the test, because bytes still in the buffer would otherwise fail in the
        // destructor, unnoticed.
        out.flush();
        if (!out) {
            warning = "could not be cached";
            fs::remove(temp, ec);
            return false;
        }
    }
    // The inner block has closed the stream by now, since Windows normally refuses to rename an
    // open file.
    fs::rename(temp, file, ec);
    if (ec) {
        // The message is taken first, because remove overwrites ec.
        warning = "could not be cached: " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

Outcome Fetch(const Job& job) {
    Outcome o;
    std::string cached;
    std::error_code ec;
    if (fs::is_regular_file(job.cachePath, ec) && Platform::ReadFile(job.cachePath, cached)) {
        std::string why;
        // The reason goes into a local and is dropped: a bad cached copy does not fail the
        // request, and o.error must stay empty for the download that follows.
        if ((o.bundle = Accept(std::move(cached), job.crc, why))) {
            o.fromCache = true;
            return o;
        }
        // A damaged copy is dropped and fetched again.
        fs::remove(job.cachePath, ec);
    }
    Platform::Net::HttpRequest request;
    request.url = job.uri;
    request.caFile = job.caFile;
    Platform::Net::HttpResponse response = Platform::Net::HttpClient::Send(request);
    o.status = response.status;
    if (!response.completed) {
        o.networkError = true;
        o.error = response.error;
        return o;
    }
    if (!response.IsSuccessStatus()) {
        o.httpError = true;
        o.error = "HTTP " + std::to_string(response.status);
        return o;
    }
    // A copy, because Accept takes the body by move and the cache still needs the bytes
    // afterwards.
    std::string bytes = response.body;
    o.bundle = Accept(std::move(response.body), job.crc, o.error);
    // A failed cache write only sets the warning; the bundle is still delivered.
    if (o.bundle) WriteCache(job.cachePath, bytes, o.cacheWarning);
    return o;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Hash128> Hash128::Parse(std::string_view text) {
    if (text.size() != 32) return std::nullopt;
    Hash128 h;
    for (size_t i = 0; i < 32; ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0) return std::nullopt;
        // The first 16 digits fill high, the last 16 low, each digit shifting the part by four
        // bits: "1f" at the end of a zero half gives 1, then 1 * 16 + 15 = 31.
        uint64_t& part = i < 16 ? h.high : h.low;
        part = (part << 4) | uint64_t(d);
    }
    return h;
}

std::string Hash128::ToString() const {
    char text[33];
    // Zero padding keeps the text at 32 digits, so Parse reads it back to the same value and the
    // cache file name stays stable.
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high),
                  static_cast<unsigned long long>(low));
    return text;
}

std::shared_ptr<ContentBundleRequest> ContentBundleRequest::GetContentBundle(std::string uri, Hash128 hash,
                                                                             uint32_t crc) {
    auto r = std::make_shared<ContentBundleRequest>();
    r->_uri = std::move(uri);
    r->_hash = hash;
    r->_crc = crc;
    return r;
}

// The CRC is not part of the path. If it changes for the same address and version, the old file
// fails Accept and is replaced by a new download.
std::string ContentBundleRequest::CachePath(std::string_view uri, const Hash128& hash) {
    return (fs::path(Platform::Application::PersistentDataPath()) / "bundles" / Platform::Net::Sha256Hex(uri) /
            hash.ToString())
        .string();
}

std::shared_ptr<Platform::AsyncOperation> ContentBundleRequest::SendWebRequest() {
    auto self = shared_from_this();
    if (_sent) return self;
    _sent = true;
    // Settings are copied at this point, so a caFile set later has no effect.
    Job job{_uri, CachePath(_uri, _hash), caFile, _crc};
    Platform::Net::BackgroundTasks::Run<Outcome>([job] { return Fetch(job); }, [self](Outcome& o) {
        self->isNetworkError = o.networkError;
        self->isHttpError = o.httpError;
        self->responseCode = o.status;
        self->error = o.error;
        self->fromCache = o.fromCache;
        self->bundle = o.bundle;
        // Network and HTTP errors are the caller's to report; refused content is reported here.
        if (!o.bundle && !o.networkError && !o.httpError)
            Platform::Debug::LogError("Content bundle " + self->_uri + ": " + o.error + "; not cached");
        if (!o.cacheWarning.empty()) Platform::Debug::LogWarning("Content bundle " + self->_uri + ": " + o.cacheWarning);
        // Comes last, so that whoever awaits the request finds every result field filled.
        self->Complete();
    });
    return self;
}

}  // namespace Velkoria::Bundles
