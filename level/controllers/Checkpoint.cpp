/*
 * Reports a passed checkpoint to the logic controller, at most once per _notified flag. Load
 * supplies the controllers and OnInit the rail time, so both must come before OnEvent for the
 * report to be complete.
 */
#include "level/controllers/Checkpoint.h"

#include "level/controllers/LogicController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "platform/scene/ComponentRegistry.h"
#include "presentation/controllers/DifficultyController.h"
// The follower's header needs its controller's whole type.
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"

namespace Zephon::Logic::Behaviours::Checkpoints {

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::Checkpoints::Checkpoint);

void Checkpoint::Load(const ::Zephon::Data::ZephonScriptContainer* container) {
    if (!container) return;
    container->Take(_logicController, _difficultyController);
}

void Checkpoint::OnInit() {
    if (auto* follower = GetComponent<::Thornquill::CurveRuntime::CustomFollower>()) _railTime = follower->StartTime();
}

void Checkpoint::OnEvent() {
    if (!Enabled() || _notified) return;
    // Ultra-hard runs return before _notified is set, so the checkpoint is not used up.
    if (_difficultyController && _difficultyController->IsUltraHard()) return;
    // Set before the call, so an event raised again from within CheckpointPassed is ignored.
    _notified = true;
    if (auto* logic = _logicController.Get()) logic->CheckpointPassed(_railTime);
}

namespace {
float StartOf(const Checkpoint* checkpoint) {
    auto* follower = checkpoint ? checkpoint->GetComponent<::Thornquill::CurveRuntime::CustomFollower>() : nullptr;
    return follower ? follower->StartTime() : 0.0f;
}
}  // namespace

// A null checkpoint or one without a follower sorts as 0, and equal start times count as
// equivalent.
bool CheckPointComparer::operator()(const Checkpoint* a, const Checkpoint* b) const { return StartOf(a) < StartOf(b); }

}  // namespace Zephon::Logic::Behaviours::Checkpoints
