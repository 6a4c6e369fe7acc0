/*
 * Keeps a per-cell table of the next row of obstacles ahead of the ship. InitComponent collects
 * the rows from the providers under the main container and sorts them by rail distance.
 * UpdateComponent then rebuilds the table from the follower's current distance, and the query
 * methods read that table, so their answers are as old as the last Refresh.
 */
#include "level/collision/CollisionDetectorComponent.h"

#include <algorithm>

#include "level/rail/MainFollower.h"
#include "level/ship/PlayerData.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "spline/curves/MainContainer.h"

namespace Zephon::Logic::Behaviours::ShipComponents::Collision {

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::ShipComponents::Collision::CollisionDetectorComponent);

using ::Zephon::Logic::Grid::GridCalculator;
using ::Zephon::Logic::Grid::GridDirection;

void CollisionDetectorComponent::InitComponent(PlayerData* playerData) {
    AbstractShipComponent::InitComponent(playerData);
    _obstacles.clear();
    if (auto* root = MainContainer()) {
        for (auto* provider : root->GetComponentsInChildren<IObstacleProvider>(false)) {
            auto* asComponent = dynamic_cast<Platform::Behaviour*>(provider);
            // A provider that is a disabled behaviour is left out; one that is no behaviour at all
            // has no enabled state and is kept.
            if (asComponent && !asComponent->Enabled()) continue;
            auto more = provider->GetObstacles();
            _obstacles.insert(_obstacles.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
    }
    // GetNextObstacle returns the first match, which is the nearest row only while this list is in
    // ascending order. The stable sort keeps rows at equal distance in the order they were
    // collected.
    std::stable_sort(_obstacles.begin(), _obstacles.end(),
                     [](const ObstacleDescriptor& a, const ObstacleDescriptor& b) { return a.DistanceOnRail < b.DistanceOnRail; });
    _gridCalculator = GridCalculator();
    _cells.fill(CellOccupationInfo(false, -1.0f));
}

void CollisionDetectorComponent::UpdateComponent() {
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    Refresh(follower ? follower->GetCurrentDistance() : 0.0f);
}

void CollisionDetectorComponent::Refresh(float current) {
    const ObstacleDescriptor* next = GetNextObstacle(current);
    for (int cell = 0; cell < GridCalculator::GridCells; ++cell) {
        const bool occupied =
            next && std::find(next->GridIndices.begin(), next->GridIndices.end(), cell) != next->GridIndices.end();
        // With the ship at 100 and the next row at 120, the cells of that row get 20 and the
        // others become free with -1. Rows behind the next one do not show in the table.
        _cells[cell] = occupied ? CellOccupationInfo(true, next->DistanceOnRail - current) : CellOccupationInfo(false, -1.0f);
    }
}

const ObstacleDescriptor* CollisionDetectorComponent::GetNextObstacle(float currentDistanceOnRail) const {
    // At distance 100 a row at 101.5 is already passed over and one at 102 is returned.
    for (const auto& obstacle : _obstacles)
        if (obstacle.DistanceOnRail > currentDistanceOnRail + c_distanceToNext) return &obstacle;
    return nullptr;
}

CellOccupationInfo CollisionDetectorComponent::GetCellOccupationInfoForPlayer() const {
    const PlayerData* data = GetPlayerData();
    // The distance here is 0, not the -1 of a free cell, so callers should test IsOccupied and not
    // the distance.
    if (!data) return CellOccupationInfo(false, 0.0f);
    return GetCellOccupationInfo(data->TargetGridIndex());
}

CellOccupationInfo CollisionDetectorComponent::GetCellOccupationInfo(int gridIndex) const {
    if (gridIndex < 0 || gridIndex >= GridCalculator::GridCells) return CellOccupationInfo(false, -1.0f);
    return _cells[gridIndex];
}

std::vector<GridDirection> CollisionDetectorComponent::GetDirectionToFreeCells(float maxDistance, bool indirect) const {
    std::vector<GridDirection> directions;
    const PlayerData* data = GetPlayerData();
    if (!data) return directions;
    const int current = data->TargetGridIndex();
    // The limit for blocked cells is the nearest distance below maxDistance, or maxDistance itself
    // if none is closer. For maxDistance 10, a row at 6 sets the limit to 6 + 2 = 8 and its cells
    // are dropped. With a row at 13 the limit is 12, so its cells still count as free.
    float min = maxDistance;
    bool anyClose = false;
    for (const auto& cell : _cells)
        if (cell.IsOccupied && cell.DistanceToObstacle < maxDistance) {
            min = anyClose ? std::min(min, cell.DistanceToObstacle) : cell.DistanceToObstacle;
            anyClose = true;
        }
    // A ship cell outside the grid yields an empty list, as no direction can start from it.
    if (current < 0 || current >= GridCalculator::GridCells) return directions;
    for (int cell = 0; cell < GridCalculator::GridCells; ++cell)
        if (!_cells[cell].IsOccupied || _cells[cell].DistanceToObstacle > min + c_closestDistance)
            directions.push_back(_gridCalculator.GetGridDirection(current, cell, indirect));
    return directions;
}

}  // namespace Zephon::Logic::Behaviours::ShipComponents::Collision
