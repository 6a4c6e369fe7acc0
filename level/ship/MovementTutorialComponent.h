#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "level/grid/GridCalculator.h"
#include "level/ship/AbstractShipComponent.h"
#include "platform/core/Ref.h"

namespace Zephon::Graphics {
class GraphicsObject;
}
namespace Zephon::Logic::Behaviours::ShipComponents::Collision {
class CollisionDetectorComponent;
}

namespace Zephon::Logic::Behaviours {

// On the level root: the level teaches the swipe with the movement tutorial.
class EnableMovementTutorialMarker : public Platform::Behaviour {};

}  // namespace Zephon::Logic::Behaviours

namespace Zephon::Logic::Behaviours::ShipComponents {

// Slows the rail in front of a block in the ship's cell, to a rest 3 units before it, and points
// a swipe hint at a free cell; full speed and no hint again once the cell is free.
class MovementTutorialComponent : public AbstractShipComponent {
public:
    using GridDirection = ::Zephon::Logic::Grid::GridDirection;
    static constexpr float c_minDistanceToOstacle = 8.0f;
    static constexpr float c_maxDistanceToObstacle = 3.0f;
    static constexpr float c_hintLift = 1.6f;

    int ExecutionOrder() const override { return 0; }
    void InitComponent(PlayerData* playerData) override;
    void UpdateComponent() override;
    void ShipModeSwitched() override {}
    void OnDisable() override { EndSlowDown(); }

    void DrawSwipeTutorial(const std::vector<GridDirection>& directions);
    void DestroySwipeTutorial();
    static std::optional<GridDirection> Normalize(const std::vector<GridDirection>& directions);

    bool IsTutorialEnabled() const { return _enabled; }
    bool IsSlowingDown() const { return _slowingDown; }
    bool IsHintShown() const { return _swipeTutorial != nullptr; }
    // The direction of the hint on screen.
    std::optional<GridDirection> ShownDirection() const { return _shownDirection; }

private:
    // Gives the rail back its full speed when this tutorial had taken it, and removes the hint.
    void EndSlowDown();

    Platform::Ref<Collision::CollisionDetectorComponent> _collisionDetector;
    bool _slowingDown = false;
    bool _enabled = false;
    std::shared_ptr<::Zephon::Graphics::GraphicsObject> _swipeTutorial;
    std::optional<GridDirection> _shownDirection;
};

}  // namespace Zephon::Logic::Behaviours::ShipComponents
