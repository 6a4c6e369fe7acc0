#pragma once
#include <vector>

#include "foundation/stagecore/gestures/ShapeMatcher.h"

namespace Thornquill::StageCore::Input::Shapes::Matchers {

#define THORNQUILL_SHAPE_MATCHER(Name)                                                   \
    class Name final : public ShapeMatcher {                                             \
    public:                                                                              \
        ::Thornquill::StageCore::Input::Shapes::ShapeKind ShapeKind() const override;    \
        bool MatchesLines(Lines lines) const override;                                   \
    };

THORNQUILL_SHAPE_MATCHER(LineLeftShapeMatcher)
THORNQUILL_SHAPE_MATCHER(LineRightShapeMatcher)
THORNQUILL_SHAPE_MATCHER(LineDownShapeMatcher)
THORNQUILL_SHAPE_MATCHER(LineUpShapeMatcher)
THORNQUILL_SHAPE_MATCHER(HorizontalLineShapeMatcher)
THORNQUILL_SHAPE_MATCHER(VerticalLineShapeMatcher)
THORNQUILL_SHAPE_MATCHER(TriangleUpShapeMatcher)
THORNQUILL_SHAPE_MATCHER(TriangleDownShapeMatcher)
THORNQUILL_SHAPE_MATCHER(CircleShapeMatcher)

#undef THORNQUILL_SHAPE_MATCHER

class FlashShapeMatcher final : public ShapeMatcher {
public:
    ::Thornquill::StageCore::Input::Shapes::ShapeKind ShapeKind() const override;
    bool MatchesLines(Lines lines) const override;

    // Drops segments shorter than a third of the average, joining their neighbours; the end of
    // the last kept segment always closes the stroke, so a short hook at the end is cut off
    // without losing the segment before it.
    static std::vector<Platform::Vector2> RemoveOutliers(Points points);
    static std::vector<Platform::Vector2> RemoveOutliers(Lines lines);
};

}  // namespace Thornquill::StageCore::Input::Shapes::Matchers
