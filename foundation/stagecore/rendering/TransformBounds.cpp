/*
 * Measures a subtree by growing one box from a point at the transform's position, so that point is
 * part of the result: an object at x 0 whose renderer spans 4 to 6 gives 0 to 6.
 */
#include "foundation/stagecore/rendering/TransformBounds.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace Thornquill::StageCore {

using Platform::Bounds;

Bounds GetTransformBounds(const Platform::Transform* transform) {
    if (!transform) throw Platform::ArgumentNullException("transform");
    Bounds bounds(transform->Position(), Platform::Vector3(0.0f));
    // Asked for directly, since the searches below pass over an inactive object; on an active one
    // the same box counts twice, which changes nothing.
    if (auto* collider = transform->GetComponent<Platform::Collider>()) bounds.Encapsulate(collider->GetBounds());
    if (auto* renderer = transform->GetComponent<Platform::Renderer>()) bounds.Encapsulate(renderer->GetBounds());
    for (auto* collider : transform->GetComponentsInChildren<Platform::Collider>(false))
        bounds.Encapsulate(collider->GetBounds());
    for (auto* renderer : transform->GetComponentsInChildren<Platform::Renderer>(false))
        bounds.Encapsulate(renderer->GetBounds());
    return bounds;
}

}  // namespace Thornquill::StageCore
