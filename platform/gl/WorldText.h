#pragma once
#include "platform/math/Math.h"

namespace Platform {
class Camera;
}

namespace Platform::Gl::Detail {
// Every shown world-space text the camera sees, blended over the scene; those whose material
// asks for it without the depth test.
void DrawWorldTexts(const Camera& camera, const Matrix4x4& viewProjection, bool hasDepth);
}  // namespace Platform::Gl::Detail
