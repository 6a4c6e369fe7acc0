#pragma once
#include <vector>

#include "foundation/stagecore/gestures/ShapeKind.h"
#include "platform/math/Math.h"

namespace Thornquill::StageCore::Input {

// Everything that reacts to taps and strokes.
class IAsyncInputReceiver {
public:
    virtual ~IAsyncInputReceiver() = default;
    // A tap, in viewport coordinates.
    virtual void OnAsyncTouch(Platform::Vector2 touchPoint) = 0;
    // A stroke of two or more points with the shapes it matched, in the matchers' order.
    virtual void OnAsyncShape(const std::vector<Shapes::ShapeKind>& possibleShapes,
                              const std::vector<Platform::Vector2>& touchSamples) = 0;
};

}  // namespace Thornquill::StageCore::Input
