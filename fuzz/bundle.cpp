// The content bundle reader on hostile bytes: a bundle it accepts must have every payload inside
// the file, its clips go to the decoders, and writing its entries back gives a bundle that reads
// the same.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "platform/media/AudioClip.h"
#include "progression/bundles/ContentBundle.h"

using namespace Velkoria::Bundles;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLogs();
    std::string error;
    auto bundle = ContentBundle::Read(std::string(Fuzz::Text(data, size)), error);
    if (!bundle) return 0;
    std::vector<PackedAsset> assets;
    for (const BundleEntry& e : bundle->Entries()) {
        if (e.offset > size || e.size > size - e.offset || !bundle->Contains(e.name)) std::abort();
        assets.push_back({e.name, e.kind, std::string(bundle->Payload(e))});
        // what loading the asset does with its payload
        if (e.kind == BundleAssetKind::Wav) (void)Platform::AudioClip::FromWav(e.name, assets.back().bytes, "fuzz");
        if (e.kind == BundleAssetKind::Ogg) (void)Platform::AudioClip::FromOgg(e.name, assets.back().bytes, "fuzz");
    }
    const std::string again = ContentBundle::Write(bundle->Name(), assets, error);
    auto reread = ContentBundle::Read(again, error);
    if (!reread || reread->Name() != bundle->Name() || reread->Entries().size() != assets.size()) std::abort();
    for (size_t i = 0; i < assets.size(); ++i)
        if (reread->Entries()[i].name != assets[i].name || reread->Payload(reread->Entries()[i]) != assets[i].bytes)
            std::abort();
    return 0;
}
