#pragma once
#include "presentation/script/DestroyOnceHandle.h"

namespace Zephon::Graphics {

// The handle of one drawn item; destroying it returns the drawn parts to their pools once.
class GraphicsObject : public ::Zephon::Presentation::DestroyOnceHandle {
public:
    using DestroyOnceHandle::DestroyOnceHandle;
};

}  // namespace Zephon::Graphics
