#pragma once
// Downloads a content bundle over HTTP(S), checks its CRC32 and keeps it in the data folder under
// a hash of its address and its version hash, so that the same version is never fetched twice.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/AsyncOperation.h"
#include "progression/bundles/ContentBundle.h"

namespace Velkoria::Bundles {

// A 128-bit version hash, written as 32 hexadecimal digits.
struct Hash128 {
    uint64_t high = 0, low = 0;
    // Nothing unless the text is exactly 32 hexadecimal digits (either case).
    static std::optional<Hash128> Parse(std::string_view text);
    std::string ToString() const;  // lower case
    bool operator==(const Hash128&) const = default;
};

class ContentBundleRequest : public Platform::AsyncOperation,
                             public std::enable_shared_from_this<ContentBundleRequest> {
public:
    static std::shared_ptr<ContentBundleRequest> GetContentBundle(std::string uri, Hash128 hash, uint32_t crc);

    // Main thread. A cached copy of this version whose CRC still holds is used without any
    // request; otherwise the bundle is downloaded, checked and cached. Completes on the main
    // thread in a later frame. Once only; returns the request itself, to be awaited.
    std::shared_ptr<Platform::AsyncOperation> SendWebRequest();

    // "<data folder>/bundles/<SHA-256 of the address>/<version hash>": the address itself never
    // becomes a path.
    static std::string CachePath(std::string_view uri, const Hash128& hash);

    const std::string& Uri() const { return _uri; }
    // A test CA trusted beside the system's roots; set before sending.
    std::string caFile;

    // After completion: no whole response (refused, timed out, cut short) ...
    bool isNetworkError = false;
    // ... or a response whose status is not a success.
    bool isHttpError = false;
    long responseCode = 0;
    // Why there is no bundle (also set when the download succeeded but its content was refused).
    std::string error;
    bool fromCache = false;
    // The bundle, or null.
    ContentBundlePtr bundle;

private:
    std::string _uri;
    Hash128 _hash;
    uint32_t _crc = 0;
    bool _sent = false;
};

}  // namespace Velkoria::Bundles
