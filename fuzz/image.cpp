// An image file (PNG or JPEG): header, decoding, and the texture's own encoding of the result.
#include "fuzz/FuzzSupport.h"
#include "platform/scene/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLogs();
    Platform::Texture texture(0, 0);
    if (!texture.LoadImage(std::vector<uint8_t>(data, data + size))) return 0;
    // Small pictures only: encoding a large one costs seconds without reaching new code.
    if (static_cast<size_t>(texture.Width()) * texture.Height() <= 64 * 64) (void)texture.EncodeToPNG();
    return 0;
}
