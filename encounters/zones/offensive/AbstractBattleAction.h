#pragma once
#include <functional>

#include "platform/core/Component.h"

namespace Zephon::Logic::ActionZones::BattleActions {

// One step of a battle zone; also the base of the zones that can run as such a step.
class AbstractBattleAction : public Platform::Behaviour {
public:
    // Prepares for a run that starts at the given absolute rail time.
    virtual void PrepareActionForTime(float startTimeOnRail) = 0;
    // Runs the step; it calls actionFinishedAction exactly once when done, or never when the
    // attempt ended in it.
    virtual void StartAction(std::function<void()> actionFinishedAction) = 0;
};

}  // namespace Zephon::Logic::ActionZones::BattleActions
