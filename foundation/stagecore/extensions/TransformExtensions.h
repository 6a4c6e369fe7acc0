#pragma once
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "foundation/stagecore/rendering/TransformBounds.h"

namespace Thornquill::StageCore {

class TransformExtensions {
public:
    TransformExtensions() = delete;

    // Local identity placement; the parent stays.
    static void Reset(Platform::Transform* transform);
    // World box of the renderers and colliders on the transform's object and below it.
    static Platform::Bounds GetBounds(const Platform::Transform* transform) { return GetTransformBounds(transform); }
    // Takes other's parent, world position, world rotation and local scale, in that order.
    static void Set(Platform::Transform* transform, const Platform::Transform* other);
    static void Detach(Platform::Transform* transform);
    // Whether parentTransform is a proper ancestor.
    static bool HasParent(const Platform::Transform* transform, const Platform::Transform* parentTransform);
    // Descendants with the tag, depth first, each child before the matches below it.
    static std::vector<Platform::Transform*> GetChildrenWithTag(const Platform::Transform* transform,
                                                               std::string_view tag);
    // Active descendants whose object carries the static flag.
    static std::vector<Platform::Transform*> GetStaticChildren(const Platform::Transform* transform);
    // Ancestors with the static flag, nearest first.
    static std::vector<Platform::Transform*> GetStaticParents(const Platform::Transform* transform);
};

}  // namespace Thornquill::StageCore
