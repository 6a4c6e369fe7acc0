#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace Platform {
class FieldVisitor;
}

namespace Thornquill::CurveRuntime {

// A timeline outside a level (a test rail, a showcase) has no level to load its follower
// controller: this loads the controller on its scene object with the listed roots at Start,
// unless something loaded it already.
class TimelineRoots : public Platform::Behaviour {
public:
    void Start() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    std::vector<Platform::Ref<Platform::SceneObject>> _roots;
};

}  // namespace Thornquill::CurveRuntime
