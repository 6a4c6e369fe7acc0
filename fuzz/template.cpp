// A template file: read through the resource loader, instantiated, then run a frame.
#include "fuzz/FuzzSupport.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& content = Fuzz::ContentCopy();
    Fuzz::WriteFile(content / "Resources" / "Fuzz" / "Input.json", Fuzz::Text(data, size));
    auto world = Fuzz::NewWorld(content);
    if (auto tpl = Platform::Resources::Load<Platform::Template>("Fuzz/Input")) {
        Platform::Instantiate(tpl);
        world->Step(1);
    }
    return 0;
}
