#pragma once
#include <vector>

#include "platform/math/Math.h"
#include "spline/model/SplinePoint.h"

namespace Zephon::Logic::Grid {

enum class GridDirection { Left = 0, Right = 1, Up = 2, Down = 3, DualLeft = 4, DualRight = 5, Stay = 6 };

// The six cells across the rail: three columns, two rows. Cell positions are (column 0..2 from
// the left, row 0 bottom or 1 top); rail offsets are world units along the rail's right and up.
class GridCalculator {
public:
    static constexpr int GridCells = 6;
    static inline const Platform::Vector2 LeftTop{0.0f, 1.0f};
    static inline const Platform::Vector2 CenterTop{1.0f, 1.0f};
    static inline const Platform::Vector2 RightTop{2.0f, 1.0f};
    static inline const Platform::Vector2 LeftBottom{0.0f, 0.0f};
    static inline const Platform::Vector2 CenterBottom{1.0f, 0.0f};
    static inline const Platform::Vector2 RightBottom{2.0f, 0.0f};

    GridCalculator();
    virtual ~GridCalculator() = default;

    Platform::Vector2 GetRailOffset(Platform::Vector2 cellPosition) const;
    Platform::Vector2 GetCellPosition(Platform::Vector2 railOffset) const;
    // -1 when the offset lies between cells.
    int GetGridIndex(Platform::Vector2 railPosition) const;
    Platform::Vector2 GetRailOffsetByIndex(int cellIndex) const;
    static Platform::Vector2 ClampToGrid(Platform::Vector2 gridPosition);
    GridDirection GetGridDirection(int startIndex, int endIndex, bool indirect) const;
    GridDirection GetGridDirection(Platform::Vector2 startCell, Platform::Vector2 endCell, bool indirect) const;
    GridDirection GetGridDirectionToFreeCell(const std::vector<int>& occupiedCells, int currentIndex) const;

private:
    Platform::Vector2 _gridCellSize;
    Platform::Vector2 _gridOrigin;
};

// The grid placed at one point of a spline.
class BoundGridCalculator : public GridCalculator {
public:
    explicit BoundGridCalculator(const ::Orvane::Core::Spline::Data::SplinePoint& center) : _center(center) {}
    Platform::Vector3 GetOffset(int cellIndex) const;
    Platform::Vector3 GetPosition(int cellIndex) const;
    Platform::Quaternion GetRotation() const { return _center.Rotation(); }

private:
    ::Orvane::Core::Spline::Data::SplinePoint _center;
};

}  // namespace Zephon::Logic::Grid
