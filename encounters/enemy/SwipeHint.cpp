/*
 * Queues the dodge hint of the enemy weapons as a delayed task. The call itself only captures its
 * arguments; the ship's place is read when the task fires, so the hint appears ahead of where the
 * ship is then.
 */
#include "encounters/enemy/SwipeHint.h"

#include "foundation/stagecore/timers/Scheduler.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "presentation/graphics/GraphicsController.h"
#include "presentation/graphics/GraphicsObject.h"

namespace Zephon::Logic::Weapons::AntiPlayer {

std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> ScheduleSwipeHint(
    ::Zephon::Graphics::GraphicsController* graphicsController, ::Zephon::Logic::Grid::GridDirection direction,
    float delay, std::function<void(std::shared_ptr<::Zephon::Graphics::GraphicsObject>)> drawn) {
    Platform::Ref<::Zephon::Graphics::GraphicsController> graphics = graphicsController;
    return ::Thornquill::StageCore::Timers::Scheduler::Instance().StartAfter(
        delay,
        [graphics, direction, drawn = std::move(drawn)] {
            auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
            auto* ship = follower ? follower->Player() : nullptr;
            // The graphics controller, the follower or the ship may be missing once the delay is
            // over. Nothing is drawn then and the callback is not called, so a caller cannot count
            // on it.
            if (!graphics || !ship) return;
            Platform::Transform* t = ship->GetTransform();
            drawn(graphics->DrawSwipeTutorial(t->Position() + t->Forward() * 10.0f, static_cast<int>(direction)));
        },
        false);
}

}  // namespace Zephon::Logic::Weapons::AntiPlayer
