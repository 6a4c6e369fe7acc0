#include "level/controllers/LevelControllers.h"

#include "platform/scene/ComponentRegistry.h"

namespace Zephon::Logic::Controllers {

VELKORIA_COMPONENT(Zephon::Logic::Controllers::LogicController);
VELKORIA_COMPONENT(Zephon::Logic::Controllers::CollectibleController);
VELKORIA_COMPONENT(Zephon::Logic::Controllers::LevelPerformanceProfiler);

}  // namespace Zephon::Logic::Controllers
