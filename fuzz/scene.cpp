// A scene file: built into a fresh world beside the content pack's templates, then run a frame.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& content = Fuzz::ContentCopy();
    Fuzz::WriteFile(content / "scenes" / "fuzz.json", Fuzz::Text(data, size));
    auto world = Fuzz::NewWorld(content);
    world->LoadScene("fuzz");
    world->Step(1);
    return 0;
}
