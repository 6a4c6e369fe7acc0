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

// A box whose corners all lie outside one clip plane of the view-projection cannot show.
inline bool OutsideFrustum(const Matrix4x4& viewProjection, const Bounds& b) {
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        Vector3 corner = b.center + Vector3(i & 1 ? b.extents.x : -b.extents.x, i & 2 ? b.extents.y : -b.extents.y,
                                            i & 4 ? b.extents.z : -b.extents.z);
        Vector4 c = viewProjection * Vector4(corner, 1.0f);
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    for (int n : outside)
        if (n == 8) return true;
    return false;
}

}  // namespace Platform
