// The preferences file: loaded from a data folder; a store that loaded is saved and must load
// back without being set aside.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "platform/prefs/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    Fuzz::QuietLogs();
    const fs::path folder = Fuzz::ScratchFolder() / "data";
    std::error_code ec;
    fs::remove_all(folder, ec);
    Fuzz::WriteFile(folder / "prefs.json", Fuzz::Text(data, size));
    Platform::Preferences::LoadFrom(folder.string());
    if (fs::exists(folder / "prefs.json")) {
        // It was read: what the store writes of it must read back.
        Platform::Preferences::SetInt("fuzz.touched", 1);
        if (!Platform::Preferences::Save()) std::abort();
        Platform::Preferences::LoadFrom(folder.string());
        if (!fs::exists(folder / "prefs.json") || Platform::Preferences::GetInt("fuzz.touched") != 1) std::abort();
    }
    Platform::Preferences::Reset();
    return 0;
}
