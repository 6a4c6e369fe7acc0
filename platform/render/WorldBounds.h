#pragma once
#include "platform/math/Math.h"

namespace Platform {

// The world box around a box in an object's own space: the centre moves with the matrix and
// each world extent sums the local extents along the absolute matrix columns.
inline Bounds TransformBounds(const Matrix4x4& localToWorld, const Bounds& local) {
    Bounds b;
    b.center = MultiplyPoint3x4(localToWorld, local.center);
    for (int axis = 0; axis < 3; ++axis) b.extents += glm::abs(Vector3(localToWorld[axis])) * local.extents[axis];
    return b;
}

}  // namespace Platform
