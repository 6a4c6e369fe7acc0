/*
 * Turns a stroke into the shape kinds it could be, by splitting the points into segments once and
 * offering the same segments to each matcher. Acceptance by one matcher does not stop the rest, so
 * a single segment drawn straight left yields LineLeft and then HorizontalLine.
 */
#include "foundation/stagecore/gestures/ShapeDetector.h"

#include "foundation/stagecore/gestures/Matchers.h"

namespace Thornquill::StageCore::Input::Shapes {

ShapeDetector::ShapeDetector() {
    using namespace Matchers;
    // The order of these calls is the order of the kinds in a result.
    _matchers.push_back(std::make_unique<LineLeftShapeMatcher>());
    _matchers.push_back(std::make_unique<LineRightShapeMatcher>());
    _matchers.push_back(std::make_unique<LineDownShapeMatcher>());
    _matchers.push_back(std::make_unique<LineUpShapeMatcher>());
    _matchers.push_back(std::make_unique<HorizontalLineShapeMatcher>());
    _matchers.push_back(std::make_unique<VerticalLineShapeMatcher>());
    _matchers.push_back(std::make_unique<TriangleUpShapeMatcher>());
    _matchers.push_back(std::make_unique<TriangleDownShapeMatcher>());
    _matchers.push_back(std::make_unique<FlashShapeMatcher>());
    _matchers.push_back(std::make_unique<CircleShapeMatcher>());
}

// Without points there are no segments, so every matcher refuses and the result is empty.
std::vector<ShapeKind> ShapeDetector::DetectShapes(ShapeMatcher::Points points) const {
    std::vector<ShapeKind> kinds;
    const std::vector<ShapeMatcher::Line> lines = ShapeMatcher::GetLines(points);
    for (const auto& matcher : _matchers)
        if (matcher->MatchesLines(lines)) kinds.push_back(matcher->ShapeKind());
    return kinds;
}

}  // namespace Thornquill::StageCore::Input::Shapes
