#pragma once
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace Thornquill::StageCore {

// The world box of a scene object and what lies below it: an empty box at the transform's
// world position, grown around the object's own collider and renderer (also on an inactive
// object), then around every collider and every renderer on the object and its active
// descendants. TransformExtensions::GetBounds answers with this.
Platform::Bounds GetTransformBounds(const Platform::Transform* transform);

}  // namespace Thornquill::StageCore
