/*
 * Builds a box from two corners and projects a box to a screen rectangle through the main camera.
 */
#include "foundation/stagecore/rendering/BoundsExtensions.h"

#include "platform/core/Exceptions.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"

namespace Thornquill::StageCore {

using Platform::Vector3;

Platform::Bounds BoundsExtensions::Create(const Vector3& min, const Vector3& max) {
    Platform::Bounds b;
    b.SetMinMax(min, max);
    return b;
}

Platform::Rect BoundsExtensions::ToScreen(const Platform::Bounds& box) {
    Platform::Camera* camera = Platform::Camera::Main();
    if (!camera) throw Platform::NullReferenceException("There is no main camera to project the box with");
    Vector3 min = box.Min(), max = box.Max();
    // Both corners are taken at the depth of the box's centre.
    Vector3 a = camera->WorldToScreenPoint(Vector3(min.x, max.y, box.center.z));
    Vector3 b = camera->WorldToScreenPoint(Vector3(max.x, min.y, box.center.z));
    // Screen points have y growing upward, hence the flip: at height 1080, corners at y 700 and
    // 300 give top 380 and height 400.
    return Platform::Rect(a.x, static_cast<float>(Platform::Screen::Height()) - a.y, b.x - a.x, a.y - b.y);
}

}  // namespace Thornquill::StageCore
