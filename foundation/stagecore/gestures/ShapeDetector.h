#pragma once
#include <memory>
#include <vector>

#include "foundation/stagecore/gestures/ShapeMatcher.h"

namespace Thornquill::StageCore::Input::Shapes {

// Runs every matcher on a stroke; holds no state between strokes.
class ShapeDetector {
public:
    ShapeDetector();

    // The kinds whose matcher accepts the stroke, in the matchers' fixed order.
    std::vector<ShapeKind> DetectShapes(ShapeMatcher::Points points) const;

private:
    std::vector<std::unique_ptr<ShapeMatcher>> _matchers;
};

}  // namespace Thornquill::StageCore::Input::Shapes
