/*
 * Declares a continuous executor that is itself made of continuous executors. The list holds the
 * base type, so an entry may be another such system and groups can nest.
 */
#pragma once
#include <vector>

#include "encounters/weapons/executors/ContiniousWeaponExecutorBase.h"
#include "platform/core/Ref.h"

namespace Zephon::Logic::Weapons::Executors {

// Continuous executors fired together.
class ContiniousWeaponSystem : public ContiniousWeaponExecutorBase {
public:
    using SpecificPoolUserInfo = ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;

    void Start() override;
    void Fields(Platform::FieldVisitor& v) override;

    void StartFiring(Platform::Transform* target) override;
    void StopFiring() override;
    float FireRate() const override;
    std::vector<SpecificPoolUserInfo> GetPoolInfos() override;

    // Hands out the list itself, so callers change it in place.
    std::vector<Platform::Ref<ContiniousWeaponExecutorBase>>& WeaponExecutors() { return _weaponExecutors; }

private:
    std::vector<Platform::Ref<ContiniousWeaponExecutorBase>> _weaponExecutors;
};

}  // namespace Zephon::Logic::Weapons::Executors
