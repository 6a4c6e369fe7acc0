#pragma once
// Component controllers of a level whose behaviour arrives with later work: story playback and
// the frame-rate profiler. They exist, are created in their place and take their Load calls, so
// that the level's road runs through them. The logic and collectible controllers are below.
#include <memory>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "level/controllers/CollectibleController.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/LogicController.h"
#include "level/story/StoryController.h"
#include "platform/core/Component.h"

namespace Zephon::Logic::Controllers {

class LevelPerformanceProfiler : public Platform::Behaviour {};

}  // namespace Zephon::Logic::Controllers
