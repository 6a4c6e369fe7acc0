/*
 * Registers the two enemy marker components and passes LoadedEnemy's stored id to the field
 * visitor under the key _enemyId.
 */
#include "encounters/zones/offensive/EnemyHooks.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Zephon::Logic::ActionZones::Enemies::DangerEnemyBehaviour);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::Enemies::LoadedEnemy);

namespace Zephon::Logic::ActionZones::Enemies {

void LoadedEnemy::Fields(Platform::FieldVisitor& v) { v("_enemyId", _enemyId); }

}  // namespace Zephon::Logic::ActionZones::Enemies
