/*
 * Converts between three ways of naming a place across the rail: a cell index, a cell position of
 * column and row, and an offset in world units. The constructor derives cell size and origin once,
 * and the conversions in both directions rest on these two values. Directions are worked out from
 * the difference of two cell positions, and the bound variant turns an offset into a world
 * position at one spline point.
 */
#include "level/grid/GridCalculator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Debug.h"

namespace Zephon::Logic::Grid {

using Platform::Vector2;

namespace {
const Vector2 s_gridMin{0.0f, 0.0f};
const Vector2 s_gridMax{2.0f, 1.0f};
// Half extents: the grid reaches from -2 to 2 sideways and from -1.3 to 1.3 in height.
const Vector2 s_railArea{2.0f, 1.3f};
// The order here defines the cell index: 0 to 2 are the top row from the left, 3 to 5 the bottom
// row.
const Vector2 s_cellOffsetMapping[GridCalculator::GridCells] = {
    GridCalculator::LeftTop,    GridCalculator::CenterTop,    GridCalculator::RightTop,
    GridCalculator::LeftBottom, GridCalculator::CenterBottom, GridCalculator::RightBottom};

bool IsEqual(float a, float b) { return std::fabs(a - b) < 0.001f; }
}  // namespace

// The highest cell position plus one is the number of cells on that axis, so a cell is 4 / 3 =
// 1.33 wide and 2.6 / 2 = 1.3 high.
GridCalculator::GridCalculator()
    : _gridCellSize(2.0f * s_railArea.x / (s_gridMax.x + 1.0f), 2.0f * s_railArea.y / (s_gridMax.y + 1.0f)),
      _gridOrigin(-s_railArea.x, -s_railArea.y) {}

// The half cell moves the result from the cell's corner to its centre: CenterBottom (1, 0) gives x
// = -2 + 1.33 + 0.67 = 0 and y = -1.3 + 0.65 = -0.65.
Vector2 GridCalculator::GetRailOffset(Vector2 cell) const {
    return _gridOrigin + Vector2(cell.x * _gridCellSize.x + _gridCellSize.x * 0.5f,
                                 cell.y * _gridCellSize.y + _gridCellSize.y * 0.5f);
}

// Exact inverse of GetRailOffset, without rounding: offset (0, 0) gives (1, 0.5), halfway between
// the two centre cells.
Vector2 GridCalculator::GetCellPosition(Vector2 railOffset) const {
    return ((railOffset - _gridOrigin) - _gridCellSize * 0.5f) / _gridCellSize;
}

int GridCalculator::GetGridIndex(Vector2 railPosition) const {
    Vector2 cell = GetCellPosition(railPosition);
    // The tolerance is in cell units, so a match must lie within a tenth of a cell of the centre.
    for (int i = 0; i < GridCells; ++i)
        if (Platform::Distance(s_cellOffsetMapping[i], cell) < 0.1f) return i;
    return -1;
}

Vector2 GridCalculator::GetRailOffsetByIndex(int cellIndex) const {
    if (cellIndex < 0 || cellIndex >= GridCells) {
        Platform::Debug::LogError("Requested the offset of cell @" + std::to_string(cellIndex) + " but the grid has only " +
                                  std::to_string(GridCells) + " cells");
        return Vector2(0.0f);
    }
    return GetRailOffset(s_cellOffsetMapping[cellIndex]);
}

Vector2 GridCalculator::ClampToGrid(Vector2 p) {
    return Vector2(std::min(s_gridMax.x, std::max(s_gridMin.x, p.x)), std::min(s_gridMax.y, std::max(s_gridMin.y, p.y)));
}

GridDirection GridCalculator::GetGridDirection(int startIndex, int endIndex, bool indirect) const {
    // An index of -1 from GetGridIndex ends here as Stay.
    if (startIndex < 0 || startIndex >= GridCells || endIndex < 0 || endIndex >= GridCells) return GridDirection::Stay;
    return GetGridDirection(s_cellOffsetMapping[startIndex], s_cellOffsetMapping[endIndex], indirect);
}

// With indirect set, the other axis is ignored and the horizontal tests win: from LeftBottom to
// CenterTop the difference is (1, 1), which gives Right, but Stay when indirect is false.
GridDirection GridCalculator::GetGridDirection(Vector2 startCell, Vector2 endCell, bool indirect) const {
    Vector2 d = endCell - startCell;
    bool row = indirect || IsEqual(d.y, 0.0f);
    bool column = indirect || IsEqual(d.x, 0.0f);
    if (IsEqual(d.x, -1.0f) && row) return GridDirection::Left;
    if (IsEqual(d.x, -2.0f) && row) return GridDirection::DualLeft;
    if (IsEqual(d.x, 1.0f) && row) return GridDirection::Right;
    if (IsEqual(d.x, 2.0f) && row) return GridDirection::DualRight;
    if (IsEqual(d.y, -1.0f) && column) return GridDirection::Down;
    if (IsEqual(d.y, 1.0f) && column) return GridDirection::Up;
    return GridDirection::Stay;
}

// Takes the lowest free index reachable in a straight line. From cell 4 with only 4 occupied, cell
// 0 is diagonal and skipped, then cell 1 gives Up.
GridDirection GridCalculator::GetGridDirectionToFreeCell(const std::vector<int>& occupiedCells, int currentIndex) const {
    auto occupied = [&](int i) { return std::find(occupiedCells.begin(), occupiedCells.end(), i) != occupiedCells.end(); };
    if (!occupied(currentIndex)) return GridDirection::Stay;
    for (int free = 0; free < GridCells; ++free) {
        if (occupied(free)) continue;
        GridDirection direction = GetGridDirection(currentIndex, free, false);
        if (direction != GridDirection::Stay) return direction;
    }
    return GridDirection::Stay;
}

// Has no part along the rail's forward axis. An index outside the grid yields a zero offset, so
// GetPosition then returns the centre itself.
Platform::Vector3 BoundGridCalculator::GetOffset(int cellIndex) const {
    Vector2 offset = GetRailOffsetByIndex(cellIndex);
    return _center.Right() * offset.x + _center.Up() * offset.y;
}

Platform::Vector3 BoundGridCalculator::GetPosition(int cellIndex) const { return _center.Position() + GetOffset(cellIndex); }

}  // namespace Zephon::Logic::Grid
