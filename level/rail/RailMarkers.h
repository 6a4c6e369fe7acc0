#pragma once
#include "platform/core/Component.h"

namespace Orvane::Core::Spline {
class SplineBehaviour;
}

namespace Zephon::RailRuntime {

// Hides the rail's drawn meshes when the level plays. The rail has no drawn meshes yet, so
// there is nothing to hide.
class HideCurve : public Platform::Behaviour {};

// Marks the level's rail spline.
class MainCurve : public HideCurve {
public:
    ::Orvane::Core::Spline::SplineBehaviour* Curve() const;
};

// The dynamic part of the level that a reload rebuilds.
class DynamicObjectsContainer : public Platform::Behaviour {};
// Organise the level root for the authoring tools.
class RailContainer : public Platform::Behaviour {};
class SceneLightsContainer : public Platform::Behaviour {};
class StaticObjectsContainer : public Platform::Behaviour {};

}  // namespace Zephon::RailRuntime
