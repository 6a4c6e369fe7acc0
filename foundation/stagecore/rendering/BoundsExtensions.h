#pragma once
#include "platform/math/Math.h"

namespace Thornquill::StageCore {

class BoundsExtensions {
public:
    BoundsExtensions() = delete;

    static Platform::Bounds Create(const Platform::Vector3& min, const Platform::Vector3& max);
    // The box's front outline as the main camera sees it, as a rectangle with a top-left origin
    // and y growing downward. Raises NullReferenceException without a main camera.
    static Platform::Rect ToScreen(const Platform::Bounds& box);
};

}  // namespace Thornquill::StageCore
