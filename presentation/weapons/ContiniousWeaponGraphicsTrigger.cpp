/*
 * Fires a weapon executor in bursts as the rail time nears a marked moment. Start turns the
 * follower's start time into a window, Update compares the global time with that window and asks
 * for a burst, and StartFiring schedules the end of each burst it begins. Nothing fires until Load
 * has supplied the follower controller, and without an executor on the object the requests have no
 * effect.
 */
#include "presentation/weapons/ContiniousWeaponGraphicsTrigger.h"

#include <cmath>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "platform/core/Debug.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/script/PresentationScriptContainer.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"

VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::ContiniousWeaponGraphicsTrigger);

namespace Zephon::Graphics::Behaviours {

// Only the shot count and the target are visited; the times are worked out again in Start.
void ContiniousWeaponGraphicsTrigger::Fields(Platform::FieldVisitor& v) {
    v("_shotCountBefore", _shotCountBefore);
    v("_target", _target);
}

void ContiniousWeaponGraphicsTrigger::Awake() { _weaponExecutor = GetComponent<IContiniousWeaponExecutor>(); }

ContiniousWeaponGraphicsTrigger::IContiniousWeaponExecutor* ContiniousWeaponGraphicsTrigger::Executor() {
    return _weaponExecutor.Get();
}

void ContiniousWeaponGraphicsTrigger::Load(const ::Zephon::Data::PresentationScriptContainer* scriptContainer) {
    if (scriptContainer) _followerController = scriptContainer->FollowerController();
}

void ContiniousWeaponGraphicsTrigger::Start() {
    if (auto* follower = GetComponent<::Thornquill::CurveRuntime::CustomFollower>())
        _mainTargetTime = follower->StartTime();
    // With the target moment at 20 and three shots, 20 - 3 * 2.5 - 1 gives 11.5. Without a custom
    // follower the moment stays 0, so one shot gives -3.5 and the warning below.
    _startTime = _mainTargetTime - static_cast<float>(_shotCountBefore) * c_fireEvery - c_startBefore;
    if (_startTime < 0.0f)
        Platform::Debug::LogWarning("Continious weapon " + ::Thornquill::StageCore::ComponentExtensions::GetFullName(this) +
                                    "triggered <0 @ " + Platform::FormatFloat(_startTime) +
                                    " decrease shot count, or increase start time");
}

void ContiniousWeaponGraphicsTrigger::Update() {
    auto* followers = _followerController.Get();
    if (!followers) return;
    const float now = followers->GlobalTime();
    if (now < _startTime || now > _mainTargetTime) return;
    // From 11.5 the bursts come at about 11.5, 14, 16.5 and 19, each on the first frame past the
    // gap. The absolute difference also lets a burst start after the time has jumped back, say
    // from 19.9 to 11.5.
    if (std::fabs(now - _lastTime) > c_fireEvery || now > _mainTargetTime - c_startBefore) {
        StartFiring(c_fireDuration);
        _lastTime = now;
    }
}

void ContiniousWeaponGraphicsTrigger::StartFiring(float fireDuration) {
    IContiniousWeaponExecutor* executor = Executor();
    // Requests made during a burst end here, so the per-frame calls of the last second neither
    // restart it nor add stop timers.
    if (!executor || executor->IsFiring()) return;
    executor->StartFiring(_target.Get());
    // The timer can outlast this component, so the callback holds a Ref and tests it before the
    // call.
    Platform::Ref<ContiniousWeaponGraphicsTrigger> self = this;
    ::Thornquill::StageCore::Timers::Scheduler::Instance().StartAfter(
        fireDuration,
        [self] {
            if (self) self->TryStopFiring();
        },
        true);
}

void ContiniousWeaponGraphicsTrigger::TryStopFiring() {
    IContiniousWeaponExecutor* executor = Executor();
    if (executor && executor->IsFiring()) executor->StopFiring();
}

std::vector<ContiniousWeaponGraphicsTrigger::SpecificPoolUserInfo> ContiniousWeaponGraphicsTrigger::GetPoolInfos() {
    // Pools are sized before the first frame; an object never awoken has not looked yet.
    if (!_weaponExecutor) _weaponExecutor = GetComponent<IContiniousWeaponExecutor>();
    IContiniousWeaponExecutor* executor = Executor();
    if (!executor) return {};
    std::vector<SpecificPoolUserInfo> infos = executor->GetPoolInfos();
    // Doubles what the executor asks for, so 4 pooled objects become 8. The change is made to the
    // returned list.
    for (SpecificPoolUserInfo& info : infos) info.SetCount(info.Count() * 2);
    return infos;
}

}  // namespace Zephon::Graphics::Behaviours
