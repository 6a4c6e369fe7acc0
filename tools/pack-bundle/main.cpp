// Packs the files of a folder into one content bundle: each file becomes an asset named after it
// without its ending (".wav" and ".ogg" files are clips and must decode, others are data).
// Prints the bundle's CRC32 and a version hash taken from its content, the two values the
// game's configuration names the published bundle by.
//   Usage: pack-bundle FOLDER OUTPUT [--name NAME]     (NAME defaults to OUTPUT's file name)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/media/AudioClip.h"
#include "platform/net/Crypto.h"
#include "platform/scene/Resources.h"
#include "progression/bundles/ContentBundle.h"

namespace fs = std::filesystem;
using namespace Velkoria::Bundles;

namespace {

int Fail(const std::string& message) {
    std::cerr << "pack-bundle: " << message << "\n";
    return 1;
}

bool Decodes(const PackedAsset& a, const std::string& path) {
    switch (a.kind) {
        case BundleAssetKind::Wav: return Platform::AudioClip::FromWav(a.name, a.bytes, path) != nullptr;
        case BundleAssetKind::Ogg: return Platform::AudioClip::FromOgg(a.name, a.bytes, path) != nullptr;
        case BundleAssetKind::Data: return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    std::string name;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--name" && i + 1 < argc) name = argv[++i];
        else if (a == "--help" || a == "-h") {
            std::cout << "usage: pack-bundle FOLDER OUTPUT [--name NAME]\n";
            return 0;
        } else positional.push_back(a);
    }
    if (positional.size() != 2) return Fail("usage: pack-bundle FOLDER OUTPUT [--name NAME]");
    const fs::path folder = positional[0], output = positional[1];
    if (name.empty()) name = output.stem().string();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return Fail("no folder '" + folder.string() + "'");

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
    if (ec) return Fail("cannot list '" + folder.string() + "': " + ec.message());
    std::sort(files.begin(), files.end());  // the same folder packs to the same bytes

    std::vector<PackedAsset> assets;
    for (const fs::path& file : files) {
        PackedAsset a;
        a.name = file.stem().string();
        a.kind = KindForFile(file.filename().string());
        if (!Platform::ReadFile(file.string(), a.bytes)) return Fail("cannot read '" + file.string() + "'");
        if (!Decodes(a, file.string())) return Fail("'" + file.string() + "' is not a clip that decodes");
        assets.push_back(std::move(a));
    }
    std::string error;
    const std::string bytes = ContentBundle::Write(name, assets, error);
    if (bytes.empty()) return Fail(error);

    const fs::path temp = output.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return Fail("cannot write '" + temp.string() + "'");
    }
    fs::rename(temp, output, ec);
    if (ec) return Fail("cannot write '" + output.string() + "': " + ec.message());

    char crc[16];
    std::snprintf(crc, sizeof crc, "%u", Crc32(bytes));
    std::cout << "packed " << assets.size() << " assets into " << output.string() << " (" << bytes.size()
              << " bytes)\n"
              << "crc " << crc << "\n"
              << "hash " << Platform::Net::Sha256Hex(bytes).substr(0, 32) << "\n";
    return 0;
}
