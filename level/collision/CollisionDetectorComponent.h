#pragma once
#include <array>
#include <optional>
#include <vector>

#include "level/collision/Obstacles.h"
#include "level/grid/GridCalculator.h"
#include "level/ship/AbstractShipComponent.h"

namespace Zephon::Logic::Behaviours::ShipComponents::Collision {

// Looks ahead along the rail to the next row of blocks and tells, per cell, whether it is
// blocked and how far away the block is.
class CollisionDetectorComponent : public AbstractShipComponent {
public:
    static constexpr float c_closestDistance = 2.0f;
    static constexpr float c_distanceToNext = 1.8f;

    int ExecutionOrder() const override { return 0; }
    void InitComponent(PlayerData* playerData) override;
    void UpdateComponent() override;
    void ShipModeSwitched() override {}

    CellOccupationInfo GetCellOccupationInfoForPlayer() const;
    CellOccupationInfo GetCellOccupationInfo(int gridIndex) const;
    // One direction per reachable free cell in cell order, Stay for the ship's own cell when it
    // is free; a direction may repeat.
    std::vector<::Zephon::Logic::Grid::GridDirection> GetDirectionToFreeCells(float maxDistance, bool indirect) const;
    // The first row more than 1.8 ahead of the given rail distance.
    const ObstacleDescriptor* GetNextObstacle(float currentDistanceOnRail) const;

    const std::vector<ObstacleDescriptor>& Obstacles() const { return _obstacles; }
    // The table for a ship at this rail distance.
    void Refresh(float currentDistanceOnRail);

private:
    ::Zephon::Logic::Grid::GridCalculator _gridCalculator;
    std::array<CellOccupationInfo, ::Zephon::Logic::Grid::GridCalculator::GridCells> _cells{};
    std::vector<ObstacleDescriptor> _obstacles;
};

}  // namespace Zephon::Logic::Behaviours::ShipComponents::Collision
