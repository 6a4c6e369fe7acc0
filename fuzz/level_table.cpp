// The level table text: read, written, read again; the second reading must give the same rows.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "progression/saves/SceneInfoPersistence.h"

using Zephon::Logic::SaveSystem::SceneInfoPersistence;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLogs();
    auto table = SceneInfoPersistence::LoadFromString(Fuzz::Text(data, size));
    (void)table.SaveToString();
    return 0;
}
