/*
 * Ties enemy weapons to the rail's timeline. At init a trigger with auto position on moves itself
 * to a spot computed from a rail point, and when its timeline event comes it fires the weapon it
 * refers to. The beam trigger also slows the rail and schedules the task that stops the beam and
 * restarts the rail; the railgun trigger fires one shot and schedules nothing.
 */
#include "encounters/enemy/WeaponTriggers.h"

#include "encounters/enemy/AntiPlayerBeamWeaponExecutor.h"
#include "encounters/enemy/AntiPlayerRailgunWeaponExecutor.h"
#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/events/RailFollowers.h"
#include "level/rail/MainFollower.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::Followers::BeamWeaponTrigger);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::Followers::RailgunWeaponTrigger);

namespace Zephon::Logic::Behaviours::Followers {

using ::Thornquill::StageCore::Timers::Scheduler;
using ::Zephon::RailRuntime::MainFollower;


void BeamWeaponTrigger::Fields(Platform::FieldVisitor& v) {
    v("_beamWeapon", _beamWeapon);
    v("_duration", _duration);
    v("_autoPosition", _autoPosition);
}

void BeamWeaponTrigger::Load(const ::Zephon::Data::ZephonScriptContainer* container) {
    if (!container) return;
    container->Take(_followerController, _railController, _difficultyController);
}

void BeamWeaponTrigger::OnInit() {
    if (_autoPosition) PositionTo(MainFollower::Instance(), StartTimeOf(*this));
}

// Rail time passes at 0.6 of the normal pace during the sweep, so a start at 10 with a duration of
// 8 ends at 10 + 8 * 0.6 = 14.8 on the rail, not at 18.
void BeamWeaponTrigger::PositionTo(MainFollower* mainFollower, float startTime) {
    if (!mainFollower) return;
    // The rail runs at the slow-motion pace while the beam sweeps.
    float end = startTime + _duration * c_slowMotionTimeScale;
    // On the first load the timeline initialises its items before the controllers are handed
    // out; the item knows its timeline by then.
    auto* timeline = _followerController.Get();
    if (!timeline)
        if (auto* item = GetComponent<::Thornquill::CurveRuntime::CustomFollower>()) timeline = item->FollowerController();
    // A missing timeline and one that ends before the sweep does both log this error, and the
    // trigger keeps its present place.
    if (!timeline || timeline->GlobalEndTime() < end) {
        Platform::Debug::LogError("Could not auto position " +
                                  ::Thornquill::StageCore::ComponentExtensions::GetFullName(GetTransform()) +
                                  " because start time + duration > global end time!");
        return;
    }
    auto point = mainFollower->CalculatePositionAtAbsoluteTime(end);
    GetTransform()->SetPosition(point.Position() + point.Forward() * c_beamDistanceFromEnd);
}

void BeamWeaponTrigger::OnEvent() {
    if (_railController) _railController->SetRailTimeScale(c_slowMotionTimeScale);
    if (_beamWeapon) _beamWeapon->ShootBeamWeapon();
    // A higher difficulty factor shortens the sweep: with a duration of 8 and a factor of 2 it
    // stops after 4 seconds.
    float speedFactor = _difficultyController ? _difficultyController->SpeedFactor() : 1.0f;
    // The negated test also catches NaN; the division below needs a factor above 0.
    if (!(speedFactor > 0.0f)) speedFactor = 1.0f;
    // The trigger may be destroyed before the sweep ends, so the task holds a Ref and checks it
    // instead of using a bare this.
    Platform::Ref<BeamWeaponTrigger> self = this;
    Scheduler::Instance().StartAfter(
        _duration / speedFactor,
        [self] {
            if (!self) return;
            if (self->_beamWeapon) self->_beamWeapon->StopBeamWeapon();
            if (self->_railController) self->_railController->StartImmediatly();
        },
        false);
}

void RailgunWeaponTrigger::Fields(Platform::FieldVisitor& v) {
    v("_railgunWeapon", _railgunWeapon);
    v("_autoPosition", _autoPosition);
}

void RailgunWeaponTrigger::OnInit() {
    if (_autoPosition) PositionTo(MainFollower::Instance(), StartTimeOf(*this));
}

// Unlike the beam trigger, this one stands ahead of the rail point of its own start time and so
// works without the timeline's end.
void RailgunWeaponTrigger::PositionTo(MainFollower* mainFollower, float startTime) {
    if (!mainFollower) return;
    auto point = mainFollower->CalculatePositionAtAbsoluteTime(startTime);
    GetTransform()->SetPosition(point.Position() + point.Forward() * c_railGunDistance);
}

void RailgunWeaponTrigger::OnEvent() {
    if (_railgunWeapon) _railgunWeapon->ShootRailgun(nullptr, std::nullopt, true, false);
}

}  // namespace Zephon::Logic::Behaviours::Followers
