// A replay file: JSON lines of input frames, read and played to the end.
#include "fuzz/FuzzSupport.h"
#include "platform/input/ReplayInputSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLogs();
    Platform::ReplayInputSource replay;
    replay.LoadText(std::string(Fuzz::Text(data, size)), "fuzz");
    Platform::InputFrame frame;
    while (!replay.Finished()) replay.Fill(frame);
    return 0;
}
