#pragma once
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace Zephon::Logic::Behaviours {

// Whether a collider that touched a level object is part of the ship: the ship's behaviour sits
// on the collider's object or above it (our ship carries its collider on its own root).
inline bool BelongsToShip(const Platform::Collider* other) {
    const Platform::SceneObject* object = other ? other->GetSceneObject() : nullptr;
    return object && object->GetComponentInParent<PlayerBehaviour>() != nullptr;
}
inline bool BelongsToShip(const Platform::Collision& collision) { return BelongsToShip(collision.collider); }

}  // namespace Zephon::Logic::Behaviours
