/*
 * Passes one start or stop on to a list of executors, which keep firing flags of their own beside
 * the system's. The fire rate comes from the first entry alone, while the pool needs are gathered
 * from the entire list. Empty references in the list are skipped.
 */
#include "encounters/weapons/executors/ContiniousWeaponSystem.h"

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/pooling/PoolUserUtility.h"
#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Zephon::Logic::Weapons::Executors::ContiniousWeaponSystem);

namespace Zephon::Logic::Weapons::Executors {

void ContiniousWeaponSystem::Fields(Platform::FieldVisitor& v) { v("_weaponExecutors", _weaponExecutors); }

void ContiniousWeaponSystem::Start() {
    // Only reports; with an empty list the start and stop loops have nothing to do.
    if (_weaponExecutors.empty())
        Platform::Debug::LogError("Weapon system " + ::Thornquill::StageCore::ComponentExtensions::GetFullName(this) +
                                  " needs weapon executors, but has no executors assigned");
}

void ContiniousWeaponSystem::StartFiring(Platform::Transform* target) {
    ContiniousWeaponExecutorBase::StartFiring(target);
    for (const auto& executor : _weaponExecutors)
        if (executor) executor->StartFiring(target);
}

void ContiniousWeaponSystem::StopFiring() {
    ContiniousWeaponExecutorBase::StopFiring();
    for (const auto& executor : _weaponExecutors)
        if (executor) executor->StopFiring();
}

// Zero means there is no rate to give, because the list or its first reference is empty; later
// executors are not asked instead.
float ContiniousWeaponSystem::FireRate() const {
    return !_weaponExecutors.empty() && _weaponExecutors.front() ? _weaponExecutors.front()->FireRate() : 0.0f;
}

std::vector<ContiniousWeaponSystem::SpecificPoolUserInfo> ContiniousWeaponSystem::GetPoolInfos() {
    std::vector<SpecificPoolUserInfo> all;
    for (const auto& executor : _weaponExecutors) {
        if (!executor) continue;
        // The returned vector lives until the loop ends, so its entries can be moved out.
        for (SpecificPoolUserInfo& info : executor->GetPoolInfos()) all.push_back(std::move(info));
    }
    // The executors fire at the same time, so their needs are combined as parallel ones.
    return ::Thornquill::StageCore::ObjectPooling::PoolUserUtility::CombineParallel(all, 0);
}

}  // namespace Zephon::Logic::Weapons::Executors
