#pragma once
// The controllers of a level run: presentation's and the level's own. Headers that keep them
// name them through this one block.
#include "presentation/script/ControllerDeclarations.h"

namespace Zephon::Logic::Controllers {
class LogicController;
class ReloadController;
class TransitionController;
class TimeController;
class CollectibleController;
class StoryController;
class LevelPerformanceProfiler;
}  // namespace Zephon::Logic::Controllers
