// A preferences file as the game starts on it: the startup scene loads, its services read what
// they keep in the store, and a few frames run.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    const fs::path folder = Fuzz::ScratchFolder() / "data";
    std::error_code ec;
    fs::remove_all(folder, ec);
    Fuzz::WriteFile(folder / "prefs.json", Fuzz::Text(data, size));
    auto world = Fuzz::NewWorld({}, folder);
    world->LoadScene("startup");
    world->Step(3);
    return 0;
}
