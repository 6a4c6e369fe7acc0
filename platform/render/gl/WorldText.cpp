#include "platform/render/gl/WorldText.h"

namespace Platform::Gl::Detail {
void DrawWorldTexts(const Camera&, const Matrix4x4&, const Vector3&) {}
}  // namespace Platform::Gl::Detail
