/*
 * Packs named assets into one block of bytes and reads such a block back. The layout is a magic,
 * version, entry count and bundle name, then a table of entries, then the payloads in table order.
 * Read checks the whole table before it returns a bundle, so Find and Payload can work on the
 * stored bytes without further tests. LoadAssetAsync decodes one payload later and reports through
 * the request it returns.
 */
#include "progression/bundles/ContentBundle.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_set>

#include "platform/core/Debug.h"
#include "platform/media/AudioClip.h"
#include "platform/scene/Resources.h"
#include "platform/services/ServiceClock.h"
#include "platform/services/ServiceSettings.h"

namespace Velkoria::Bundles {

namespace {

// Reads little-endian fields and fails, once and for good, at the first that runs past the end.
class Cursor {
public:
    // Keeps only a view, so the string must stay in place while the cursor is used.
    explicit Cursor(std::string_view bytes) : _bytes(bytes) {}
    bool Ok() const { return _ok; }
    size_t At() const { return _at; }
    size_t Left() const { return _bytes.size() - _at; }
    // The bytes 34 12 (hex) read with width 2 give 0x1234. A failed read gives 0, which is also a
    // valid value, so only Ok tells them apart.
    uint64_t Uint(size_t width) {
        if (!Need(width)) return 0;
        uint64_t v = 0;
        for (size_t i = 0; i < width; ++i) v |= uint64_t(static_cast<unsigned char>(_bytes[_at + i])) << (8 * i);
        _at += width;
        return v;
    }
    std::string_view Bytes(size_t n) {
        if (!Need(n)) return {};
        std::string_view v = _bytes.substr(_at, n);
        _at += n;
        return v;
    }

private:
    // Compares with what is left instead of adding to the position, so a huge n cannot wrap
    // around. As the failure sticks, several reads can be made in a row and Ok asked once after
    // them.
    bool Need(size_t n) {
        if (!_ok || Left() < n) _ok = false;
        return _ok;
    }
    std::string_view _bytes;
    size_t _at = 0;
    bool _ok = true;
};

// Writes the low bytes first, matching Cursor::Uint; bits above the width are dropped.
void PutUint(std::string& out, uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

bool FitName(std::string_view name) {
    return !name.empty() && name.size() <= ContentBundle::c_maxNameLength && name.find('\0') == std::string_view::npos;
}

// Smallest entry: a one-byte name, its length, the kind, offset and size.
constexpr size_t c_minEntryBytes = 2 + 1 + 1 + 8 + 8;

}  // namespace

// Takes the bytes by value because the bundle keeps them. On failure the result is null and error
// holds the reason; on success error is left untouched.
std::shared_ptr<ContentBundle> ContentBundle::Read(std::string bytes, std::string& error) {
    Cursor c(bytes);
    auto fail = [&](std::string why) -> std::shared_ptr<ContentBundle> {
        error = std::move(why);
        return nullptr;
    };
    if (c.Bytes(sizeof c_magic) != std::string_view(c_magic, sizeof c_magic) || !c.Ok())
        return fail("not a content bundle");
    const uint64_t version = c.Uint(4);
    if (!c.Ok()) return fail("truncated header");
    if (version != c_version) return fail("unsupported bundle version " + std::to_string(version));
    const uint64_t count = c.Uint(4);
    // If the length itself cannot be read, Uint gives 0 and Bytes fails as well, so the single
    // test below covers both.
    const std::string_view name = c.Bytes(c.Uint(2));
    if (!c.Ok()) return fail("truncated header");
    if (!FitName(name)) return fail("bad bundle name");
    // Checked against what is left before anything is reserved for it.
    if (count > c_maxEntries || count * c_minEntryBytes > c.Left())
        return fail("entry count " + std::to_string(count) + " does not fit the file");

    auto bundle = std::make_shared<ContentBundle>();
    bundle->_name = std::string(name);
    // An entry takes at least 20 bytes, so with 100 bytes left a count above 5 has already been
    // refused and cannot cause a large allocation.
    bundle->_entries.reserve(size_t(count));
    // These views point into bytes, as the cursor does, which is why bytes is moved into the
    // bundle only after the last read.
    std::unordered_set<std::string_view> names;
    for (uint64_t i = 0; i < count; ++i) {
        BundleEntry e;
        const std::string_view entryName = c.Bytes(c.Uint(2));
        const uint64_t kind = c.Uint(1);
        e.offset = c.Uint(8);
        e.size = c.Uint(8);
        if (!c.Ok()) return fail("truncated entry table");
        if (!FitName(entryName)) return fail("bad name of entry " + std::to_string(i));
        // Tested before the cast to the enumeration. Ogg serves as the highest kind, so a kind
        // added after it needs this bound raised.
        if (kind > uint64_t(BundleAssetKind::Ogg)) return fail("unknown kind of entry " + std::to_string(i));
        if (!names.insert(entryName).second) return fail("entry name repeated: " + std::string(entryName));
        e.name = std::string(entryName);
        e.kind = static_cast<BundleAssetKind>(kind);
        bundle->_entries.push_back(std::move(e));
    }
    // Payloads start after the table, follow each other without overlapping, and end in the file.
    uint64_t next = c.At();
    for (const BundleEntry& e : bundle->_entries) {
        // The size is compared with the room after the offset, since offset plus size could
        // overflow. In a file of 1000 bytes, offset 900 with size 200 fails because only 100
        // remain. Gaps and empty payloads pass.
        if (e.offset < next || e.offset > bytes.size() || e.size > bytes.size() - e.offset)
            return fail("payload of '" + e.name + "' lies outside the file or over another");
        next = e.offset + e.size;
    }
    bundle->_bytes = std::move(bytes);
    return bundle;
}

// Applies the same name and count limits as Read. An empty result means failure, with the reason
// in error.
std::string ContentBundle::Write(std::string_view name, const std::vector<PackedAsset>& assets, std::string& error) {
    if (!FitName(name)) {
        error = "bad bundle name";
        return {};
    }
    if (assets.size() > c_maxEntries) {
        error = "too many assets";
        return {};
    }
    std::unordered_set<std::string_view> names;
    // Adds up the header and table so that the first payload's offset is known before anything is
    // written. An entry named shot.wav adds 2 + 8 + 1 + 8 + 8 = 27 bytes.
    size_t table = sizeof c_magic + 4 + 4 + 2 + name.size();
    for (const PackedAsset& a : assets) {
        if (!FitName(a.name) || !names.insert(a.name).second) {
            error = "unfit or repeated asset name '" + a.name + "'";
            return {};
        }
        table += 2 + a.name.size() + 1 + 8 + 8;
    }
    std::string out(c_magic, sizeof c_magic);
    PutUint(out, c_version, 4);
    PutUint(out, assets.size(), 4);
    PutUint(out, name.size(), 2);
    out += name;
    uint64_t offset = table;
    for (const PackedAsset& a : assets) {
        PutUint(out, a.name.size(), 2);
        out += a.name;
        PutUint(out, uint64_t(a.kind), 1);
        PutUint(out, offset, 8);
        PutUint(out, a.bytes.size(), 8);
        offset += a.bytes.size();
    }
    // Must keep the order of the loop above, whose offsets assume it.
    for (const PackedAsset& a : assets) out += a.bytes;
    return out;
}

// Goes through the entries in turn and matches case exactly. The pointer is into the bundle's own
// table and is valid only while the bundle lives.
const BundleEntry* ContentBundle::Find(std::string_view name) const {
    for (const BundleEntry& e : _entries)
        if (e.name == name) return &e;
    return nullptr;
}

// A view without a copy, valid while the bundle lives. The entry has to come from this bundle, as
// its range was checked against these bytes.
std::string_view ContentBundle::Payload(const BundleEntry& entry) const {
    return std::string_view(_bytes).substr(size_t(entry.offset), size_t(entry.size));
}

std::shared_ptr<AssetBundleRequest> ContentBundle::LoadAssetAsync(std::string_view name) {
    auto request = std::make_shared<AssetBundleRequest>();
    // The callback's share keeps the bundle alive until it has run. This requires the bundle to be
    // owned by a shared pointer already, as one from Read is.
    auto self = shared_from_this();
    // Clips are engine objects, which are made on the main thread: the decoding waits for the
    // next frame's dispatch rather than running on a worker.
    Platform::Services::ServiceClock::Later(0.0f, [self, request, assetName = std::string(name)] {
        // An unknown name leaves the asset unset, yet the request still completes, so the caller
        // tests the asset and does not wait forever.
        if (const BundleEntry* e = self->Find(assetName)) {
            const std::string bytes(self->Payload(*e));
            const std::string where = self->_name + "/" + e->name;
            switch (e->kind) {
                case BundleAssetKind::Wav: request->asset = Platform::AudioClip::FromWav(e->name, bytes, where); break;
                case BundleAssetKind::Ogg: request->asset = Platform::AudioClip::FromOgg(e->name, bytes, where); break;
                case BundleAssetKind::Data: request->asset = std::make_shared<Platform::TextAsset>(e->name, bytes); break;
            }
        }
        request->Complete();
    });
    return request;
}

uint32_t Crc32(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB a call
    while (!bytes.empty()) {
        // Pieces of at most 1 GiB fit zlib's length type: 2.5 GiB takes three calls. Each call
        // continues from the previous value, so the result equals that of one pass; empty input
        // gives 0.
        const uInt n = static_cast<uInt>(std::min<size_t>(bytes.size(), 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), n);
        bytes.remove_prefix(n);
    }
    return static_cast<uint32_t>(crc);
}

// Looks only at the ending and ignores its case, so Shot.WAV is Wav; whatever matches neither
// ending is Data.
BundleAssetKind KindForFile(std::string_view fileName) {
    auto endsWith = [&](std::string_view ending) {
        if (fileName.size() < ending.size()) return false;
        std::string tail(fileName.substr(fileName.size() - ending.size()));
        // The characters go through unsigned char because tolower is undefined for negative
        // values. Only the tail is lowered, so the endings passed in must be lower case.
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        return tail == ending;
    };
    if (endsWith(".wav")) return BundleAssetKind::Wav;
    if (endsWith(".ogg")) return BundleAssetKind::Ogg;
    return BundleAssetKind::Data;
}

}  // namespace Velkoria::Bundles
