#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Transform;
}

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

// The scenes the authoring tools merge into this one, by name.
class MergedSceneContainer : public Platform::Behaviour {
public:
    std::vector<std::string> ScenesToMerge;
    void Fields(Platform::FieldVisitor& v) override;
};

// A part of the level that the authoring tools export under a name.
class ExportTarget {
public:
    ExportTarget(Platform::Transform* transform, std::string name) : Transform(transform), Name(std::move(name)) {}
    Platform::Ref<Platform::Transform> Transform;
    std::string Name;
};

}  // namespace Zephon::RailRuntime
