/*
 * Lets points on the level timeline act on the rail's speed. Both behaviours fetch the rail
 * controller in Load and do nothing if they never got one; afterwards a single event stops the
 * rail, while the slow motion sets the speed anew on each update.
 */
#include "level/events/RailFollowers.h"

#include "level/controllers/ZephonScriptContainer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/controllers/RailController.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::Followers::RailStopFollower);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::Followers::SlowMotionFollower);

namespace Zephon::Logic::Behaviours::Followers {

float StartTimeOf(const Platform::Component& component) {
    auto* follower = component.GetComponent<::Thornquill::CurveRuntime::CustomFollower>();
    return follower ? follower->StartTime() : 0.0f;
}

void RailStopFollower::Load(const ::Zephon::Data::ZephonScriptContainer* container) {
    if (container) _railController = container->RailController();
}

void RailStopFollower::OnEvent() {
    if (_railController) _railController->StopImmediatly();
}

void SlowMotionFollower::Fields(Platform::FieldVisitor& v) { v("TargetTimeScale", TargetTimeScale); }

void SlowMotionFollower::Load(const ::Zephon::Data::ZephonScriptContainer* container) {
    if (container) _railController = container->RailController();
}

// Both bounds are strict: t = 0.5 applies TargetTimeScale, while t = 0.01 or t = 0.99 already
// counts as outside. Updates before the inner span ask for full speed too, not just those after
// it.
void SlowMotionFollower::OnUpdate(float t) {
    if (!_railController) return;
    if (t > c_spanBegin && t < c_spanEnd)
        _railController->SetRailTimeScale(TargetTimeScale);
    else
        // Also ends a running ramp.
        _railController->StartImmediatly();
}

}  // namespace Zephon::Logic::Behaviours::Followers
