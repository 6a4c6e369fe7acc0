#include "progression/neighbours/MenuServices.h"

#include "platform/core/SceneObject.h"

namespace Zephon::Neighbours {

IMenuRoot* MenuServices::FindMenuRoot(const Platform::Component& from) { return from.GetComponentInParent<IMenuRoot>(); }

Platform::SceneObject* MenuServices::ObjectOf(IMenuRoot* root) {
    auto* component = dynamic_cast<Platform::Component*>(root);
    return component ? component->GetSceneObject() : nullptr;
}

}  // namespace Zephon::Neighbours
