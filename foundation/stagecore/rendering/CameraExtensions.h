#pragma once
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"

namespace Thornquill::StageCore {

// Sizes and placements from the camera's vertical field of view. Missing arguments raise
// ArgumentNullException.
class CameraExtensions {
public:
    CameraExtensions() = delete;

    // Width and height seen at that distance.
    static Platform::Vector2 GetSize(const Platform::Camera* camera, float distance);
    // The distance at which the view spans frustumSize.y; the width does not enter.
    static float GetDistance(const Platform::Camera* camera, const Platform::Vector2& frustumSize);
    // The camera's aspect becomes width over height of the transform's bounds; flat bounds give
    // no usable aspect and leave it (with an error from the camera).
    static void AdjustAspect(Platform::Camera* camera, const Platform::Transform* transform);
    // Places the camera in front of the bounds' face toward negative z, just far enough for their
    // height, looking at that face's centre.
    static void Focus(Platform::Camera* camera, const Platform::Transform* transformToFocus);
    // Moves the target to the world origin looking along axis, then focuses on it.
    static void MoveToSpotlight(Platform::Camera* camera, Platform::Transform* transformToFocus,
                                const Platform::Vector3& axis);
};

}  // namespace Thornquill::StageCore
