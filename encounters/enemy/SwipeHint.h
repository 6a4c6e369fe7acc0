#pragma once
#include <functional>
#include <memory>

#include "level/controllers/ControllerDeclarations.h"
#include "level/grid/GridCalculator.h"

namespace Thornquill::StageCore::Timers {
class SchedulerTask;
}
namespace Zephon::Graphics {
class GraphicsObject;
}  // namespace Zephon::Graphics

namespace Zephon::Logic::Weapons::AntiPlayer {

// The dodge hint of the enemy weapons: after delay seconds of real time, a swipe hint in the
// given direction 10 units ahead of the ship, handed to drawn. Stopping the task cancels it.
std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> ScheduleSwipeHint(
    ::Zephon::Graphics::GraphicsController* graphicsController, ::Zephon::Logic::Grid::GridDirection direction,
    float delay, std::function<void(std::shared_ptr<::Zephon::Graphics::GraphicsObject>)> drawn);

// Out of a cell of the right column to the left, out of any other to the right.
inline ::Zephon::Logic::Grid::GridDirection SwipeAwayFrom(int cell) {
    return cell == 2 || cell == 5 ? ::Zephon::Logic::Grid::GridDirection::Left
                                  : ::Zephon::Logic::Grid::GridDirection::Right;
}

}  // namespace Zephon::Logic::Weapons::AntiPlayer
