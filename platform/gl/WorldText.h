#pragma once
#include "platform/math/Math.h"

namespace Platform {
class Camera;
}

namespace Platform::Gl::Detail {
// Every shown world-space text the camera sees, blended over the scene.
void DrawWorldTexts(const Camera& camera, const Matrix4x4& viewProjection, const Vector3& eye);
}  // namespace Platform::Gl::Detail
