#pragma once
#include "platform/math/Math.h"

namespace Platform {
class Transform;
}

namespace Zephon::Logic::ActionZones::DefensiveAction::SweptContact {

// A box moving from one centre to another (world half extents fixed along the way) against the
// unit box of a transform (its rotation and lossy scale). Touches: the box meets it anywhere
// along the way. PassedThrough: it meets it on the way but neither at the start nor at the end,
// which is what a test of the two poses alone cannot see.
bool Touches(const Platform::Vector3& halfExtents, const Platform::Vector3& from, const Platform::Vector3& to,
             const Platform::Transform& box);
bool PassedThrough(const Platform::Vector3& halfExtents, const Platform::Vector3& from, const Platform::Vector3& to,
                   const Platform::Transform& box);

}  // namespace Zephon::Logic::ActionZones::DefensiveAction::SweptContact
