#pragma once
#include <memory>
#include <vector>

#include "encounters/weapons/AbstractWeapon.h"
#include "encounters/weapons/executors/ISingleShotExecutor.h"
#include "encounters/weapons/trajectories/WeaponTrajectoryHandler.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Zephon::Logic::Weapons::Executors {

// Fires its weapon once per call and flies the shots from its own object, never faster than
// _minShootTime.
class SingleShotExecutor : public Platform::Behaviour, public ISingleShotExecutor {
public:
    using Platform::Component::GetComponent;
    using SpecificPoolUserInfo = ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;

    void Awake() override;
    void Update() override;
    void Fields(Platform::FieldVisitor& v) override;

    float GetDurationOfShotTo(const Platform::Vector3& target) override;
    void FireSingleShot(Platform::Transform* target) override;
    std::vector<SpecificPoolUserInfo> GetPoolInfos() override;

    AbstractWeapon* Weapon() const { return _weapon.Get(); }
    // For objects put together in code; a new weapon gets a new flight list.
    void SetWeapon(AbstractWeapon* weapon);
    float MinShootTime() const { return _minShootTime; }
    void SetMinShootTime(float seconds) { _minShootTime = seconds; }
    const Trajectories::WeaponTrajectoryHandler* TrajectoryHandler() const { return _trajectoryHandler.get(); }

private:
    bool HasWeapon() const;

    Platform::Ref<AbstractWeapon> _weapon;
    float _minShootTime = 0.3f;
    std::unique_ptr<Trajectories::WeaponTrajectoryHandler> _trajectoryHandler;
};

}  // namespace Zephon::Logic::Weapons::Executors
