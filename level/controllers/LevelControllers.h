#pragma once
// The component controllers of a level.
#include <memory>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "level/controllers/CollectibleController.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/LevelPerformanceProfiler.h"
#include "level/controllers/LogicController.h"
#include "level/story/StoryController.h"
#include "platform/core/Component.h"
