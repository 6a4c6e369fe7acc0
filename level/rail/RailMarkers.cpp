/*
 * Registers components that mark objects in a level so that other code can find them by type. Only
 * two do more: MergedSceneContainer exposes a field, and MainCurve returns the spline on its own
 * object.
 */
#include "level/rail/RailMarkers.h"

#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "spline/model/SplineBehaviour.h"

namespace Zephon::RailRuntime {

VELKORIA_COMPONENT(Zephon::RailRuntime::HideCurve);
VELKORIA_COMPONENT(Zephon::RailRuntime::MainCurve);
VELKORIA_COMPONENT(Zephon::RailRuntime::DynamicObjectsContainer);
VELKORIA_COMPONENT(Zephon::RailRuntime::RailContainer);
VELKORIA_COMPONENT(Zephon::RailRuntime::SceneLightsContainer);
VELKORIA_COMPONENT(Zephon::RailRuntime::StaticObjectsContainer);
VELKORIA_COMPONENT(Zephon::RailRuntime::MergedSceneContainer);

// The string is the field's name for visitors, so it must stay in step with whatever was stored
// under it.
void MergedSceneContainer::Fields(Platform::FieldVisitor& v) { v("ScenesToMerge", ScenesToMerge); }

::Orvane::Core::Spline::SplineBehaviour* MainCurve::Curve() const {
    return GetComponent<::Orvane::Core::Spline::SplineBehaviour>();
}

}  // namespace Zephon::RailRuntime
