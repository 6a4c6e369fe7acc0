/*
 * Loads the controller beside it at Start from those listed roots that still exist.
 */
#include "spline/curves/TimelineRoots.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "spline/curves/FollowerController.h"

VELKORIA_COMPONENT(Thornquill::CurveRuntime::TimelineRoots);

namespace Thornquill::CurveRuntime {

void TimelineRoots::Start() {
    auto* controller = GetComponent<FollowerController>();
    // A filled list means the controller was loaded before. An earlier load that found no
    // followers does not count, so the roots are loaded then too.
    if (!controller || !controller->Followers().empty()) return;
    std::vector<Platform::SceneObject*> roots;
    for (auto& r : _roots)
        if (auto* o = r.Get()) roots.push_back(o);
    controller->Load(roots);
}

void TimelineRoots::Fields(Platform::FieldVisitor& v) { v("_roots", _roots); }

}  // namespace Thornquill::CurveRuntime
