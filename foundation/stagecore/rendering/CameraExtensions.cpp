/*
 * Turns a camera's vertical field of view into view sizes, distances and placements. GetSize and
 * GetDistance undo each other through the tangent of the half angle. Focus measures the target
 * with GetTransformBounds and backs off by GetDistance; MoveToSpotlight poses the target first and
 * then calls Focus.
 */
#include "foundation/stagecore/rendering/CameraExtensions.h"

#include <cmath>

#include "foundation/stagecore/rendering/TransformBounds.h"
#include "foundation/stagecore/vectors/VectorExtensions.h"
#include "platform/core/Exceptions.h"

namespace Thornquill::StageCore {

using Platform::Vector2;
using Platform::Vector3;

namespace {
float TanHalfFov(const Platform::Camera* camera) {
    if (!camera) throw Platform::ArgumentNullException("camera");
    return std::tan(camera->fieldOfView * Platform::Math::Deg2Rad * 0.5f);
}
}  // namespace

Vector2 CameraExtensions::GetSize(const Platform::Camera* camera, float distance) {
    // With a field of view of 90 degrees the tangent is 1, so distance 5 gives height 10, and
    // aspect 1.6 makes the width 16.
    float height = 2.0f * distance * TanHalfFov(camera);
    return Vector2(height * camera->Aspect(), height);
}

float CameraExtensions::GetDistance(const Platform::Camera* camera, const Vector2& frustumSize) {
    return frustumSize.y * 0.5f / TanHalfFov(camera);
}

void CameraExtensions::AdjustAspect(Platform::Camera* camera, const Platform::Transform* transform) {
    if (!camera) throw Platform::ArgumentNullException("camera");
    Vector3 size = GetTransformBounds(transform).Size();
    camera->SetAspect(size.x / size.y);
}

void CameraExtensions::Focus(Platform::Camera* camera, const Platform::Transform* transformToFocus) {
    if (!camera) throw Platform::ArgumentNullException("camera");
    Platform::Bounds bounds = GetTransformBounds(transformToFocus);
    Vector3 size = bounds.Size();
    Vector3 face = bounds.center - Vector3(0.0f, 0.0f, bounds.extents.z);
    float distance = GetDistance(camera, Vector2(size.x, size.y));
    Platform::Transform* t = camera->GetTransform();
    // Example at 90 degrees: a box centred on the origin, 10 high and 2 deep, has its face at z -1
    // and puts the camera at z -6.
    t->SetPosition(face - Vector3(0.0f, 0.0f, distance));
    t->LookAt(face);
}

void CameraExtensions::MoveToSpotlight(Platform::Camera* camera, Platform::Transform* transformToFocus,
                                       const Vector3& axis) {
    if (!camera) throw Platform::ArgumentNullException("camera");
    if (!transformToFocus) throw Platform::ArgumentNullException("transformToFocus");
    transformToFocus->SetPosition(Vector3(0.0f));
    transformToFocus->SetRotation(Platform::LookRotation(axis, VectorExtensions::GetUpVector(axis)));
    // Must follow the move and the turn, as the bounds are measured in the world.
    Focus(camera, transformToFocus);
}

}  // namespace Thornquill::StageCore
