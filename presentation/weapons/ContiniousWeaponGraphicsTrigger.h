/*
 * Declares a trigger that is driven by rail time and not by its own clock. Its window is computed
 * once in Start from the shot count and the follower, while the target is read anew for each
 * burst. The same component also reports the pool needs of the executor it drives.
 */
#pragma once
#include <vector>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/pooling/IPoolUser.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "presentation/script/ControllerDeclarations.h"
#include "presentation/script/IPresentationBehavior.h"
#include "presentation/weapons/IContiniousWeaponExecutor.h"

namespace Platform {
class Transform;
}

namespace Zephon::Graphics::Behaviours {

// Makes the continuous executor on its object fire in rhythm before the rail moment its custom
// follower marks: every 2.5 s from _shotCountBefore shots ahead, and on every frame of the last
// second.
class ContiniousWeaponGraphicsTrigger : public Platform::Behaviour,
                                        public ::Zephon::Data::IPresentationBehavior,
                                        public ::Thornquill::StageCore::IResetableBehaviour,
                                        public ::Thornquill::StageCore::ObjectPooling::IPoolUser {
public:
    using Platform::Component::GetComponent;
    using SpecificPoolUserInfo = ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
    using IContiniousWeaponExecutor = ::Zephon::Logic::Weapons::Executors::IContiniousWeaponExecutor;
    // Longer than c_fireDuration, so bursts in the regular rhythm are separated by about 1.2 s of
    // rest.
    static constexpr float c_fireEvery = 2.5f;
    static constexpr float c_fireDuration = 1.3f;
    // Used twice: it moves the start of the window forward in time, and it marks where the
    // per-frame requests begin.
    static constexpr float c_startBefore = 1.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void Fields(Platform::FieldVisitor& v) override;
    void Load(const ::Zephon::Data::PresentationScriptContainer* scriptContainer) override;

    void StartFiring(float fireDuration);
    void TryStopFiring();
    void OnReset() override { TryStopFiring(); }
    std::vector<SpecificPoolUserInfo> GetPoolInfos() override;

    float StartTime() const { return _startTime; }
    float MainTargetTime() const { return _mainTargetTime; }
    // Has to be called before Start to move the window.
    void SetShotCountBefore(int shots) { _shotCountBefore = shots; }
    // Takes effect with the next burst; one in progress keeps the target it was given.
    void SetTarget(Platform::Transform* target) { _target = target; }

private:
    IContiniousWeaponExecutor* Executor();

    Platform::Ref<::Thornquill::CurveRuntime::FollowerController> _followerController;
    // Found in Awake, or earlier if the pools are sized first.
    Platform::Ref<IContiniousWeaponExecutor> _weaponExecutor;
    float _mainTargetTime = 0.0f;
    float _startTime = 0.0f;
    // Rail time of the last request, including one refused because a burst was still running.
    float _lastTime = 0.0f;
    int _shotCountBefore = 1;
    Platform::Ref<Platform::Transform> _target;
};

}  // namespace Zephon::Graphics::Behaviours
