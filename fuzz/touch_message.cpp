// A touch message of the native input plugin: "x;y;x;y;..." in hundredths of the viewport.
#include "foundation/stagecore/input/AsyncInputHandler.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLogs();
    auto points = Thornquill::StageCore::Input::AsyncInputHandler::ParseMessage(Fuzz::Text(data, size));
    (void)points;
    return 0;
}
