#pragma once
// A content bundle: named assets (WAV or OGG clips, or plain data) packed in one file that the
// game downloads. The file is outside input, so the reader checks every count, length and offset.
//
// Layout, little-endian:
//   "VKBUNDLE"                 8 bytes
//   version                    u32 (1)
//   entry count                u32
//   bundle name                u16 length, then that many bytes
//   entries, each              u16 name length, name bytes, u8 kind, u64 offset, u64 size
//   payloads                   after the table, in entry order, neither overlapping nor past the end
// Names are 1 to 255 bytes without NUL and unique in the bundle.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/runtime/AsyncOperation.h"

namespace Velkoria::Bundles {

enum class BundleAssetKind : uint8_t { Data = 0, Wav = 1, Ogg = 2 };

struct BundleEntry {
    std::string name;
    BundleAssetKind kind = BundleAssetKind::Data;
    uint64_t offset = 0;
    uint64_t size = 0;
};

// What a writer puts in: a name, its kind and its bytes.
struct PackedAsset {
    std::string name;
    BundleAssetKind kind = BundleAssetKind::Data;
    std::string bytes;
};

// An asynchronous load of one asset: done on a later frame, on the main thread.
class AssetBundleRequest : public Platform::AsyncOperation {
public:
    // The loaded asset: an AudioClip for a clip, a TextAsset for data; null when it failed.
    std::shared_ptr<Platform::Object> asset;
};

// Plain data, not an engine object: readable off the main thread.
class ContentBundle : public std::enable_shared_from_this<ContentBundle> {
public:
    static constexpr char c_magic[8] = {'V', 'K', 'B', 'U', 'N', 'D', 'L', 'E'};
    static constexpr uint32_t c_version = 1;
    static constexpr size_t c_maxNameLength = 255;
    static constexpr uint32_t c_maxEntries = 65536;

    // The whole file; null with the reason when it is not a well-formed bundle.
    static std::shared_ptr<ContentBundle> Read(std::string bytes, std::string& error);
    // The file for these assets; empty with the reason when a name is unfit or repeated.
    static std::string Write(std::string_view name, const std::vector<PackedAsset>& assets, std::string& error);

    const std::string& Name() const { return _name; }
    const std::vector<BundleEntry>& Entries() const { return _entries; }
    const BundleEntry* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    std::string_view Payload(const BundleEntry& entry) const;

    // Main thread: decodes the asset in a later frame. A name not in the bundle completes with
    // no asset.
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name);

private:
    std::string _name;
    std::string _bytes;
    std::vector<BundleEntry> _entries;
};

using ContentBundlePtr = std::shared_ptr<ContentBundle>;

// The CRC-32 of zlib (IEEE) over the bytes: what a bundle's configured CRC is checked against.
uint32_t Crc32(std::string_view bytes);

// The file name of an asset in a folder given to the packer, by its ending: ".wav", ".ogg", else data.
BundleAssetKind KindForFile(std::string_view fileName);

}  // namespace Velkoria::Bundles
