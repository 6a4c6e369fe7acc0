#pragma once
// Component controllers of a level whose behaviour arrives with later work: score and
// collectibles, level-wide logic, story playback and the frame-rate profiler. They exist, are
// created in their place and take their Load calls, so that the level's road runs through them.
#include <memory>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "level/story/StoryController.h"
#include "platform/core/Component.h"

namespace Zephon::Logic::Controllers {

class DifficultyController;

class LogicController : public Platform::Behaviour {
public:
    // Starts the failure road; without checkpoints and reloads yet it only reports.
    virtual void PlayerDead();
};

class CollectibleController : public Platform::Behaviour, public ::Thornquill::StageCore::IResetableBehaviour {
public:
    void OnReset() override {}
};

class LevelPerformanceProfiler : public Platform::Behaviour {};

}  // namespace Zephon::Logic::Controllers
