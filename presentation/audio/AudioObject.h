#pragma once
#include "presentation/script/DestroyOnceHandle.h"

namespace Zephon::Audio {

// The handle of a looped sound; destroying it stops the sound and returns it to the pool.
class AudioObject : public ::Zephon::Presentation::DestroyOnceHandle {
public:
    using DestroyOnceHandle::DestroyOnceHandle;
};

struct AudioInfo {
    explicit AudioInfo(float duration) : Duration(duration) {}
    float Duration;
};

}  // namespace Zephon::Audio
