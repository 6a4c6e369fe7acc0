/*
 * Registers the logic and collectible controllers as platform components, one macro line for each
 * class.
 */
#include "level/controllers/LevelControllers.h"

#include "platform/scene/ComponentRegistry.h"

namespace Zephon::Logic::Controllers {

VELKORIA_COMPONENT(Zephon::Logic::Controllers::LogicController);
VELKORIA_COMPONENT(Zephon::Logic::Controllers::CollectibleController);

}  // namespace Zephon::Logic::Controllers
