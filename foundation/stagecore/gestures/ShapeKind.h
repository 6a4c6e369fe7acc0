#pragma once

namespace Thornquill::StageCore::Input::Shapes {

// Stored in level data and used to build resource paths, so names and values are fixed.
enum class ShapeKind : int {
    HorizontalLine = 0,
    VerticalLine = 1,
    TriangleUp = 2,
    TriangleDown = 3,
    Flash = 4,
    Circle = 5,
    LineLeft = 6,
    LineRight = 7,
    LineUp = 8,
    LineDown = 9,
};

const char* ToString(ShapeKind kind);

// How one segment relates to the direction sequence of a shape.
enum class MatchType : int {
    Normal = 0,  // follows the current direction
    Next = 1,    // follows the next direction
    None = 2,
};

}  // namespace Thornquill::StageCore::Input::Shapes
